#include "camera/ui/camera_option_pages.h"

#include "camera/astronomy_targets.h"
#include "camera/ui/batch_record_page.h"
#include "camera/ui/misc_page.h"
#include "camera/ui/side_bar_menu.h"
#include "camera/ui/target_page.h"
#include "config/app_identity.h"

void CameraOptionPagesModule::Start(ModuleHost& host) {
    const bool astronomy = Identity().astronomyMode;
    RegisterSideBarRebuild(host);
    host.AddOptionPage(
        {"ids_misc", [astronomy](QWidget* parent) { return CreateMiscPage(parent, astronomy); }});
}
