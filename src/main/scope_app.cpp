#include "main/scope_app.h"

#include "main/startup_foundation.h"

#include <QTimer>

CScopeApp::CScopeApp(int& argc, char** argv) : QApplication(argc, argv) {}

CScopeApp::~CScopeApp() = default;

bool CScopeApp::InitInstance() {
    if (const auto failure = LoadConfiguration()) {
        ShowFatalStartupError(*failure);
        exitCode_ = 1;
        return false;
    }
    ApplyIdentityDefaultsAndLanguage();
    ShowSplashIfAny();
    ReadFirstSettings();
    mainWindow_ = std::make_unique<QMainWindow>();
    mainWindow_->resize(1024, 768);
    mainWindow_->show();
    // Test hook: the smoke test closes the window through its ordinary close path after a delay.
    if (const int ms = qEnvironmentVariableIntValue("SCOPE_QUIT_AFTER_MS"); ms > 0)
        QTimer::singleShot(ms, mainWindow_.get(), [this] { mainWindow_->close(); });
    OnMainWindowShownForSplash();
    ReadNamingSettings();
    FinishStartupForSplash();
    return true;
}

int CScopeApp::ExitInstance(int loopResult) {
    WriteExitSettings();
    mainWindow_.reset();
    return loopResult;
}
