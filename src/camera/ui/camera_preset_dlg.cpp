/*
 * Lists a native camera's factory settings and stored presets, and saves, loads, overwrites and
 * manages them. Refill rebuilds the list from the camera with the factory entry in row 0, so
 * preset n sits in row n + 1 and the handlers subtract 1 again. Each action first asks Presets,
 * which gives null when the camera offers none. ApplySelectionRule and OnActivityFlags decide from
 * the chosen row and the running activities whether a preset can be loaded or overwritten.
 */
#include "camera/ui/camera_preset_dlg.h"

#include "camera/preset_file.h"
#include "camera/trigger_state.h"
#include "camera/ui/camera_pane_state.h"
#include "camera/ui/camera_side_bar_view.h"
#include "camera/ui/camera_window.h"
#include "camera/ui/dialog_controls.h"
#include "camera/ui/preset_manager_dlg.h"
#include "camera/ui/preset_name_dlg.h"
#include "document/live_geometry.h"
#include "platform/activity_flags.h"
#include "platform/camera_source_kind.h"
#include "sdk/lngx/lngx.h"

#include <QComboBox>
#include <QPushButton>

namespace {

constexpr int kListId = 1143;
constexpr int kSaveId = 1324;
constexpr int kLoadId = 1326;
constexpr int kOverwriteId = 1330;
constexpr int kManagementId = 1335;
// Activities during which the factory settings stay: recording, a pending still, a time lapse and
// broadcasting; while notified, also the live stacking, stitching and focus stacking.
constexpr std::uint32_t kFactoryBusy = 0x1D;
constexpr std::uint32_t kFactoryBusyNotified = 0xE1D;
// The bits of kFactoryBusyNotified plus 0x82: those two extra bits do not block loading
// themselves, but a change in them has the Load button worked out again.
constexpr std::uint32_t kWatchedActivity = 0xE9F;

} // namespace

CCameraPresetDlg::CCameraPresetDlg(const CameraContext& context)
    : CCameraBaseDlg(context), list_(MakeDialogControl<QComboBox>(this, kListId, {8, 4, 174, 22})),
      save_(MakeDialogControl<QPushButton>(this, kSaveId, {97, 30, 85, 24})),
      load_(MakeDialogControl<QPushButton>(this, kLoadId, {8, 30, 85, 24})),
      overwrite_(MakeDialogControl<QPushButton>(this, kOverwriteId, {8, 58, 174, 24})),
      management_(MakeDialogControl<QPushButton>(this, kManagementId, {8, 86, 174, 24})) {
    // Overwrite and Management... take a row each: their texts need more than half the narrowest pane.
    resize(190, 116);
    setFixedHeight(116);
    list_->setAccessibleName(QStringLiteral("Presets"));
    save_->setText(QStringLiteral("Save..."));
    load_->setText(QStringLiteral("Load"));
    overwrite_->setText(QStringLiteral("Overwrite"));
    management_->setText(QStringLiteral("Management..."));
    AddAnchors({{kListId, Anchor::Stretch},
                {kSaveId, Anchor::RightHalf},
                {kLoadId, Anchor::LeftHalf},
                {kOverwriteId, Anchor::Stretch},
                {kManagementId, Anchor::Stretch}});
    connect(list_, &QComboBox::currentIndexChanged, this, &CCameraPresetDlg::ApplySelectionRule);
    connect(save_, &QPushButton::clicked, this, &CCameraPresetDlg::OnSave);
    connect(load_, &QPushButton::clicked, this, &CCameraPresetDlg::OnLoad);
    connect(overwrite_, &QPushButton::clicked, this, &CCameraPresetDlg::OnOverwrite);
    connect(management_, &QPushButton::clicked, this, &CCameraPresetDlg::OnManagement);
}

// A negative preset count marks a camera without presets; a count of zero still returns the
// camera, so a first preset can be saved.
NativeCameraInterface* CCameraPresetDlg::Presets() const {
    const CameraContext& c = context();
    if (c.sourceKind != int(CameraSourceKind::UsbCamera) || !c.camera ||
        c.camera->presets().GetPresetCount() < 0)
        return nullptr;
    return c.camera;
}

// select is a list row, not a preset index. With three presets the rows are 0 to 3, so 3 is kept
// while 4 or -1 falls back to 0. Without a native camera the list stays empty and every control is
// disabled.
void CCameraPresetDlg::Refill(int select) {
    const CameraContext& c = context();
    const bool native = c.sourceKind == int(CameraSourceKind::UsbCamera) && c.camera;
    save_->setEnabled(native);
    EnableControls({load_, management_, overwrite_, list_}, false);
    {
        // Clearing and filling the list would fire currentIndexChanged on a half-built list. With
        // the signal held back, the rule has to be applied by hand after the block.
        const QSignalBlocker quiet(list_);
        list_->clear();
        if (native) {
            list_->setEnabled(true);
            list_->addItem(lngx_string("ids_fset"));
            if (NativeCameraInterface* presets = Presets()) {
                management_->setEnabled(true);
                const int count = presets->presets().GetPresetCount();
                for (int i = 0; i < count; ++i) {
                    // Zeroed, so that PresetName does not read leftover memory if GetPreset writes
                    // nothing. The row is added in either case, which keeps rows and preset
                    // indexes in step.
                    CameraPreset record{};
                    presets->presets().GetPreset(i, record.data());
                    list_->addItem(PresetName(record));
                }
            }
            list_->setCurrentIndex(select >= 0 && select < list_->count() ? select : 0);
        }
    }
    if (native)
        ApplySelectionRule();
    else
        save_->setEnabled(false);
}

// The mask says which activities count; a running trigger sequence blocks under either mask.
bool CCameraPresetDlg::FactoryLoadAllowed(std::uint32_t busyBits) const {
    return !SequenceRunning(CurrentTriggerState()) && (context().activityFlags & busyBits) == 0;
}

// Row 2 enables both buttons whatever is running, row 0 only Load and only while nothing blocks
// the factory settings, and -1 (no row) neither.
void CCameraPresetDlg::ApplySelectionRule() {
    const int selected = list_->currentIndex();
    overwrite_->setEnabled(selected >= 1);
    load_->setEnabled(selected >= 1 || (selected == 0 && FactoryLoadAllowed(kFactoryBusy)));
}

// The bits only say what changed; the decision reads the context's flags in full. Other rows need
// no update, since activities do not hold back their Load button.
void CCameraPresetDlg::OnActivityFlags(bool, std::uint32_t bits) {
    if (context().sourceKind != int(CameraSourceKind::UsbCamera) || (bits & kWatchedActivity) == 0)
        return;
    if (list_->currentIndex() == 0)
        load_->setEnabled(FactoryLoadAllowed(kFactoryBusyNotified));
}

void CCameraPresetDlg::OnSave() {
    NativeCameraInterface* presets = Presets();
    if (!presets)
        return;
    // Row 0 is included, so the factory entry's text counts as a taken name too.
    QStringList taken;
    for (int i = 0; i < list_->count(); ++i)
        taken << list_->itemText(i);
    CCameraPresetNameDlg dialog(QString(), taken, this);
    if (ThePresetDialogHooks().run(dialog) != QDialog::Accepted)
        return;
    if (const int result = presets->presets().SavePreset(dialog.name().toStdU16String()); result < 0) {
        ShowPresetError(this, result);
        return;
    }
    // Re-reads the presets from the camera but keeps the selected row; the new preset is not
    // selected.
    Refill(list_->currentIndex());
}

void CCameraPresetDlg::OnLoad() {
    NativeCameraInterface* presets = Presets();
    const int selected = list_->currentIndex();
    if (!presets || selected < 0)
        return;
    // Row 0 passes -1, which stands for the factory settings, and row 1 passes preset 0.
    if (const int result = presets->presets().LoadPreset(selected - 1); result < 0) {
        ShowPresetError(this, result);
        return;
    }
    const bool factory = selected == 0;
    // Reached only after a successful load, so the other groups read the new settings. This dialog
    // is left out, since loading changes nothing in its list.
    if (CameraSideBarView* view = CameraPaneView())
        view->ForEachHostedDialog([&](CCameraBaseDlg& dialog) {
            if (&dialog != this)
                dialog.OnPresetLoaded(factory);
        });
    if (!factory)
        return;
    // The factory settings undo binning, rotation and ROI: the live window follows.
    LiveFrameGeometry& geometry = LiveGeometry();
    // Reset before the window is told, because its frame size and scale bar are to follow the new
    // geometry. Without a camera window the reset still takes place.
    geometry.binningDivisor = 1;
    geometry.rotation = 0;
    geometry.roiSet = false;
    geometry.roiWidth = geometry.roiHeight = geometry.roiX = geometry.roiY = 0;
    if (CameraWindowController* window = CameraWindowController::Current()) {
        window->ApplyLiveFrameSize();
        window->UpdateVideoScaleBar();
    }
}

void CCameraPresetDlg::OnOverwrite() {
    NativeCameraInterface* presets = Presets();
    const int selected = list_->currentIndex();
    if (!presets || selected < 1)
        return;
    // Row 0 was turned away above, so the index passed is never -1: row 3 overwrites preset 2. The
    // list is not refilled.
    if (const int result = presets->presets().OverwritePreset(selected - 1); result < 0)
        ShowPresetError(this, result);
}

void CCameraPresetDlg::OnManagement() {
    NativeCameraInterface* presets = Presets();
    if (!presets)
        return;
    CPresetManDlg dialog(presets, this);
    // Back to the factory row, because after changes in the manager the old row number may belong
    // to another preset or to none.
    if (ThePresetDialogHooks().run(dialog) == QDialog::Accepted)
        Refill(0);
}
