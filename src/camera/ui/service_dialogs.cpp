/*
 * Provides two service dialogs and the check that guards them: an event filter on the application
 * records whether Space is down, and the Run functions return at once if it is not. The service
 * dialog loads capture settings and SDK flags in its constructor and writes them in Apply, which
 * the caller runs after OK. The vendor request dialog stays open and sends one request to the
 * camera for each press of Send, showing the result in place.
 */
#include "camera/ui/service_dialogs.h"

#include "camera/capture_library.h"
#include "camera/capture_service_settings.h"
#include "camera/typed_unsigned.h"
#include "camera/ui/camera_notice.h"
#include "sdk/camera/native_camera.h"
#include "sdk/camera/sdk_private_flags.h"
#include "sdk/lngx/lngx.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Names the widget with the decimal id and returns it with its own type, so a control can be
// created, named and stored in one expression.
template <class W> W* Named(W* widget, int id) {
    widget->setObjectName(QString::number(id));
    return widget;
}

// The values match the order of the entries in the debug box, so they serve as its indexes; a
// change to one needs the same change to the other.
enum DebugLevel { DebugNone = 0, DebugError = 1, DebugVerbose = 2 };

// Follows the Space bar across the whole application: the service dialogs open only while it is held.
class SpaceKeyWatch final : public QObject {
public:
    bool held = false;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Holding a key down can produce repeated press and release events; without the
            // auto-repeat test, held could drop to false while the key is still down.
            if (key->key() == Qt::Key_Space && !key->isAutoRepeat())
                held = event->type() == QEvent::KeyPress;
        } else if (event->type() == QEvent::ApplicationDeactivate) {
            held = false; // a release while another program has the keyboard never reaches us
        }
        // The base class returns false, so the watched key still reaches the widget it was meant
        // for.
        return QObject::eventFilter(watched, event);
    }
};

// Installs the filter on the first call made once an application object exists. Before that it
// returns null and a later call tries again. The application owns the watch as its parent.
SpaceKeyWatch* TheSpaceKeyWatch() {
    static SpaceKeyWatch* watch = nullptr;
    if (!watch && QCoreApplication::instance()) {
        watch = new SpaceKeyWatch;
        watch->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(watch);
    }
    return watch;
}

// The placeholder is just a hint and no validator is set; the number fields are checked when Send
// reads them.
QLineEdit* HexEdit(QWidget* parent, int id) {
    auto* edit = Named(new QLineEdit(parent), id);
    edit->setPlaceholderText(QStringLiteral("hex"));
    return edit;
}

} // namespace

// ---- service dialog -------------------------------------------------------------------------------

CSecretDlg::CSecretDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("347"));
    setWindowTitle(QStringLiteral("Service"));
    auto* factory = new QGroupBox(QStringLiteral("Factory Mode"), this);
    disable_ = Named(new QRadioButton(QStringLiteral("Disable"), factory), 1197);
    enable_ = Named(new QRadioButton(QStringLiteral("Enable"), factory), 1207);
    auto* factoryRow = new QHBoxLayout(factory);
    factoryRow->addWidget(disable_);
    factoryRow->addWidget(enable_);
    rtp_ = Named(new QCheckBox(QStringLiteral("Rtp over Rtsp (TCP)"), this), 1355);
    limit_ = Named(new QSpinBox(this), 1039);
    limit_->setRange(0, 63);
    baseline_ = Named(new QSpinBox(this), 1041);
    baseline_->setRange(10, 200);
    demosaic_ = Named(new QComboBox(this), 1143);
    demosaic_->addItems(
        {QStringLiteral("BILINEAR"), QStringLiteral("VNG"), QStringLiteral("PPG"), QStringLiteral("AHD")});
    debug_ = Named(new QComboBox(this), 1147);
    debug_->addItems({QStringLiteral("None"), QStringLiteral("Error"), QStringLiteral("Verbose")});

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Limit frame rate:"), limit_);
    form->addRow(QStringLiteral("Frame rate baseline (%):"), baseline_);
    form->addRow(QStringLiteral("Demosaic:"), demosaic_);
    form->addRow(QStringLiteral("DbgView:"), debug_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(factory);
    layout->addWidget(rtp_);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // The controls start from the values in force now: capture settings from their store, debug
    // and transport flags from the SDKs.
    const CaptureServiceSettings capture = ReadCaptureServiceSettings();
    (capture.factoryMode ? enable_ : disable_)->setChecked(true);
    const std::uint32_t usb = DllgetPrivateFlag();
    // Verbose is tested first because both bits can be set at once; with both set the box shows
    // Verbose, not Error.
    debug_->setCurrentIndex((usb & UsbSdkFlag::DebugVerbose) ? DebugVerbose
                            : (usb & UsbSdkFlag::DebugError) ? DebugError
                                                             : DebugNone);
    rtp_->setChecked(Orvipan_get_PriFlag() & NetworkSdkFlag::RtpOverRtsp);
    limit_->setValue(int(capture.frameRateLimit));
    baseline_->setValue(int(capture.frameRateBaseline));
    demosaic_->setCurrentIndex(capture.demosaic);
}

// Writes the dialog's state to the capture settings and to the SDKs. The result tells whether
// factory mode changed, not whether anything else did, and the caller uses it to decide on listing
// the cameras again.
bool CSecretDlg::Apply() {
    CaptureServiceSettings capture = ReadCaptureServiceSettings();
    const bool factoryOn = !disable_->isChecked();
    // Must be compared before the next line overwrites the stored value, or no change would ever
    // be seen.
    const bool factoryChanged = factoryOn != capture.factoryMode;
    capture.factoryMode = factoryOn;
    WriteCaptureServiceSettings(capture);
    // The second argument selects the bits to change and the first gives their new state, so the
    // other flags are left alone.
    Orvipan_PriFlag(factoryOn ? NetworkSdkFlag::FactoryMode : 0, NetworkSdkFlag::FactoryMode);
    constexpr std::uint32_t kUsbDebug = UsbSdkFlag::DebugError | UsbSdkFlag::DebugVerbose;
    constexpr std::uint32_t kNetworkDebug = NetworkSdkFlag::DebugError | NetworkSdkFlag::DebugVerbose;
    switch (debug_->currentIndex()) {
    case DebugVerbose:
        // Verbose adds to what an earlier Error set; Error and None replace both bits.
        DllputPrivateFlag(UsbSdkFlag::DebugVerbose, UsbSdkFlag::DebugVerbose);
        Orvipan_PriFlag(NetworkSdkFlag::DebugVerbose, NetworkSdkFlag::DebugVerbose);
        Tivlan_put_debug(true);
        break;
    case DebugError:
        DllputPrivateFlag(UsbSdkFlag::DebugError, kUsbDebug);
        Orvipan_PriFlag(NetworkSdkFlag::DebugError, kNetworkDebug);
        Tivlan_put_debug(true);
        break;
    default:
        DllputPrivateFlag(0, kUsbDebug);
        Orvipan_PriFlag(0, kNetworkDebug);
        Tivlan_put_debug(false);
        break;
    }
    Orvipan_PriFlag(rtp_->isChecked() ? NetworkSdkFlag::RtpOverRtsp : 0, NetworkSdkFlag::RtpOverRtsp);
    capture.frameRateLimit = unsigned(limit_->value());
    capture.frameRateBaseline = unsigned(baseline_->value());
    capture.demosaic = demosaic_->currentIndex();
    // Writes the same structure a second time, now with the frame rate and demosaic values added;
    // the factory mode set above is still in it.
    WriteCaptureServiceSettings(capture);
    return factoryChanged;
}

// ---- vendor request -------------------------------------------------------------------------------

CVenReqDlg::CVenReqDlg(NativeCameraInterface* camera, QWidget* parent) : QDialog(parent), camera_(camera) {
    setObjectName(QStringLiteral("1598"));
    setWindowTitle(QStringLiteral("Vendor Request"));
    direction_ = Named(new QComboBox(this), 1143);
    direction_->addItems({QStringLiteral("OUT"), QStringLiteral("IN")});
    request_ = HexEdit(this, 1039);
    index_ = HexEdit(this, 1041);
    value_ = HexEdit(this, 1050);
    length_ = HexEdit(this, 1057);
    buffer_ = HexEdit(this, 1044);
    obscure_ = Named(new QCheckBox(QStringLiteral("Obscure"), this), 1059);
    result_ = Named(new QLabel(QStringLiteral("RESULT:"), this), 1141);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Direction:"), direction_);
    form->addRow(QStringLiteral("Request:"), request_);
    form->addRow(QStringLiteral("Index:"), index_);
    form->addRow(QStringLiteral("Value:"), value_);
    form->addRow(QStringLiteral("Length:"), length_);
    form->addRow(QStringLiteral("Buffer:"), buffer_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    QPushButton* send = buttons->addButton(QStringLiteral("Send"), QDialogButtonBox::ActionRole);
    send->setObjectName(QStringLiteral("1"));
    send->setDefault(true);
    connect(send, &QPushButton::clicked, this, &CVenReqDlg::Send);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(obscure_);
    layout->addWidget(result_);
    layout->addWidget(buttons);
}

void CVenReqDlg::Send() {
    if (!camera_)
        return;
    std::uint32_t request = 0, index = 0, value = 0, length = 0;
    // Reads the four fields as hexadecimal in this order, so a typed 10 means 16. The first one
    // that is not a number gets the focus and a notice, and nothing is sent.
    for (auto [edit, out] : {std::pair{request_, &request}, std::pair{index_, &index},
                             std::pair{value_, &value}, std::pair{length_, &length}}) {
        if (ReadTypedUnsigned(edit->text(), 16, out) == TypedField::NotANumber) {
            edit->setFocus();
            ShowCameraNotice(this, QMessageBox::Information, lngx_string("ids_inputv"));
            return;
        }
    }
    // The 16-bit fields keep their low 16 bits, the request its low byte.
    const auto requestByte = std::uint8_t(request & 0xFF);
    const auto index16 = std::uint16_t(index & 0xFFFF), value16 = std::uint16_t(value & 0xFFFF);
    std::vector<std::uint8_t> buffer(length, 0);
    std::uint32_t transferred = 0;
    int result = 0;
    // Position 1 in the direction box is IN, which reads from the camera into the buffer; position
    // 0 is OUT and sends the typed bytes.
    if (direction_->currentIndex() == 1) {
        result = camera_->ports().VendorRequest(obscure_->isChecked(), requestByte, 1, index16, value16,
                                                buffer.data(), length, &transferred);
        if (result == 0) {
            // The length field now shows how much arrived, in hex like the input: 18 bytes appear
            // as 12. Sending again without retyping therefore asks for that length.
            length_->setText(QString::number(transferred, 16));
            QString hex;
            // Stops at the buffer's length as well, so a larger reported count cannot read past
            // its end. Each byte becomes two digits, for example 10 becomes 0a.
            for (std::uint32_t i = 0; i < transferred && i < length; ++i)
                hex += QStringLiteral("%1").arg(buffer[i], 2, 16, QLatin1Char('0'));
            buffer_->setText(hex);
        } else {
            // Cleared so that bytes from an earlier request are not taken for the answer to this
            // one.
            buffer_->clear();
        }
    } else {
        if (length > 0)
            buffer = VendorRequestBytes(buffer_->text(), length);
        result = camera_->ports().VendorRequest(obscure_->isChecked(), requestByte, 0, index16, value16,
                                                buffer.data(), length, &transferred);
    }
    // The signed result is turned into an unsigned value before it is compared and printed, so
    // that it reads as a usual HRESULT: -2147024809 is shown as 0x80070057. The value 0x80004005
    // is the general failure code E_FAIL and gets its own text.
    if (result == 0)
        result_->setText(QStringLiteral("HRESULT: OK"));
    else if (std::uint32_t(result) == 0x80004005u)
        result_->setText(QStringLiteral("HRESULT: FAIL"));
    else
        result_->setText(QStringLiteral("HRESULT: 0x%1").arg(std::uint32_t(result), 8, 16, QLatin1Char('0')));
}

// ---- the commands ---------------------------------------------------------------------------------

void WatchSpaceKey() {
    TheSpaceKeyWatch();
}

// Without an application object there is no watch, and the key counts as not held.
bool SpaceKeyHeld() {
    const SpaceKeyWatch* watch = TheSpaceKeyWatch();
    return watch && watch->held;
}

void RunServiceDialog(QWidget* parent, const std::function<void()>& camerasChanged) {
    if (!SpaceKeyHeld())
        return;
    CSecretDlg dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The order of the tests matters: Apply runs for every accepted dialog, the cameras are
    // enumerated only if factory mode changed, and the callback runs only if that enumeration
    // returns true and a callback was given.
    if (dialog.Apply() && EnumerateCameras() && camerasChanged)
        camerasChanged();
}

// Needs both the held key and a camera. The exec result is ignored because each request has
// already been sent from inside the dialog.
void RunVendorRequestDialog(QWidget* parent, NativeCameraInterface* camera) {
    if (!SpaceKeyHeld() || !camera)
        return;
    CVenReqDlg dialog(camera, parent);
    dialog.exec();
}
