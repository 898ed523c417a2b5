#pragma once
// The application's modules in subsystem order: start-up starts them in this order, and their step
// bodies run in it. Image processing, the measurement panes and the updater
// are not built yet and bring no module.

#include "platform/module_host.h"

#include <memory>
#include <vector>

std::vector<std::unique_ptr<Module>> ApplicationModules();
