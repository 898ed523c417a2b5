/*
 * Registers the camera preferences pages for the mode read once in Start. The host keeps a factory
 * for each page and builds the widget from it with the parent it passes.
 */
#include "camera/ui/camera_option_pages.h"

#include "camera/astronomy_targets.h"
#include "camera/camera_side_bar.h"
#include "camera/ui/auto_capture_page.h"
#include "camera/ui/auto_dlg.h"
#include "camera/ui/batch_record_page.h"
#include "camera/ui/misc_page.h"
#include "camera/ui/quick_save_page.h"
#include "camera/ui/record_pages.h"
#include "camera/ui/side_bar_menu.h"
#include "camera/ui/target_page.h"
#include "config/app_identity.h"

void CameraOptionPagesModule::Start(ModuleHost& host) {
    const bool astronomy = Identity().astronomyMode;
    RegisterSideBarRebuild(host);
    host.AddOptionPage(
        {"ids_misc", [astronomy](QWidget* parent) { return CreateMiscPage(parent, astronomy); }});
    if (astronomy) {
        host.AddOptionPage({"ids_record", [](QWidget* parent) { return new CRecordPage(parent); }});
        host.AddOptionPage({"ids_batchrecord", [](QWidget* parent) { return new CBatchRecordDlg(parent); }});
        host.AddOptionPage({"ids_autocapture", [&host](QWidget* parent) {
                                // The side bar is looked up when the page is built, not in Start,
                                // so it may be offered after this module has started. Without one
                                // the page gets format 0.
                                const CameraSideBar* sideBar = host.Find<CameraSideBar>();
                                return new CAutoastroPage(sideBar ? sideBar->CaptureFormat() : 0, parent);
                            }});
        host.AddOptionPage({"ids_target", [&host](QWidget* parent) {
                                return new CTargetPage(host.Find<AstronomyTargets>(), parent);
                            }});
        // Leaves before the microscope pages and the time-lapse dialog, which the astronomy mode
        // does not get.
        return;
    }
    host.AddOptionPage({"ids_quicksave", [](QWidget* parent) { return new CQuickSavePage(parent); }});
    host.AddOptionPage({"ids_quickrecord", [](QWidget* parent) { return new CQuickRecordPage(parent); }});
    // The camera window asks the time-lapse dialog before a series; the astronomy mode takes the
    // capture page's settings without asking.
    InstallTimeLapseDialog(true);
}

// Runs in both modes, also where Start never installed the dialog.
void CameraOptionPagesModule::Stop() {
    InstallTimeLapseDialog(false);
}
