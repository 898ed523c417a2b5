/*
 * Keeps one process-wide host pointer, without owning it or locking.
 */
#include "platform/module_host.h"

namespace {
ModuleHost* g_activeHost = nullptr;
}

ModuleHost* ActiveModuleHost() {
    return g_activeHost;
}

void SetActiveModuleHost(ModuleHost* host) {
    g_activeHost = host;
}
