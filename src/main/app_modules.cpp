/*
 * Builds the program's feature modules and hands them to the caller, who owns them through the
 * returned vector. No static state is kept, so each call makes a fresh set. A module's place in
 * the vector comes only from the order of the push_back lines, so moving a line changes when that
 * module is started relative to the others, and a new one needs its place chosen rather than
 * simply added at the end.
 */
#include "main/app_modules.h"

#include "camera/ui/calibration_module.h"
#include "camera/ui/camera_module.h"
#include "camera/ui/camera_option_pages.h"
#include "composite/colour/ui/colour_composite_module.h"
#include "composite/composite_module.h"
#include "composite/ui/composite_jobs_module.h"
#include "counting/ui/count_module.h"
#include "counting/ui/plots_module.h"
#include "files/active_document_plot_source.h"
#include "files/browser/ui/browser_module.h"
#include "files/ui/files_module.h"
#include "files/ui/files_option_pages.h"
#include "measure/model/measure_module.h"
#include "measure/model/ui/layer_commands_module.h"
#include "measure/model/ui/measure_tools_module.h"
#include "measure/model/ui/unit_dialogs.h"
#include "measure/panes/properties/ui/properties_module.h"
#include "measure/panes/ui/measure_panes_module.h"
#include "processing/ui/processing_module.h"
#include "reports/ui/reports_module.h"
#include "scan/ui/scan_module.h"
#include "updater/ui/updater_module.h"
#include "view/ui/view_module.h"

std::vector<std::unique_ptr<Module>> ApplicationModules() {
    std::vector<std::unique_ptr<Module>> modules;
    modules.push_back(std::make_unique<ProcessingModule>());
    modules.push_back(std::make_unique<ColourCompositeModule>());
    modules.push_back(std::make_unique<CompositeModule>());
    modules.push_back(std::make_unique<CompositeJobsModule>());
    // The measure module is handed its unit picker as an object, so the concrete menu class is
    // chosen here.
    modules.push_back(std::make_unique<MeasureModule>(std::make_unique<UnitPickerMenu>()));
    modules.push_back(std::make_unique<LayerCommandsModule>());
    modules.push_back(std::make_unique<MeasureToolsModule>());
    modules.push_back(std::make_unique<MeasurePanesModule>());
    modules.push_back(std::make_unique<MeasurePropertiesModule>());
    modules.push_back(std::make_unique<ReportsModule>());
    // The plot source comes from the files subsystem and is joined to the plots module here;
    // another source would be swapped in at this line.
    modules.push_back(std::make_unique<PlotsModule>(std::make_unique<ActiveDocumentPlotSource>()));
    modules.push_back(std::make_unique<CountModule>());
    modules.push_back(std::make_unique<FilesModule>());
    modules.push_back(std::make_unique<FilesOptionPagesModule>());
    modules.push_back(std::make_unique<BrowserModule>());
    modules.push_back(std::make_unique<ViewModule>());
    modules.push_back(std::make_unique<CameraModule>());
    modules.push_back(std::make_unique<CameraOptionPagesModule>());
    modules.push_back(std::make_unique<CalibrationModule>());
    modules.push_back(std::make_unique<UpdaterModule>());
    modules.push_back(std::make_unique<ScanModule>());
    return modules;
}
