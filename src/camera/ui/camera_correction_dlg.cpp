/*
 * Runs dark-field and flat-field correction: capturing, enabling, importing and exporting. One
 * class serves both kinds, with control ids, camera option, file filter and member functions taken
 * from the traits of the kind. The work goes to one of two backends: a native camera, or for dark
 * field also the capture library when there is no native camera. OnCameraUpdate picks the backend
 * and shows its state, and the actions make the same choice again when they run. The quantity is
 * stored per kind at each Capture.
 */
#include "camera/ui/camera_correction_dlg.h"

#include "camera/capture_device.h"
#include "platform/camera_source_kind.h"
#include "sdk/lngx/lngx.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>

namespace {

constexpr int kHeight = 124;
// Activity bits after which the groups re-read the camera: the live video size changed (both), or
// one of the capture library's own device dialogs closed (dark field).
constexpr std::uint32_t kLiveSizeChanged = 2;
constexpr std::uint32_t kDeviceDialogClosed = 256;

// The id becomes the object name as a decimal string, and the parent owns the control.
template <class Control> Control* Make(QWidget* parent, int id, const QRect& place) {
    auto* control = new Control(parent);
    control->setObjectName(QString::number(id));
    control->setGeometry(place);
    return control;
}

QString DefaultChooseOpen(QWidget* parent, const QString& filter) {
    // ReadOnly keeps the user from renaming or deleting files inside the dialog.
    return QFileDialog::getOpenFileName(parent, {}, {}, filter, nullptr, QFileDialog::ReadOnly);
}

QString DefaultChooseSave(QWidget* parent, const QString& filter) {
    return QFileDialog::getSaveFileName(parent, {}, {}, filter);
}

void DefaultShowError(QWidget* parent, const QString& text) {
    QMessageBox::warning(parent, QString(), text);
}

// The up-down shows the quantity with its up arrow raising it: position = 100 - quantity.
int UpDownPosition(int quantity) {
    // Quantity 10 gives position 90, and position 90 gives quantity 10. The mapping is its own
    // inverse, so it serves both directions.
    return kMaxCorrectionQuantity + 1 - quantity;
}

} // namespace

// Created at first use and shared by the correction groups. The reference is not const, so a
// caller can put its own functions in place of the file and message dialogs.
CorrectionDialogs& TheCorrectionDialogs() {
    static CorrectionDialogs dialogs{DefaultChooseOpen, DefaultChooseSave, DefaultShowError};
    return dialogs;
}

CCameraCorrectionDlg::CCameraCorrectionDlg(const CameraContext& context, CorrectionGroupKind kind)
    : CCameraBaseDlg(context), traits_(TraitsOf(kind)),
      description_(Make<QLabel>(this, CorrectionControl::Description, {8, 4, 204, 30})),
      enable_(Make<QCheckBox>(this, traits_.enableId, {8, 38, 90, 20})),
      quantityLabel_(Make<QLabel>(this, CorrectionControl::QuantityLabel, {110, 38, 60, 20})),
      quantity_(Make<QLineEdit>(this, CorrectionControl::Quantity, {172, 38, 26, 20})),
      upDown_(Make<QScrollBar>(this, CorrectionControl::QuantityUpDown, {198, 38, 14, 20})),
      capture_(Make<QPushButton>(this, traits_.captureId, {8, 64, 100, 24})),
      progress_(Make<QLabel>(this, CorrectionControl::Progress, {112, 64, 100, 24})),
      import_(Make<QPushButton>(this, CorrectionControl::Import, {8, 94, 100, 24})),
      export_(Make<QPushButton>(this, CorrectionControl::Export, {112, 94, 100, 24})) {
    resize(220, kHeight);
    setFixedHeight(kHeight);
    description_->setWordWrap(true);
    enable_->setText(QStringLiteral("Enable"));
    quantityLabel_->setText(QStringLiteral("Quantity:"));
    quantityLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    capture_->setText(QStringLiteral("Capture"));
    progress_->setAlignment(Qt::AlignCenter);
    import_->setText(QStringLiteral("Import..."));
    export_->setText(QStringLiteral("Export..."));
    quantity_->setMaxLength(2);
    // A 0 can be typed although the smallest quantity is 1; Capture clamps it.
    quantity_->setValidator(new QIntValidator(0, kMaxCorrectionQuantity, quantity_));
    upDown_->setOrientation(Qt::Vertical);
    // The largest quantity has the smallest position, hence the reversed look of the two ends.
    upDown_->setRange(UpDownPosition(kMaxCorrectionQuantity), UpDownPosition(1));
    AddAnchors({{traits_.enableId, Anchor::LeftHalf},
                {traits_.captureId, Anchor::LeftHalf},
                {CorrectionControl::Progress, Anchor::RightHalf},
                {CorrectionControl::QuantityLabel, Anchor::Right}, // keeps its whole text
                {CorrectionControl::QuantityUpDown, Anchor::Right},
                {CorrectionControl::Quantity, Anchor::Right},
                {CorrectionControl::Description, Anchor::Stretch},
                {CorrectionControl::Import, Anchor::LeftHalf},
                {CorrectionControl::Export, Anchor::RightHalf}});

    connect(enable_, &QCheckBox::clicked, this, &CCameraCorrectionDlg::OnEnableClicked);
    connect(capture_, &QPushButton::clicked, this, &CCameraCorrectionDlg::OnCapture);
    connect(import_, &QPushButton::clicked, this, &CCameraCorrectionDlg::OnImport);
    connect(export_, &QPushButton::clicked, this, &CCameraCorrectionDlg::OnExport);
    connect(quantity_, &QLineEdit::textEdited, this, &CCameraCorrectionDlg::OnQuantityEdited);
    // setText does not emit textEdited, so this does not come back through OnQuantityEdited.
    connect(upDown_, &QScrollBar::valueChanged, this,
            [this](int position) { quantity_->setText(QString::number(UpDownPosition(position))); });
    // Comes after setRange, as the up-down would otherwise clamp the stored quantity to its
    // initial range.
    ShowQuantity(StoredQuantity(kind));
    progress_->clear();
}

NativeCameraInterface* CCameraCorrectionDlg::NativeCamera() const {
    return context().sourceKind == int(CameraSourceKind::UsbCamera) ? context().camera : nullptr;
}

// Null means "do not use the library". A native camera takes precedence, and a flat field has no
// library path at all, so callers can test this result first.
HVCORE CCameraCorrectionDlg::LibraryDarkField() const {
    if (traits_.kind != CorrectionGroupKind::DarkField || NativeCamera())
        return nullptr;
    return context().capture;
}

// Enable shows whether the library corrects; Enable and Export need a dark frame.
void CCameraCorrectionDlg::ShowLibraryState(HVCORE h) {
    const CaptureDevice device(h);
    const bool hasData = device.HasDarkField();
    enable_->setChecked(device.DarkFieldOn());
    enable_->setEnabled(hasData);
    export_->setEnabled(hasData);
}

void CCameraCorrectionDlg::ShowQuantity(int quantity) {
    quantity_->setText(QString::number(quantity));
    // Without the blocker the move would write its own number back over the text just shown.
    const QSignalBlocker quiet(upDown_);
    upDown_->setValue(UpDownPosition(ClampStoredQuantity(quantity)));
}

void CCameraCorrectionDlg::OnQuantityEdited(const QString& text) {
    bool ok = false;
    const int typed = text.toInt(&ok);
    if (!ok || typed < 1)
        return; // an empty or zero edit keeps the up-down where it is until Capture clamps it
    // An unblocked move would rewrite the text under the user's cursor: typing "05" would turn
    // into "5" at once.
    const QSignalBlocker quiet(upDown_);
    upDown_->setValue(UpDownPosition(std::min(typed, kMaxCorrectionQuantity)));
}

// Capture, import and the quantity need just a backend, while Enable and Export also depend on its
// state. They are set by RefreshState for a native camera and by ShowLibraryState for the library,
// and are switched off when there is neither.
void CCameraCorrectionDlg::OnCameraUpdate() {
    HVCORE library = LibraryDarkField();
    const bool usable = NativeCamera() != nullptr || library != nullptr;
    for (QWidget* control : {static_cast<QWidget*>(quantity_), static_cast<QWidget*>(upDown_),
                             static_cast<QWidget*>(capture_), static_cast<QWidget*>(import_)})
        control->setEnabled(usable);
    if (NativeCamera()) {
        RefreshState();
        return;
    }
    progress_->clear();
    if (library) {
        ShowLibraryState(library);
        return;
    }
    enable_->setChecked(false);
    enable_->setEnabled(false);
    export_->setEnabled(false);
    progress_->clear();
}

// Also run right after a capture starts and after a successful import, so the buttons and the
// progress text follow without waiting for a camera update.
void CCameraCorrectionDlg::RefreshState() {
    if (HVCORE library = LibraryDarkField()) {
        ShowLibraryState(library);
        return;
    }
    NativeCameraInterface* camera = NativeCamera();
    int word = 0;
    if (!camera || camera->GetOption(traits_.stateOption, &word) < 0)
        return; // a failed read leaves the group as it is
    const CorrectionStateView view = ReadStateWord(std::uint32_t(word));
    // When the word does not tell whether correction is on, the check box and Export keep their
    // state, but the progress text is still replaced.
    if (view.known) {
        enable_->setChecked(view.checked);
        enable_->setEnabled(view.usable);
        export_->setEnabled(view.usable);
    }
    progress_->setText(view.progress);
}

void CCameraCorrectionDlg::OnActivityFlags(bool, std::uint32_t bits) {
    // Dark field watches 2 and 256 together, flat field 2 alone. A closed device dialog (256)
    // therefore refreshes the dark-field group and is ignored by the other.
    std::uint32_t watched = kLiveSizeChanged;
    if (traits_.kind == CorrectionGroupKind::DarkField)
        watched |= kDeviceDialogClosed;
    if (bits & watched)
        OnCameraUpdate();
}

void CCameraCorrectionDlg::OnPresetLoaded(bool factory) {
    OnCameraUpdate();
    if (factory)
        ShowQuantity(kDefaultCorrectionQuantity); // the profile keeps its value until the next Capture
}

void CCameraCorrectionDlg::OnEnableClicked(bool on) {
    // The same option takes the switch, as 0 or 1, and the tagged frame count that OnCapture
    // sends.
    if (NativeCameraInterface* camera = NativeCamera())
        camera->PutOption(traits_.stateOption, on ? 1 : 0);
    else if (HVCORE library = LibraryDarkField())
        CaptureDevice(library).EnableDarkField(on);
}

void CCameraCorrectionDlg::OnCapture() {
    const int quantity = ClampTypedQuantity(quantity_->text());
    // Stored before a backend is looked for, so the choice is kept even if the capture cannot
    // start.
    StoreQuantity(traits_.kind, quantity);
    if (HVCORE library = LibraryDarkField()) {
        CaptureDevice(library).CaptureDarkField(quantity);
        return;
    }
    NativeCameraInterface* camera = NativeCamera();
    if (!camera)
        return;
    // The tag bits mark the number as a frame count; without them a quantity of 1 would be the
    // same value as "on". The count has to be accepted before the capture starts, so a failure
    // ends here.
    if (camera->PutOption(traits_.stateOption,
                          int(unsigned(quantity) | unsigned(CameraOption::kFrameCountTag))) < 0)
        return;
    (camera->fieldCorrection().*traits_.startCapture)();
    RefreshState();
}

void CCameraCorrectionDlg::OnImport() {
    NativeCameraInterface* camera = NativeCamera();
    HVCORE library = LibraryDarkField();
    if (!camera && !library)
        return;
    // The two backends use different file types, so the filter follows the backend, not just the
    // kind of correction.
    const QString chosen = TheCorrectionDialogs().chooseOpenFile(
        this, QString::fromLatin1(library ? kDeviceDarkFieldFilter : traits_.fileFilter));
    // An empty name means that the user cancelled, which is not reported as an error.
    if (chosen.isEmpty())
        return;
    const std::filesystem::path path(chosen.toStdString());
    const int result = library ? CaptureDevice(library).ImportDarkField(path)
                               : (camera->fieldCorrection().*traits_.importData)(path);
    if (library)
        ShowLibraryState(library); // whatever the result, as the library now holds it
    // Negative results are failures, and the message depends on which one. A native camera's group
    // is then left as it was.
    if (result < 0) {
        ShowError(ImportFailureKey(result));
        return;
    }
    RefreshState();
}

void CCameraCorrectionDlg::OnExport() {
    NativeCameraInterface* camera = NativeCamera();
    HVCORE library = LibraryDarkField();
    if (!camera && !library)
        return;
    const QString chosen = TheCorrectionDialogs().chooseSaveFile(
        this, QString::fromLatin1(library ? kDeviceDarkFieldFilter : traits_.fileFilter));
    if (chosen.isEmpty())
        return;
    // The suffix is handled here and not left to the dialog, and each backend has its own.
    const int result =
        library ? CaptureDevice(library).ExportDarkField(WithSuffix(chosen, kDeviceDarkFieldSuffix))
                : (camera->fieldCorrection().*traits_.exportData)(WithCorrectionSuffix(chosen, traits_));
    // Export has one message for every failure, unlike import.
    if (result < 0)
        ShowError(kExportFailureKey);
}

void CCameraCorrectionDlg::ShowError(const char* key) {
    TheCorrectionDialogs().showError(this, lngx_string(key));
}

CCameraDfcDlg::CCameraDfcDlg(const CameraContext& context)
    : CCameraCorrectionDlg(context, CorrectionGroupKind::DarkField) {
    // The base constructor has already made the label, so it can be looked up here. Setting the
    // text as a property needs no cast to QLabel.
    Control(CorrectionControl::Description)
        ->setProperty("text", QStringLiteral("Cover the lens, then capture the dark field."));
}

CCameraFfcDlg::CCameraFfcDlg(const CameraContext& context)
    : CCameraCorrectionDlg(context, CorrectionGroupKind::FlatField) {
    Control(CorrectionControl::Description)
        ->setProperty("text", QStringLiteral("Show an even, bright field, then capture the flat field."));
}
