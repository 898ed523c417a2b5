/*
 * Two radio-button groups that show and set the output format of a native camera. OnCameraUpdate
 * reads the option from the camera and checks the matching button; Choose writes the option and,
 * on success, tells the format-dependent groups. When a write fails, the group reads the camera
 * again, so the buttons do not keep a choice the camera refused.
 */
#include "camera/ui/camera_output_format_dlg.h"

#include "camera/output_format_rules.h"
#include "camera/ui/camera_pane_state.h"
#include "camera/ui/dialog_radio_row.h"
#include "platform/camera_source_kind.h"
#include "sdk/lngx/lngx.h"

namespace {

constexpr int kLowDepthId = 1442;
constexpr int kHighDepthId = 1443;

// The native camera with a model record; null for other sources.
NativeCameraInterface* NamedNativeCamera(const CameraContext& c) {
    if (c.sourceKind != int(CameraSourceKind::UsbCamera) || !c.camera || c.camera->model().name.empty())
        return nullptr;
    return c.camera;
}

QString BitsText(int bits) {
    // A lookup that gives back the key itself counts as untranslated, and the English text is
    // used: 12 then gives "12 bits".
    const QString format = lngx_string("ids_bits");
    return format == QLatin1String("ids_bits") ? QStringLiteral("%1 bits").arg(bits) : format.arg(bits);
}

} // namespace

CCameraBitDepthDlg::CCameraBitDepthDlg(const CameraContext& context) : CCameraBaseDlg(context) {
    resize(190, 28);
    setFixedHeight(28);
    // The button's place doubles as the option value: 0 for eight bits, 1 for the high depth.
    // Changing the order would change what is written to the camera. The 16 is a first label until
    // a camera gives its own depth.
    buttons_ = MakeRadioRow(this, {{kLowDepthId, BitsText(8)}, {kHighDepthId, BitsText(16)}}, 8, 4, 87,
                            [this](int place) { Choose(place); });
}

void CCameraBitDepthDlg::OnCameraUpdate() {
    const CameraContext& c = context();
    // The group works only with format type 1; type 2 belongs to the pixel-format group below.
    const bool usable = c.sourceKind == int(CameraSourceKind::UsbCamera) && c.camera && c.formatType == 1;
    EnableRadios(buttons_, usable);
    if (!usable)
        return;
    buttons_[0]->setText(BitsText(8));
    buttons_[1]->setText(BitsText(HighBitDepth(c.camera->model().flags)));
    int high = 0; // a failed read counts as eight bits
    if (c.camera->GetOption(CameraOption::BitDepth, &high) < 0)
        high = 0;
    // Any value other than zero checks the high-depth button.
    CheckRadio(buttons_, high != 0 ? 1 : 0);
}

void CCameraBitDepthDlg::Choose(int highDepth) {
    NativeCameraInterface* camera = NamedNativeCamera(context());
    if (!camera)
        return;
    if (camera->PutOption(CameraOption::BitDepth, highDepth) < 0) {
        OnCameraUpdate(); // the buttons show what the camera kept
        return;
    }
    // Reached only after a successful write, so the other groups read the new format.
    NotifyOutputFormatChanged();
}

CCameraPixelFormatDlg::CCameraPixelFormatDlg(const CameraContext& context) : CCameraBaseDlg(context) {
    resize(190, 76);
    setFixedHeight(76);
    // Two to a row, so that they fit the narrowest pane.
    buttons_ = MakeRadioRow(
        this,
        {{1442, QStringLiteral("RAW8")},
         {1443, QStringLiteral("RAW16")},
         {1446, QStringLiteral("RGB888")},
         {1384, QStringLiteral("YUV411")},
         {1151, QStringLiteral("YUV422")}},
        8, 4, 87, [this](int place) { Choose(place); }, 2);
}

namespace {

// The buttons' order on the dialog: RAW8, RAW16, RGB888, YUV411, YUV422.
constexpr PixelFormatButton kPlaces[] = {PixelFormatButton::Raw8, PixelFormatButton::Raw16,
                                         PixelFormatButton::Rgb888, PixelFormatButton::Yuv411,
                                         PixelFormatButton::Yuv422};

} // namespace

void CCameraPixelFormatDlg::OnCameraUpdate() {
    const CameraContext& c = context();
    const bool usable = c.sourceKind == int(CameraSourceKind::UsbCamera) && c.camera && c.formatType == 2;
    // Without a usable camera the flags are 0, and the test of usable below keeps every button
    // disabled.
    const std::uint64_t flags = usable ? c.camera->model().flags : 0;
    // Each button is offered when the camera has its format.
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setEnabled(usable && PixelFormatOptionValue(kPlaces[i], flags).has_value());
    int value = -1;
    // With no usable camera or a failed read, no button is checked, so an old choice does not
    // linger.
    if (!usable || c.camera->GetOption(CameraOption::PixelFormatId, &value) < 0) {
        CheckRadio(buttons_, -1);
        return;
    }
    // Turns the option value back into a button and then into its place: Rgb888 is found at place
    // 2. A value that belongs to no button leaves place at -1, which clears the row.
    const std::optional<PixelFormatButton> current = PixelFormatButtonOf(value);
    int place = -1;
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        if (current && kPlaces[i] == *current)
            place = int(i);
    CheckRadio(buttons_, place);
}

void CCameraPixelFormatDlg::Choose(int place) {
    NativeCameraInterface* camera = NamedNativeCamera(context());
    // The range test protects the index into kPlaces, whose order must match the buttons made in
    // the constructor.
    if (!camera || place < 0 || place >= int(std::size(kPlaces)))
        return;
    // The option value depends on the camera's flags as well as on the button, so it is worked out
    // again for each choice.
    const std::optional<int> value =
        PixelFormatOptionValue(kPlaces[std::size_t(place)], camera->model().flags);
    // A format the camera lacks is handled like a refused write: the row goes back to the camera's
    // own value.
    if (!value || camera->PutOption(CameraOption::PixelFormatId, *value) < 0) {
        OnCameraUpdate();
        return;
    }
    NotifyOutputFormatChanged();
}
