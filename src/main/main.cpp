/*
 * Runs the event loop only if InitInstance succeeds, then returns ExitInstance's code.
 */
#include "main/scope_app.h"

int main(int argc, char** argv) {
    CScopeApp app(argc, argv);
    if (!app.InitInstance())
        return app.exitCode();
    return app.ExitInstance(CScopeApp::exec());
}
