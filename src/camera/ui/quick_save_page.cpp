/*
 * Puts the quick-save choices on a preferences page and stores them when applied. The naming
 * controls start from the shared capture naming. OnApply writes the folder, subfolder rule and
 * rename choice to the profile, then updates the shared naming, so the other users of that naming
 * see the change too.
 */
#include "camera/ui/quick_save_page.h"

#include "camera/ui/naming_controls.h"
#include "files/auto_names.h"
#include "files/capture_naming_update.h"
#include "files/naming_choices.h"
#include "platform/app_settings.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/lngx/ui/lngx_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QVBoxLayout>

namespace {

NamingControlsSetup QuickSaveNaming() {
    return CaptureNamingSetup(settings::kQuickSaveFolder,
                              SaveFormatLabels(false, settings::Get(AppProfile(), settings::kAutoKeepBmp)));
}

} // namespace

CQuickSavePage::CQuickSavePage(QWidget* parent)
    : COptionPage(parent), naming_(new NamingControls(QuickSaveNaming(), this)),
      showRename_(new QCheckBox(QStringLiteral("Show the rename dialog"), this)) {
    setObjectName(QStringLiteral("1260"));
    showRename_->setObjectName(QStringLiteral("1059"));
    showRename_->setChecked(Settings().quickSaveShowRenameDlg);
    auto* tip =
        new QLabel(QStringLiteral("1. These settings apply to the Quick Save command and its toolbar button, "
                                  "which save the current picture into the chosen folder at once.\n"
                                  "2. RGB48 images are always saved as TIFF files, since only TIFF keeps "
                                  "48-bit color."),
                   this);
    tip->setObjectName(QStringLiteral("1104"));
    tip->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(naming_);
    layout->addWidget(showRename_);
    layout->addWidget(tip);
    layout->addStretch(1);
    lngx_dialog(this, "IDD_BATCHSAVE");
    // Connected only after the boxes hold their stored values, so building the page does not mark
    // it as modified.
    connect(naming_, &NamingControls::changed, this, [this] { SetModified(); });
    connect(showRename_, &QCheckBox::toggled, this, [this] { SetModified(); });
}

bool CQuickSavePage::OnApply() {
    QString folder;
    // The first failed check ends the attempt, so one message appears at a time and nothing is
    // stored unless both pass.
    if (!naming_->CheckFolder(&folder) || !naming_->CheckPrefix())
        return false;
    Profile& p = AppProfile();
    settings::Put(p, settings::kQuickSaveFolder, folder);
    const int subfolder = naming_->subfolder()->currentIndex();
    settings::Put(p, settings::kAutoSubfolder, subfolder);
    settings::Put(p, settings::kQuickSaveShowRename, showRename_->isChecked());
    // The constructor fills the box from Settings() and not from the profile, so the settings in
    // memory must be updated as well.
    MutableAppSettings().quickSaveShowRenameDlg = showRename_->isChecked();
    {
        // The inner block releases the lock before SetCaptureNaming is called, so that call never
        // runs with the lock held by this method.
        CaptureNaming& naming = TheCaptureNaming();
        std::lock_guard lock(naming.lock);
        naming.subdirMode = subfolder;
    }
    SetCaptureNaming({naming_->SelectedFormatId(), naming_->nameStyle()->currentIndex(),
                      naming_->fileType()->currentText(), naming_->prefix()->text()},
                     false);
    return true;
}
