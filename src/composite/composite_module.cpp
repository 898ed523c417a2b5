#include "composite/composite_module.h"

#include "composite/edf_service.h"

void CompositeModule::Start(ModuleHost& host) {
    host.AddStartupStep(StartupStep::EdfDispatcher, [] {
        edf_dispatcher_start();
        return true;
    });
    host.AddShutdownStep(ShutdownStep::EdfDispatcher, [] { edf_dispatcher_stop(); });
}
