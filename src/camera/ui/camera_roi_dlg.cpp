/*
 * Shows the width and height of the current window's ROI area on two flat buttons and lets the
 * user type a new value for either side, apply the area to the camera or return to the defaults.
 * The area itself lives in the window's area editor: the size is derived from its rectangle on
 * demand, and an edited side is written back there. OnCameraUpdate sets what is available for the
 * source, and OnActivityFlags then switches Apply and Defaults as activities change.
 */
#include "camera/ui/camera_roi_dlg.h"

#include "camera/camera_area_mapping.h"
#include "camera/live_camera_areas.h"
#include "camera/roi_shown_size.h"
#include "camera/roi_side_edit.h"
#include "camera/trigger_state.h"
#include "camera/ui/camera_area_editor.h"
#include "camera/ui/camera_pane_state.h"
#include "camera/ui/camera_side_bar_view.h"
#include "camera/ui/camera_window.h"
#include "camera/ui/camera_window_areas.h"
#include "camera/ui/dialog_controls.h"
#include "camera/ui/roi_size_dlg.h"
#include "document/live_geometry.h"
#include "platform/activity_flags.h"
#include "platform/camera_source_kind.h"
#include "sdk/lngx/lngx.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <optional>

namespace {

constexpr int kApplyId = 1464;
constexpr int kDefaultsId = 1462;
constexpr int kWidthId = 1572;
constexpr int kHeightId = 1574;
constexpr int kTimesId = 1141;
// Activity changes the group looks at, and those that keep a native camera's ROI where it is.
constexpr std::uint32_t kWatchedActivity = 0xE9B;
// These bits all lie within kWatchedActivity. A blocking bit missing there would change without
// the buttons being updated.
constexpr std::uint32_t kBlockingActivity = 0xE19;
constexpr int kTextLimit = 15;

// A flat button that shows a number, right- or left-aligned towards the sign between the two.
class RoiSizeButton final : public QPushButton {
public:
    RoiSizeButton(QWidget* parent, bool alignRight) : QPushButton(parent), alignRight_(alignRight) {}

protected:
    // Replaces the whole button drawing, so no frame, pressed or focus look appears; the disabled
    // state shows in the text colour alone. The parent supplies the font, so the button must have
    // one.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Window));
        painter.setPen(
            palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        painter.setFont(parentWidget()->font());
        // Text beyond 15 characters is cut off in the drawing, while text() keeps all of it.
        painter.drawText(
            rect(), (alignRight_ ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextSingleLine,
            text().left(kTextLimit));
    }

private:
    bool alignRight_;
};

bool NativeCameraSource(const CameraSession& s) {
    return s.sourceKind == int(CameraSourceKind::UsbCamera) && s.camera;
}

// Read afresh at each call, so the answer can change between enabling a button and clicking it.
bool TriggerRunActive() {
    return CurrentTriggerState().runState == kTriggerSequenceRun;
}

// The current camera window when the group may change its ROI: a native camera outside a trigger
// run, or a video device.
CameraWindowController* RoiWindow() {
    CameraWindowController* window = CameraWindowController::Current();
    if (!window)
        return nullptr;
    const CameraSession& s = window->session();
    // A trigger run rules out a native camera but does not affect a video device.
    if ((NativeCameraSource(s) && !TriggerRunActive()) || s.sourceKind == int(CameraSourceKind::VideoDevice))
        return window;
    return nullptr;
}

// The shown size of the current window's ROI area; nothing without one or when it is too small.
std::optional<RoiShownSize> CurrentRoiSize(CameraAreaEditor** editorOut = nullptr) {
    CameraWindowController* window = CameraWindowController::Current();
    CameraAreaEditor* editor = window ? window->areaEditor() : nullptr;
    if (!editor)
        return std::nullopt;
    // Handed out before the size is worked out, so a caller gets the editor even when the area is
    // too small to yield a size. EditSide depends on this.
    if (editorOut)
        *editorOut = editor;
    const LiveFrameGeometry& g = LiveGeometry();
    // The selection is first mapped to sensor coordinates using the session's orientation, then
    // turned into the displayed size with the rotation and binning.
    CameraAreaRect sensor;
    if (!LiveCameraAreas::SelectionToSensorRect(editor->areas()[CameraArea::Roi].rect,
                                                ReadRoiOrientation(window->session(), g.rotation), g,
                                                &sensor))
        return std::nullopt;
    return ShownRoiSize(sensor, g.rotation, g.binningDivisor);
}

} // namespace

CCameraRoiDlg::CCameraRoiDlg(const CameraContext& context) : CCameraBaseDlg(context) {
    resize(220, 60);
    setFixedHeight(60);
    widthButton_ = new RoiSizeButton(this, true);
    widthButton_->setObjectName(QString::number(kWidthId));
    widthButton_->setGeometry(8, 4, 92, 22);
    times_ = MakeDialogControl<QLabel>(this, kTimesId, {104, 4, 12, 22});
    times_->setAlignment(Qt::AlignCenter);
    heightButton_ = new RoiSizeButton(this, false);
    heightButton_->setObjectName(QString::number(kHeightId));
    heightButton_->setGeometry(120, 4, 92, 22);
    apply_ = MakeDialogControl<QPushButton>(this, kApplyId, {8, 32, 100, 24});
    apply_->setText(QStringLiteral("Apply"));
    defaults_ = MakeDialogControl<QPushButton>(this, kDefaultsId, {112, 32, 100, 24});
    defaults_->setText(QStringLiteral("Defaults"));
    // The two halves share the width between them; the sign has no anchor and is placed by
    // Relayout.
    AddAnchors({{kApplyId, Anchor::LeftHalf},
                {kDefaultsId, Anchor::RightHalf},
                {kWidthId, Anchor::LeftHalf},
                {kHeightId, Anchor::RightHalf},
                {kTimesId, Anchor::None}});
    connect(apply_, &QPushButton::clicked, this, &CCameraRoiDlg::Apply);
    connect(defaults_, &QPushButton::clicked, this, &CCameraRoiDlg::Defaults);
    connect(widthButton_, &QPushButton::clicked, this, [this] { EditSide(true); });
    connect(heightButton_, &QPushButton::clicked, this, [this] { EditSide(false); });
}

// A USB camera needs ROI support and no trigger run; a video device needs one of the two bridge
// chip flags. Other sources have no ROI here.
bool CCameraRoiDlg::Available() const {
    const CameraContext& c = context();
    if (c.sourceKind == int(CameraSourceKind::UsbCamera))
        return LiveGeometry().roiSupported && !TriggerRunActive();
    if (c.sourceKind == int(CameraSourceKind::VideoDevice))
        return (c.chipFlags & (ChipFlag::Nxp | ChipFlag::Sam)) != 0;
    return false;
}

void CCameraRoiDlg::OnCameraUpdate() {
    times_->setText(lngx_string("ids_mul"));
    const bool available = Available();
    EnableControls({apply_, defaults_, widthButton_, heightButton_}, available);
    // The old camera's numbers are dropped; the buttons stay blank until ShowRoiSize finds a size.
    widthButton_->setText(QString());
    heightButton_->setText(QString());
    times_->setVisible(available);
}

void CCameraRoiDlg::OnActivityFlags(bool, std::uint32_t bits) {
    const CameraContext& c = context();
    const bool native = c.sourceKind == int(CameraSourceKind::UsbCamera);
    if ((!native && c.sourceKind != int(CameraSourceKind::VideoDevice)) || !(bits & kWatchedActivity))
        return;
    // A bridge chip changes its ROI whatever runs; a native camera not while it records or triggers.
    const bool chip = (c.chipFlags & (ChipFlag::Nxp | ChipFlag::Sam)) != 0;
    // The chip flag is tested first, so activities and trigger runs do not matter once it is set.
    const bool on = chip || (LiveGeometry().roiSupported && !TriggerRunActive() &&
                             !(c.activityFlags & kBlockingActivity));
    // The two size buttons keep the state OnCameraUpdate gave them, so the area can still be
    // edited while Apply is greyed.
    EnableControls({apply_, defaults_}, on);
}

void CCameraRoiDlg::OnPresetLoaded(bool) {
    ShowRoiSize();
}

void CCameraRoiDlg::Relayout() {
    CCameraBaseDlg::Relayout();
    // The sign stays centred between the two halves.
    const QRect recorded = AnchorLayoutRect(kTimesId);
    // With a group 220 wide and a sign 12 wide this gives 104, the position set in the
    // constructor; at 300 it gives 144. It has to run after the base layout, which would otherwise
    // have the last word.
    if (recorded.isValid())
        times_->move((width() - recorded.width()) / 2, recorded.top());
}

void CCameraRoiDlg::ShowRoiSize() {
    const std::optional<RoiShownSize> size = CurrentRoiSize();
    // With no size to show, the previous texts stay.
    if (!size)
        return;
    widthButton_->setText(QString::number(size->width));
    heightButton_->setText(QString::number(size->height));
}

void CCameraRoiDlg::Apply() {
    // The window is looked up at the click, so a trigger run that started meanwhile makes this do
    // nothing.
    if (CameraWindowController* window = RoiWindow())
        ApplyCameraRoi(*window, true);
}

void CCameraRoiDlg::Defaults() {
    // The false argument is what separates this from Apply; the same window check holds.
    if (CameraWindowController* window = RoiWindow())
        ApplyCameraRoi(*window, false);
}

void CCameraRoiDlg::EditSide(bool width) {
    CameraAreaEditor* editor = nullptr;
    const std::optional<RoiShownSize> size = CurrentRoiSize(&editor);
    // An area too small for a size offers 0 as the current value, and can still be given a new
    // side.
    const unsigned current = size ? (width ? size->width : size->height) : 0;
    const int maximum = width ? LiveFrameWidth() : LiveFrameHeight();
    // The maximum is clamped before the cast, as a negative size would turn into a huge unsigned
    // number.
    const std::optional<unsigned> value = AskRoiSize(this, unsigned(std::max(0, maximum)), current);
    // No value leaves the area untouched, as does the lack of an editor.
    if (!value || !editor)
        return;
    // The editor repaints and tells this group the new size.
    editor->SetRoiRect(WithRoiSide(editor->areas()[CameraArea::Roi].rect,
                                   width ? RoiSide::Width : RoiSide::Height, *value, LiveGeometry()));
}
