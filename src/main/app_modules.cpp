#include "main/app_modules.h"

#include "camera/ui/camera_module.h"
#include "composite/composite_module.h"
#include "files/ui/files_module.h"
#include "measure/model/ui/measure_tools_module.h"
#include "measure/model/ui/unit_dialogs.h"
#include "view/ui/view_module.h"

std::vector<std::unique_ptr<Module>> ApplicationModules(MeasureEventCallback measureEvents) {
    std::vector<std::unique_ptr<Module>> modules;
    modules.push_back(std::make_unique<CompositeModule>());
    modules.push_back(
        std::make_unique<MeasureModule>(std::move(measureEvents), std::make_unique<UnitPickerMenu>()));
    modules.push_back(std::make_unique<MeasureToolsModule>());
    modules.push_back(std::make_unique<FilesModule>());
    modules.push_back(std::make_unique<ViewModule>());
    modules.push_back(std::make_unique<CameraModule>());
    return modules;
}
