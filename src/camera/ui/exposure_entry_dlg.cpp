/*
 * Five entry dialogs, four for an exposure time in different notations and one for a gain. Each
 * constructor places its fields, translates the dialog and then writes the allowed range; where
 * there are arrows, they and the field follow each other. On OK, accept() parses the text again
 * and either refuses it, which leaves the dialog open, or passes the value to Accept(), which
 * stores it for result() and closes.
 */
#include "camera/ui/exposure_entry_dlg.h"

#include "camera/decimal_field.h"
#include "camera/exposure_entry.h"
#include "camera/exposure_scale.h"
#include "camera/ui/dialog_controls.h"
#include "sdk/lngx/lngx.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>

namespace {

constexpr int kEditHeight = 22;
constexpr int kSingleFieldHeight = 104;

// Takes both bounds in microseconds, which is why whole-millisecond bounds go through
// WholeMillisecondsText instead.
QString OutOfRangeText(std::uint32_t minimum, std::uint32_t maximum) {
    return lngx_string("ids_exptimeoutofrange")
        .arg(FormatExposureCompact(minimum), FormatExposureCompact(maximum));
}

// A whole-millisecond bound as the other entries write theirs; one past what microseconds in 32 bits
// hold stays in milliseconds.
QString WholeMillisecondsText(std::uint32_t ms) {
    // The product is formed in 64 bits so that it cannot wrap. 4294967 ms gives 4294967000 us and
    // still fits in 32 bits; 4294968 ms does not and is written as "4294968ms".
    const std::uint64_t us = std::uint64_t(ms) * 1000;
    return us <= 0xFFFFFFFFull ? FormatExposureCompact(std::uint32_t(us))
                               : QString::number(ms) + QStringLiteral("ms");
}

// Arrows and field keep the same whole number: each follows the other.
void KeepInStep(QScrollBar* arrows, QLineEdit* field) {
    // setText() does not emit textEdited, so a move of the arrows does not come back here through
    // the field.
    QObject::connect(arrows, &QScrollBar::valueChanged, field,
                     [field](int value) { field->setText(QString::number(value)); });
    // Only typing by the user arrives here. Text that is no number, or one outside the arrows'
    // range, leaves the arrows where they are; the text itself stays for accept() to judge.
    QObject::connect(field, &QLineEdit::textEdited, arrows, [arrows](const QString& text) {
        const UnsignedField number = ParseUnsignedField(text, 0x7FFFFFFF);
        if (number.valid && int(number.value) >= arrows->minimum() &&
            int(number.value) <= arrows->maximum()) {
            // Without the blocker the arrows would write the number back into the field and move
            // the cursor while the user types.
            const QSignalBlocker quiet(arrows);
            arrows->setValue(int(number.value));
        }
    });
}

// Up-down positions are signed 32-bit numbers.
int Position(std::uint32_t value) {
    // Larger values stop at the top: 3000000000 becomes 2147483647. This limits the arrows only,
    // not what can be typed.
    return int(std::min<std::uint32_t>(value, 0x7FFFFFFF));
}

} // namespace

// ---- milliseconds with three decimals ----

CExposureTimeDlg::CExposureTimeDlg(std::uint32_t minimum, std::uint32_t maximum, std::uint32_t current,
                                   QWidget* parent)
    : CRangeEntryDlg(135, "IDD_EXPOSURETIME", kSingleFieldHeight, minimum, maximum, current, parent) {
    QLineEdit* field = AddField(1039, {12, 36, 120, kEditHeight});
    arrows_ = AddArrows(1149, field, Position(minimum), Position(maximum), Position(current));
    // The range line and the field are written after the translation, so it cannot replace their
    // texts.
    Translate();
    rangeLine()->setText(
        RangeLine(QStringLiteral("[%1, %2] ms").arg(MillisecondsText(minimum), MillisecondsText(maximum))));
    field->setText(MillisecondsText(current));
    // One step of the arrows is one microsecond; the arrows never write 0.
    connect(arrows_, &QScrollBar::valueChanged, field, [field](int position) {
        // With a minimum of 0 the arrows can reach 0; the field then keeps its last text.
        if (position != 0)
            field->setText(MillisecondsText(std::uint32_t(position)));
    });
    connect(field, &QLineEdit::textEdited, this, [this](const QString& text) {
        const ExposureEntry entry = ParseMilliseconds(text, minimum_, maximum_);
        if (entry.result == EntryResult::Accepted) {
            // The blocker keeps the arrows from reformatting a half-typed number to three
            // decimals.
            const QSignalBlocker quiet(arrows_);
            arrows_->setValue(Position(entry.us));
        }
    });
}

// Parses the field and not the arrows, whose position is capped at 2147483647, so a longer
// exposure keeps its exact value. Each refusal puts the focus back in the field.
void CExposureTimeDlg::accept() {
    const ExposureEntry entry = ParseMilliseconds(edit()->text(), minimum_, maximum_);
    switch (entry.result) {
    case EntryResult::Empty:
        return Refuse(lngx_string("ids_exptimeempty"), edit());
    case EntryResult::Invalid:
        return Refuse(lngx_string("ids_exptimeinvalid"), edit());
    case EntryResult::OutOfRange:
        return Refuse(OutOfRangeText(minimum_, maximum_), edit());
    case EntryResult::Accepted:
        Accept(entry.us);
    }
}

// ---- minutes, seconds, milliseconds, microseconds ----

CExposureTimeMinDlg::CExposureTimeMinDlg(std::uint32_t minimum, std::uint32_t maximum, std::uint32_t current,
                                         QWidget* parent)
    : CRangeEntryDlg(1378, "IDD_EXPOSURETIME", kSingleFieldHeight + 20, minimum, maximum, current, parent) {
    // One column of the dialog: the ids of its field and arrows, the most characters it takes, the
    // highest arrow position and the unit shown above it.
    struct FieldPlace {
        int editId, arrowsId, maxLength, upper;
        const char* unit;
    };
    const ExposureClockFields now = SplitExposureClock(current);
    // The order is minutes, seconds, milliseconds, microseconds, and accept() relies on it. Only
    // the minutes' upper end depends on the maximum. Id 1039 is the milliseconds field here, so
    // edit() returns that one.
    const std::array<FieldPlace, 4> places = {{{1433, 1430, 6, int(ClockMinutesLimit(maximum)), "m"},
                                               {1434, 1431, 6, 59, "s"},
                                               {1039, 1149, 6, 999, "ms"},
                                               {1435, 1154, 3, 999, "us"}}};
    const std::array<std::uint32_t, 4> values = {now.minutes, now.seconds, now.milliseconds,
                                                 now.microseconds};
    for (std::size_t i = 0; i < places.size(); ++i) {
        // Columns start at 12, 76, 140 and 204. A field of 40 and its arrows of 16 leave a gap of
        // 8, and the last pair ends at 260, inside the dialog's width of 280.
        const int x = 12 + int(i) * 64;
        auto* unit = new QLabel(QString::fromLatin1(places[i].unit), this);
        unit->setGeometry(x, 32, 40, 18);
        // The Latin text "us" in the table is only a placeholder for the translated unit.
        if (i == 3)
            unit->setText(lngx_string("ids_us"));
        QLineEdit* field = AddField(places[i].editId, {x, 52, 40, kEditHeight});
        field->setMaxLength(places[i].maxLength);
        field->setText(QString::number(values[i]));
        // AddArrows sets the position before KeepInStep connects the two, so the starting position
        // does not rewrite the field.
        KeepInStep(AddArrows(places[i].arrowsId, field, 0, places[i].upper, int(values[i])), field);
        fields_[i] = field;
    }
    Translate();
    rangeLine()->setText(RangeLine(
        QStringLiteral("[%1, %2]").arg(FormatExposureCompact(minimum), FormatExposureCompact(maximum))));
}

// The four texts are judged together, as the bounds apply to the whole time and not to one field.
// An invalid entry reports its index, which picks the field to focus. An empty or out-of-range one
// belongs to no single field, so the focus stays where it is.
void CExposureTimeMinDlg::accept() {
    const ClockEntry entry = ParseExposureClock(
        {fields_[0]->text(), fields_[1]->text(), fields_[2]->text(), fields_[3]->text()}, minimum_, maximum_);
    switch (entry.result) {
    case EntryResult::Invalid:
        return Refuse(lngx_string("ids_exptimeinvalid"), fields_[std::size_t(entry.invalidField)]);
    case EntryResult::Empty:
    case EntryResult::OutOfRange:
        return Refuse(OutOfRangeText(minimum_, maximum_));
    case EntryResult::Accepted:
        Accept(entry.us);
    }
}

// ---- whole milliseconds ----

CExposureTimeFbsNxpDlg::CExposureTimeFbsNxpDlg(std::uint32_t minimum, std::uint32_t maximum,
                                               std::uint32_t current, QWidget* parent)
    : CRangeEntryDlg(1374, "IDD_EXPOSURETIME", kSingleFieldHeight, minimum, maximum, current, parent) {
    // Field, arrows and bounds all count whole milliseconds here, so one arrow step is one
    // millisecond and KeepInStep can copy the number unchanged.
    QLineEdit* field = AddField(1039, {12, 36, 120, kEditHeight});
    field->setText(QString::number(current));
    arrows_ = AddArrows(1149, field, Position(minimum), Position(maximum), Position(current));
    KeepInStep(arrows_, field);
    Translate();
    rangeLine()->setText(RangeLine(QStringLiteral("[%1, %2] ms").arg(minimum).arg(maximum)));
}

void CExposureTimeFbsNxpDlg::accept() {
    // The arrows hold the field's number; a field that is no number leaves them where they were.
    const UnsignedField typed = ParseUnsignedField(edit()->text(), 0xFFFFFFFFull);
    const std::uint32_t value = typed.valid ? std::uint32_t(typed.value) : std::uint32_t(arrows_->value());
    const ExposureEntry entry = CheckWholeMilliseconds(value, minimum_, maximum_);
    // One message covers every refusal, with the bounds turned from milliseconds into the text the
    // other dialogs use.
    if (entry.result != EntryResult::Accepted)
        return Refuse(lngx_string("ids_exptimeoutofrange")
                          .arg(WholeMillisecondsText(minimum_), WholeMillisecondsText(maximum_)));
    Accept(entry.us);
}

// ---- milliseconds without trailing zeros ----

CExposureTimeSamDlg::CExposureTimeSamDlg(std::uint32_t minimum, std::uint32_t maximum, std::uint32_t current,
                                         QWidget* parent)
    : CRangeEntryDlg(1648, "IDD_EXPOSURETIME", kSingleFieldHeight, minimum, maximum, current, parent) {
    // There are no arrows in this dialog; the field is 136 wide, as much as a field of 120 and its
    // arrows of 16 take elsewhere.
    QLineEdit* field = AddField(1039, {12, 36, 136, kEditHeight});
    field->setText(CompactMillisecondsText(current));
    Translate();
    rangeLine()->setText(
        RangeLine(QStringLiteral("[%1, %2] ms")
                      .arg(CompactMillisecondsText(minimum), CompactMillisecondsText(maximum))));
}

// Uses the same parser as CExposureTimeDlg, but its refusals name no field, so the focus is left
// alone.
void CExposureTimeSamDlg::accept() {
    const ExposureEntry entry = ParseMilliseconds(edit()->text(), minimum_, maximum_);
    switch (entry.result) {
    case EntryResult::Empty:
        return Refuse(lngx_string("ids_exptimeempty"));
    case EntryResult::Invalid:
        return Refuse(lngx_string("ids_exptimeinvalid"));
    case EntryResult::OutOfRange:
        return Refuse(OutOfRangeText(minimum_, maximum_));
    case EntryResult::Accepted:
        Accept(entry.us);
    }
}

// ---- gain ----

CGainDlg::CGainDlg(std::uint16_t minimum, std::uint16_t maximum, std::uint16_t current, QWidget* parent)
    : CRangeEntryDlg(1694, "IDD_GAIN", kSingleFieldHeight, minimum, maximum, current, parent) {
    QLineEdit* field = AddField(1039, {12, 36, 120, kEditHeight});
    field->setText(QString::number(current));
    // The bounds are 16-bit and always fit the arrows' int range, so they need no Position().
    arrows_ = AddArrows(1149, field, minimum, maximum, current);
    KeepInStep(arrows_, field);
    Translate();
    rangeLine()->setText(RangeLine(QStringLiteral("[%1, %2]").arg(minimum).arg(maximum)));
}

// An empty field gets the out-of-range message, and only text that cannot be read as a gain gets
// the other one. Either way the field takes the focus.
void CGainDlg::accept() {
    const GainEntry entry = ParseGain(edit()->text(), minimum_, maximum_);
    switch (entry.result) {
    case EntryResult::Invalid:
        return Refuse(lngx_string("ids_inputv"), edit());
    case EntryResult::Empty:
    case EntryResult::OutOfRange:
        return Refuse(lngx_string("ids_outofrange"), edit());
    case EntryResult::Accepted:
        Accept(entry.gain);
    }
}
