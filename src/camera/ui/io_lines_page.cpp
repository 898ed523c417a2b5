/*
 * Shows one hardware line's settings in a grid of combos and edits and writes them back on
 * request. Choosing a line reads its values from the camera, and the line's direction and output
 * mode then decide which controls are enabled. Combo positions are used directly as the camera's
 * values, both when reading and when writing. Applying checks and writes field by field, so the
 * camera can hold some new values when a later field is refused.
 */
#include "camera/ui/io_lines_page.h"

#include "camera/typed_unsigned.h"
#include "camera/ui/camera_notice.h"
#include "sdk/camera/camera_io_commands.h"
#include "sdk/camera/native_camera.h"
#include "sdk/lngx/lngx.h"

#include <QComboBox>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The position of a key is the value exchanged with the camera, so entries must not be reordered
// or inserted in the middle. The id becomes the object name, by which the control can be found.
QComboBox* Combo(QWidget* parent, int id, std::initializer_list<const char*> keys) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::number(id));
    for (const char* key : keys)
        combo->addItem(lngx_string(key));
    return combo;
}

QLineEdit* Edit(QWidget* parent, int id, int maxLength) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(id));
    edit->setMaxLength(maxLength);
    return edit;
}

// A maximum of 5000 gives "[0,5000]" followed directly by the translated unit text.
QString RangeText(unsigned hi) {
    return QStringLiteral("[0,%1]%2").arg(hi).arg(lngx_string("ids_us"));
}

} // namespace

// Build must run first because the reads below fill the controls it creates. The line combo
// already stands at index 0 when its change signal is connected, so no signal arrives for the
// first line and OnLineSelect is called by hand.
CIoControlPage::CIoControlPage(NativeCameraInterface* camera, int lineCount, QWidget* parent)
    : QWidget(parent), camera_(camera), lineCount_(lineCount) {
    setObjectName(QStringLiteral("174"));
    Build();
    OnLineSelect();
    // The counter and PWM settings belong to the camera, not to a line: read them through line 0.
    ShowIfRead(CameraIo::GetCounterValue, counterValue_);
    ShowIfRead(CameraIo::GetPwmSource, 0, pwmSource_);
    ShowIfRead(CameraIo::GetCounterSource, 0, counterSource_);
}

void CIoControlPage::Build() {
    line_ = Combo(this, 1615, {"ids_ioctrlii", "ids_ioctrlio", "ids_ioctrlg0"});
    // Four lines give the indices 0 to 3; with three or fewer the last entry is left out, so it
    // cannot be chosen.
    if (lineCount_ > 3)
        line_->addItem(lngx_string("ids_ioctrlg1"));
    direction_ = Combo(this, 1608, {"ids_ioctrlip", "ids_ioctrlop"});
    format_ = Edit(this, 1609, 32);
    format_->setReadOnly(true);
    debouncer_ = Edit(this, 1614, 5);
    activation_ = Combo(this, 1612, {"ids_ioctrlpo", "ids_ioctrlne"});
    inverter_ = Combo(this, 1610, {"ids_no", "ids_yes"});
    counterSource_ = Combo(this, 1616, {"ids_ioctrlii", "ids_ioctrlg0", "ids_ioctrlg1"});
    counterValue_ = Edit(this, 1618, 4);
    outputMode_ = Combo(this, 1619, {"ids_ioctrlft", "ids_ioctrlea", "ids_ioctrlsb", "ids_ioctrluo"});
    triggerDelay_ = Edit(this, 1624, 10);
    strobeDelayMode_ = Combo(this, 1621, {"ids_ioctrlpd", "ids_ioctrldl"});
    // This preselection stays when the camera does not answer the read of the delay mode.
    strobeDelayMode_->setCurrentIndex(1);
    strobeDelay_ = Edit(this, 1622, 10);
    strobeDuration_ = Edit(this, 1613, 10);
    userValue_ = Edit(this, 1620, 1);
    userValue_->setValidator(new QIntValidator(0, 7, userValue_));
    pwmSource_ = Combo(this, 1617, {"ids_ioctrlii", "ids_ioctrlg0", "ids_ioctrlg1"});
    reset_ = new QPushButton(QStringLiteral("Reset"), this);
    reset_->setObjectName(QStringLiteral("1623"));

    // The captions keep the maximum found while building; Apply asks the camera again for the
    // limit it enforces.
    const unsigned maximum = ExposureMaximum();
    auto* grid = new QGridLayout(this);
    int row = 0;
    // Each call takes the next grid row, so the order of the calls below is the order on the page.
    auto add = [&](const QString& caption, QWidget* control, const QString& range = QString()) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(control);
        grid->addWidget(label, row, 0);
        grid->addWidget(control, row, 1);
        if (!range.isEmpty())
            grid->addWidget(new QLabel(range, this), row, 2);
        ++row;
    };
    add(QStringLiteral("Line Select:"), line_);
    add(QStringLiteral("GPIO Mode:"), direction_);
    add(QStringLiteral("Format:"), format_);
    add(QStringLiteral("Debouncer Time:"), debouncer_, RangeText(CameraIo::kMaxDebouncerUs));
    add(QStringLiteral("Input Activation:"), activation_);
    add(QStringLiteral("Trigger Delay:"), triggerDelay_, RangeText(maximum));
    add(QStringLiteral("Output Inverter:"), inverter_);
    add(QStringLiteral("Output Mode:"), outputMode_);
    add(QStringLiteral("Strobe Delay Mode:"), strobeDelayMode_);
    add(QStringLiteral("Strobe Delay Time:"), strobeDelay_, RangeText(maximum));
    add(QStringLiteral("Strobe Duration:"), strobeDuration_, RangeText(maximum));
    add(QStringLiteral("User Value:"), userValue_, QStringLiteral("[0,7]"));
    add(QStringLiteral("Counter Source:"), counterSource_);
    add(QStringLiteral("Counter Value:"), counterValue_,
        QStringLiteral("[1,%1]").arg(CameraIo::kMaxCounterValue));
    // The row counter has already moved past Counter Value, so row - 1 puts the button beside that
    // edit, in the column after the range text.
    grid->addWidget(reset_, row - 1, 3);
    add(QStringLiteral("PWM Source:"), pwmSource_);
    // The row counter now points one past the last control; stretching that empty row keeps the
    // controls together at the top.
    grid->setRowStretch(row, 1);

    // The line combo reacts to every index change, while the next two react only to a choice by
    // the user. OnLineSelect can therefore set direction and mode from the camera without running
    // their handlers halfway through its own reads.
    connect(line_, &QComboBox::currentIndexChanged, this, &CIoControlPage::OnLineSelect);
    connect(direction_, &QComboBox::activated, this, &CIoControlPage::OnDirectionChange);
    connect(outputMode_, &QComboBox::activated, this, &CIoControlPage::OnOutputModeChange);
    connect(reset_, &QPushButton::clicked, this, [this] { Write(0, CameraIo::ResetCounter, 0); });
}

int CIoControlPage::Line() const {
    return line_->currentIndex();
}

// Without a camera the maximum stays 0, so 0 is the only delay or duration that ReadEdit then
// accepts.
unsigned CIoControlPage::ExposureMaximum() const {
    unsigned lo = 0, hi = 0, def = 0;
    if (camera_)
        camera_->exposure().GetExposureRange(&lo, &hi, &def);
    return hi;
}

// The result of the call is dropped: a write the camera rejects does not make Apply return false,
// only refused input does.
void CIoControlPage::Write(int line, int command, int value) {
    if (camera_)
        camera_->trigger().IoControl(line, command, value, nullptr);
}

// A negative result leaves the edit's text as it was. The cast shows large values as unsigned, so
// a stored -1 appears as 4294967295 and not as a negative number.
void CIoControlPage::ShowIfRead(int command, QLineEdit* edit) {
    int value = 0;
    if (camera_ && camera_->trigger().IoControl(Line(), command, 0, &value) >= 0)
        edit->setText(QString::number(unsigned(value)));
}

void CIoControlPage::ShowIfRead(int command, QComboBox* combo) {
    ShowIfRead(command, Line(), combo);
}

// The value read becomes the index, so one outside the list is ignored: a 2 read for a combo with
// two entries keeps the present selection.
void CIoControlPage::ShowIfRead(int command, int line, QComboBox* combo) {
    int value = 0;
    if (camera_ && camera_->trigger().IoControl(line, command, 0, &value) >= 0 && value >= 0 &&
        value < combo->count())
        combo->setCurrentIndex(value);
}

int CIoControlPage::SupportedDirections(int line) const {
    int directions = 0;
    if (camera_)
        camera_->trigger().IoControl(line, CameraIo::SupportedDirections, 0, &directions);
    return directions;
}

// Settles the direction first and the output mode later, because EnableByDirection at the end
// needs both. It runs last so that the enabled state matches the values just read.
void CIoControlPage::OnLineSelect() {
    const int line = Line();
    const int directions = SupportedDirections(line);
    bool input = false;
    // Both bits set means the line can be switched, so the camera is asked for the present
    // direction and the combo is left open. With 1 the combo is locked on input, with 2 on output.
    if ((directions & 3) == 3) {
        direction_->setEnabled(true);
        ShowIfRead(CameraIo::GetDirection, direction_);
        input = direction_->currentIndex() == 0;
    } else {
        direction_->setCurrentIndex((directions & 1) ? 0 : 1);
        direction_->setEnabled(false);
        input = directions & 1;
    }
    format_->setText(lngx_string(line < 2 ? "ids_ioctrloc" : "ids_ioctrltt"));
    ShowIfRead(CameraIo::GetActivation, activation_);
    ShowIfRead(CameraIo::GetDebouncer, debouncer_);
    ShowIfRead(CameraIo::GetTriggerDelay, triggerDelay_);
    ShowIfRead(CameraIo::GetInverter, inverter_);
    // The mode is read here and not through ShowIfRead because its value is needed below. A failed
    // or out-of-range read counts as mode 0, which keeps the strobe and user value controls
    // disabled.
    int mode = 0;
    if (camera_ && camera_->trigger().IoControl(line, CameraIo::GetOutputMode, 0, &mode) >= 0 && mode >= 0 &&
        mode < outputMode_->count())
        outputMode_->setCurrentIndex(mode);
    else
        mode = 0;
    ShowIfRead(CameraIo::GetStrobeDelayMode, strobeDelayMode_);
    ShowIfRead(CameraIo::GetStrobeDelay, strobeDelay_);
    ShowIfRead(CameraIo::GetStrobeDuration, strobeDuration_);
    ShowIfRead(CameraIo::GetUserValue, userValue_);
    EnableByDirection(input, mode);
}

bool CIoControlPage::SelectedLineIsInput() const {
    const int line = Line();
    if (line < 2)
        return line == 0; // the isolated input and output have fixed directions
    return direction_->currentIndex() == 0;
}

void CIoControlPage::OnDirectionChange() {
    EnableByDirection(SelectedLineIsInput(), outputMode_->currentIndex());
}

// Input or output is worked out again from the line and the direction combo, so a mode change
// needs no stored direction.
void CIoControlPage::OnOutputModeChange() {
    EnableByDirection(SelectedLineIsInput(), outputMode_->currentIndex());
}

// Modes 2 and 3 are positions in the output mode combo. An output in mode 2 opens the three strobe
// controls, one in mode 3 the user value, and an input closes all of these and opens activation,
// debouncer and trigger delay.
void CIoControlPage::EnableByDirection(bool input, int outputMode) {
    for (QWidget* w : {static_cast<QWidget*>(activation_), static_cast<QWidget*>(debouncer_),
                       static_cast<QWidget*>(triggerDelay_)})
        w->setEnabled(input);
    inverter_->setEnabled(!input);
    outputMode_->setEnabled(!input);
    const bool strobe = !input && outputMode == 2;
    strobeDelayMode_->setEnabled(strobe);
    strobeDelay_->setEnabled(strobe);
    strobeDuration_->setEnabled(strobe);
    userValue_->setEnabled(!input && outputMode == 3);
}

// An empty edit counts as success but leaves the value untouched, so callers must test the filled
// flag before using it. Both bounds are inclusive: for the counter value, whose lower bound is 1,
// a typed 0 is refused as out of range.
bool CIoControlPage::ReadEdit(QLineEdit* edit, unsigned lo, unsigned hi, unsigned* value, bool* filled) {
    std::uint32_t number = 0;
    switch (ReadTypedUnsigned(edit->text(), 10, &number)) {
    case TypedField::Empty:
        *filled = false;
        return true;
    case TypedField::NotANumber:
        edit->setFocus();
        ShowCameraNotice(this, QMessageBox::Information, lngx_string("ids_inputv"));
        return false;
    case TypedField::Number:
        break;
    }
    if (number < lo || number > hi) {
        edit->setFocus();
        ShowCameraNotice(this, QMessageBox::Information, lngx_string("ids_outofrange"));
        return false;
    }
    *filled = true;
    *value = number;
    return true;
}

// Only the fields of the line's present direction are checked, so unusable text in a disabled edit
// of the other direction does not block the page. Each write follows its own check at once, and a
// return in the middle keeps the earlier writes.
bool CIoControlPage::Apply() {
    const unsigned maximum = ExposureMaximum();
    const int line = Line();
    const int directions = SupportedDirections(line);
    bool input = false;
    // A direction is written only to a line that supports both; for a fixed line it follows from
    // the supported bits.
    if ((directions & 3) == 3) {
        Write(line, CameraIo::SetDirection, direction_->currentIndex() != 0 ? 1 : 0);
        input = direction_->currentIndex() == 0;
    } else {
        input = !(directions & 2);
    }
    unsigned value = 0;
    bool filled = false;
    if (input) {
        Write(line, CameraIo::SetActivation, activation_->currentIndex() != 0 ? 1 : 0);
        if (!ReadEdit(debouncer_, 0, CameraIo::kMaxDebouncerUs, &value, &filled))
            return false;
        if (filled)
            Write(line, CameraIo::SetDebouncer, int(value));
        if (!ReadEdit(triggerDelay_, 0, maximum, &value, &filled))
            return false;
        if (filled)
            Write(0, CameraIo::SetTriggerDelay, int(value));
    } else {
        Write(line, CameraIo::SetInverter, inverter_->currentIndex());
        const int mode = outputMode_->currentIndex();
        Write(line, CameraIo::SetOutputMode, mode);
        // Strobe values are checked and sent only in mode 2 and the user value only in mode 3. In
        // other modes the camera keeps what it had for them.
        if (mode == 2) {
            if (!ReadEdit(strobeDuration_, 0, maximum, &value, &filled))
                return false;
            if (filled)
                Write(0, CameraIo::SetStrobeDuration, int(value));
            if (!ReadEdit(strobeDelay_, 0, maximum, &value, &filled))
                return false;
            if (filled)
                Write(0, CameraIo::SetStrobeDelay, int(value));
            Write(0, CameraIo::SetStrobeDelayMode, strobeDelayMode_->currentIndex() != 0 ? 1 : 0);
        } else if (mode == 3) {
            if (!ReadEdit(userValue_, 0, 9, &value, &filled))
                return false;
            if (filled)
                Write(0, CameraIo::SetUserValue, int(value));
        }
    }
    // The counter value is handled outside the direction branches, so a wrong entry here is
    // refused for inputs and outputs alike.
    if (!ReadEdit(counterValue_, 1, CameraIo::kMaxCounterValue, &value, &filled))
        return false;
    if (filled)
        Write(0, CameraIo::SetCounterValue, int(value));
    Write(line, CameraIo::SetPwmSource, pwmSource_->currentIndex());
    Write(line, CameraIo::SetCounterSource, counterSource_->currentIndex());
    return true;
}
