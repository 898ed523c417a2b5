/*
 * Shows five picture quantities of the current camera and writes the user's changes back, through
 * member function pointers for a native camera and through numbered parameters for a network
 * camera. The context decides on every call which of the two is present. OnCameraUpdate sets
 * ranges and enabling first and then lets OnPresetLoaded read the values. Slider moves and
 * Defaults write to the camera, while OnNetParam brings in changes the network camera reports. The
 * dragging_ flags keep those reports from moving a slider under the user's hand.
 */
#include "camera/ui/camera_hsb_ntv_dlg.h"

#include "camera/ui/dialog_controls.h"
#include "platform/camera_source_kind.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>

namespace {

struct QuantityControls {
    const char* caption;
    int sliderId, textId;
    int minimum, maximum, neutral;
    int networkParam;
    // The native camera's getter and setter for the quantity, held as member pointers so that one
    // loop serves all five; they are called on camera->picture().
    int (CameraPictureControls::*get)(int*) const;
    int (CameraPictureControls::*put)(int);
};

// Indexed by the ColorQuantity value, so the rows must stay in the enum's order. The ranges and
// neutral values are those of native cameras; a network camera replaces them with its record's
// where it offers the parameter.
constexpr std::array<QuantityControls, kColorQuantityCount> kQuantities = {{
    {"Hue:", 1388, 1391, -180, 180, 0, NetParam::Hue, &CameraPictureControls::GetHue,
     &CameraPictureControls::PutHue},
    {"Saturation:", 1227, 1211, 0, 255, 128, NetParam::Saturation, &CameraPictureControls::GetSaturation,
     &CameraPictureControls::PutSaturation},
    {"Brightness:", 1389, 1393, -64, 64, 0, NetParam::Brightness, &CameraPictureControls::GetBrightness,
     &CameraPictureControls::PutBrightness},
    {"Contrast:", 1223, 1208, -100, 100, 0, NetParam::Contrast, &CameraPictureControls::GetContrast,
     &CameraPictureControls::PutContrast},
    {"Gamma:", 1217, 1203, 20, 180, 100, NetParam::Gamma, &CameraPictureControls::GetGamma,
     &CameraPictureControls::PutGamma},
}};

const QuantityControls& Of(ColorQuantity quantity) {
    return kQuantities[std::size_t(quantity)];
}

// Hue, saturation and brightness act on colour cameras only.
bool ColorOnly(ColorQuantity quantity) {
    return quantity == ColorQuantity::Hue || quantity == ColorQuantity::Saturation ||
           quantity == ColorQuantity::Brightness;
}

constexpr int kRowHeight = 26;

} // namespace

CCameraHSBNtvDlg::CCameraHSBNtvDlg(const CameraContext& context)
    : CCameraBaseDlg(context), defaults_(MakeDialogControl<QPushButton>(
                                   this, 1024, {70, 4 + kColorQuantityCount * kRowHeight, 80, 24})) {
    // Five rows give 4 + 5 * 26 + 30 = 164, with Defaults at y = 134 in the last 30 pixels.
    const int height = 4 + kColorQuantityCount * kRowHeight + 30;
    resize(220, height);
    setFixedHeight(height);
    defaults_->setText(QStringLiteral("Defaults"));
    for (int i = 0; i < kColorQuantityCount; ++i) {
        const QuantityControls& q = kQuantities[std::size_t(i)];
        const int y = 4 + i * kRowHeight;
        auto* caption = new QLabel(QString::fromLatin1(q.caption), this);
        caption->setGeometry(6, y, 72, 20);
        QSlider* slider = MakeDialogSlider(this, q.sliderId, {80, y, 98, 20});
        caption->setBuddy(slider);
        // Set before the connections below, so a value moved by the new range cannot reach
        // OnSliderMoved during construction.
        slider->setRange(q.minimum, q.maximum);
        QLabel* text = MakeDialogControl<QLabel>(this, q.textId, {180, y, 34, 20});
        text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        sliders_[std::size_t(i)] = slider;
        texts_[std::size_t(i)] = text;
        AddAnchors({{q.textId, Anchor::Right}, {q.sliderId, Anchor::Stretch}});
        connect(slider, &QSlider::valueChanged, this,
                [this, quantity = ColorQuantity(i)](int value) { OnSliderMoved(quantity, value); });
        connect(slider, &QSlider::sliderReleased, this,
                [this, quantity = ColorQuantity(i)] { OnSliderReleased(quantity); });
    }
    AddAnchors({{1024, Anchor::Center}});
    connect(defaults_, &QPushButton::clicked, this, &CCameraHSBNtvDlg::OnDefaults);
    // The neutral values until a camera is read; creation writes nothing to a camera already open.
    for (int i = 0; i < kColorQuantityCount; ++i)
        Show(ColorQuantity(i), kQuantities[std::size_t(i)].neutral);
}

// The source kind is tested before the pointer is handed out, so at most one of this and
// NetworkCamera is non-null at a time. Either can still be null for its own kind, and callers
// check.
NativeCameraInterface* CCameraHSBNtvDlg::NativeCamera() const {
    return context().sourceKind == int(CameraSourceKind::UsbCamera) ? context().camera : nullptr;
}

OrvipanCamera* CCameraHSBNtvDlg::NetworkCamera() const {
    return context().sourceKind == int(CameraSourceKind::NetworkCamera) ? context().network : nullptr;
}

NetCameraDevice::Param CCameraHSBNtvDlg::Entry(ColorQuantity quantity) const {
    // Without a network camera the device record is not consulted and the caller gets a
    // default-made entry.
    return NetworkCamera() ? context().networkDevice.ParamEntry(Of(quantity).networkParam)
                           : NetCameraDevice::Param{};
}

// Whether the group reads and writes the quantity: hue, saturation and brightness on colour cameras
// only; a network camera's parameter when its record offers it.
bool CCameraHSBNtvDlg::Reads(ColorQuantity quantity) const {
    if (ColorOnly(quantity) && !ColorCamera())
        return false;
    return NativeCamera() != nullptr || Entry(quantity).available;
}

QString CCameraHSBNtvDlg::ValueText(ColorQuantity quantity, int value) {
    if (quantity == ColorQuantity::Gamma)
        return QString::asprintf("%.2f", value / 100.0);
    return QString::number(value);
}

void CCameraHSBNtvDlg::Show(ColorQuantity quantity, int value) {
    const std::size_t i = std::size_t(quantity);
    SetSliderQuietly(sliders_[i], value);
    texts_[i]->setText(ValueText(quantity, value));
}

// Ranges have to be in place before the values are read, because a QSlider clamps its value to the
// range it has at that moment: a value of 200 would stick at 100 under an old maximum of 100.
void CCameraHSBNtvDlg::OnCameraUpdate() {
    NativeCameraInterface* camera = NativeCamera();
    OrvipanCamera* network = NetworkCamera();
    dragging_ = {};
    bool anyOffered = false;
    for (int i = 0; i < kColorQuantityCount; ++i) {
        const ColorQuantity quantity = ColorQuantity(i);
        const QuantityControls& q = Of(quantity);
        QSlider* slider = sliders_[std::size_t(i)];
        bool usable = (camera || network) && (!ColorOnly(quantity) || ColorCamera());
        if (network) {
            const NetCameraDevice::Param entry = Entry(quantity);
            // Counted apart from usable, so a monochrome network camera that offers only colour
            // parameters still gets Defaults while those sliders stay disabled.
            anyOffered = anyOffered || entry.available;
            usable = usable && entry.available;
            if (entry.available)
                slider->setRange(entry.minimum, entry.maximum);
        } else {
            slider->setRange(q.minimum, q.maximum);
        }
        slider->setEnabled(usable);
    }
    defaults_->setEnabled(camera != nullptr || anyOffered);
    if (camera || network)
        OnPresetLoaded(false);
}

void CCameraHSBNtvDlg::OnPresetLoaded(bool) {
    if (!NativeCamera() && !NetworkCamera())
        return;
    for (int i = 0; i < kColorQuantityCount; ++i) {
        const ColorQuantity quantity = ColorQuantity(i);
        const QuantityControls& q = Of(quantity);
        // A monochrome network camera shows its record's defaults of hue, saturation and brightness.
        const int start =
            NetworkCamera() && Entry(quantity).available ? Entry(quantity).defaultValue : q.neutral;
        // Quantities the group does not read still get a value to show. On a monochrome native
        // camera saturation shows 128; on a monochrome network camera that offers it, the record's
        // default.
        if (!Reads(quantity)) {
            Show(quantity, NetworkCamera() ? start : q.neutral);
        } else if (NativeCameraInterface* camera = NativeCamera()) {
            // The getter's result is not checked, so the variable starts at neutral: a getter that
            // leaves it untouched makes the row show neutral.
            int value = q.neutral;
            (camera->picture().*q.get)(&value);
            Show(quantity, value);
        } else {
            ReadNetwork(quantity, start);
        }
    }
}

// Shows what the network camera holds; a failed read shows the starting value.
void CCameraHSBNtvDlg::ReadNetwork(ColorQuantity quantity, int startValue) {
    int value = startValue;
    Orvipan_get_Para(NetworkCamera(), Of(quantity).networkParam, &value);
    Show(quantity, value);
}

void CCameraHSBNtvDlg::OnSliderMoved(ColorQuantity quantity, int value) {
    if (ColorOnly(quantity) && !ColorCamera())
        return;
    texts_[std::size_t(quantity)]->setText(ValueText(quantity, value));
    if (NativeCameraInterface* camera = NativeCamera()) {
        (camera->picture().*Of(quantity).put)(value);
    } else if (Entry(quantity).available) {
        // Noted before the write, so that a change notice caused by this very write already finds
        // the flag set. Keyboard and wheel steps move the slider without holding it down; for them
        // the flag is false and the camera's answer is shown.
        dragging_[std::size_t(quantity)] = sliders_[std::size_t(quantity)]->isSliderDown();
        Orvipan_put_Para(NetworkCamera(), Of(quantity).networkParam, value);
    }
}

// The end of a network camera's drag: its own value is shown again.
void CCameraHSBNtvDlg::OnSliderReleased(ColorQuantity quantity) {
    // Cleared before reading, whatever the camera kind, so later notices move the slider again.
    // Those that came during the drag were dropped, which is why the value is fetched once here.
    dragging_[std::size_t(quantity)] = false;
    if (NetworkCamera() && Reads(quantity)) {
        int value = Entry(quantity).defaultValue;
        // A failed read leaves the slider where the user let go of it.
        if (Orvipan_get_Para(NetworkCamera(), Of(quantity).networkParam, &value) >= 0)
            Show(quantity, value);
    }
}

void CCameraHSBNtvDlg::OnDefaults() {
    NativeCameraInterface* camera = NativeCamera();
    OrvipanCamera* network = NetworkCamera();
    for (int i = 0; i < kColorQuantityCount; ++i) {
        const ColorQuantity quantity = ColorQuantity(i);
        const QuantityControls& q = Of(quantity);
        if (network) {
            // Every offered default is written; all five are shown.
            const NetCameraDevice::Param entry = Entry(quantity);
            if (entry.available)
                Orvipan_put_Para(network, q.networkParam, entry.defaultValue);
            Show(quantity, entry.defaultValue);
            continue;
        }
        // On a monochrome native camera only contrast and gamma are written; the three colour rows
        // still return to neutral on screen.
        if (camera && (!ColorOnly(quantity) || ColorCamera()))
            (camera->picture().*q.put)(q.neutral);
        Show(quantity, q.neutral);
    }
}

void CCameraHSBNtvDlg::OnNetParam(int id, long long value) {
    if (!NetworkCamera())
        return;
    // Notices for other parameters match no row and are ignored. Show moves the slider quietly, so
    // the reported value is not sent back to the camera.
    for (int i = 0; i < kColorQuantityCount; ++i)
        if (kQuantities[std::size_t(i)].networkParam == id && !dragging_[std::size_t(i)])
            Show(ColorQuantity(i), int(value));
}
