#include "main/app_modules.h"

#include "camera/ui/camera_module.h"
#include "composite/composite_module.h"
#include "files/files_module.h"

std::vector<std::unique_ptr<Module>> ApplicationModules(MeasureEventCallback measureEvents) {
    std::vector<std::unique_ptr<Module>> modules;
    modules.push_back(std::make_unique<CompositeModule>());
    modules.push_back(std::make_unique<MeasureModule>(std::move(measureEvents)));
    modules.push_back(std::make_unique<FilesModule>());
    modules.push_back(std::make_unique<CameraModule>());
    return modules;
}
