/*
 * A line edit and two arrow buttons work on one number that exists only as the edit's text. Step
 * and Read parse that text afresh each time, so typed, stepped and set values are treated alike.
 * Only Read reports a bad entry to the user.
 */
#include "camera/ui/integer_entry.h"

#include "controls/ui/option_page.h"
#include "sdk/lngx/lngx.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

IntegerEntry::IntegerEntry(const QString& editId, const QString& spinId, long long minimum, long long maximum,
                           int maxChars, QWidget* parent)
    : QWidget(parent), edit_(new QLineEdit(this)), spin_(new QWidget(this)), minimum_(minimum),
      maximum_(maximum) {
    edit_->setObjectName(editId);
    if (maxChars > 0)
        edit_->setMaxLength(maxChars);
    spin_->setObjectName(spinId);
    auto* buttons = new QVBoxLayout(spin_);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    for (const int direction : {1, -1}) {
        auto* button = new QToolButton(spin_);
        button->setArrowType(direction > 0 ? Qt::UpArrow : Qt::DownArrow);
        button->setAccessibleName(direction > 0 ? QStringLiteral("Up") : QStringLiteral("Down"));
        button->setAutoRepeat(true);
        // The buttons take no focus, so the cursor stays in the edit while the user clicks.
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedHeight(11);
        buttons->addWidget(button);
        connect(button, &QToolButton::clicked, this, [this, direction] { Step(direction); });
    }
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    row->addWidget(edit_, 1);
    row->addWidget(spin_);
    setFocusProxy(edit_);
    // textChanged also fires for SetValue and Step, so changed() does not tell typing from a
    // program's change.
    connect(edit_, &QLineEdit::textChanged, this, &IntegerEntry::changed);
}

void IntegerEntry::SetValue(long long value) {
    edit_->setText(QString::number(value));
}

void IntegerEntry::Step(int direction) {
    bool ok = false;
    const long long now = edit_->text().trimmed().toLongLong(&ok);
    // A text that is no number restarts at the minimum. Anything else is stepped and then limited:
    // 250 stepped up in a range of 0 to 100 becomes 100.
    SetValue(std::clamp(ok ? now + direction : minimum_, minimum_, maximum_));
}

std::optional<long long> IntegerEntry::Read() const {
    bool ok = false;
    const long long value = edit_->text().trimmed().toLongLong(&ok);
    // A negative number is reported as invalid before the range is looked at. In a range of 1 to
    // 10, -3 gets the first message and 11 the second.
    const char* problem = !ok || value < 0                       ? "ids_integerinvalid"
                          : value < minimum_ || value > maximum_ ? "ids_outofrange"
                                                                 : nullptr;
    if (!problem)
        return value;
    ShowPreferenceMessage(edit_, lngx_string(problem));
    edit_->setFocus();
    edit_->selectAll();
    return std::nullopt;
}
