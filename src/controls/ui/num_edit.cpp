/*
 * The edit's text is the only store of the value: reading parses it and setting formats it. A
 * typing key is first applied by the base class, then the whole text is checked, and the value
 * read beforehand is put back if the result is unusable. The spin control holds no number, step or
 * range of its own and forwards to its buddy, doing nothing or returning zero without one.
 */
#include "controls/ui/num_edit.h"

#include <QKeyEvent>
#include <QMessageBox>
#include <QToolButton>
#include <QVBoxLayout>

CNumEdit::CNumEdit(QWidget* parent) : QLineEdit(parent) {}

void CNumEdit::GetRange(float& minimum, float& maximum) const {
    minimum = range_.minimum;
    maximum = range_.maximum;
}

void CNumEdit::SetRange(float minimum, float maximum) {
    range_ = {minimum, maximum};
}

void CNumEdit::StepBy(int steps) {
    SetValue(StepValue(GetValue(), steps, step_, range_));
}

NumberCheck CNumEdit::CheckString(const QString& text) {
    const NumberCheck code = CheckNumberText(text, range_);
    if (showErrors_)
        ShowError(code);
    return code;
}

void CNumEdit::ShowError(NumberCheck code) {
    const QString message = NumberCheckMessage(code);
    if (message.isEmpty())
        return;
    if (errorHook_)
        errorHook_(message);
    else
        QMessageBox::critical(this, QString(), message);
}

bool CNumEdit::SetValue(float value) {
    if (value < range_.minimum || value > range_.maximum)
        return false;
    // The decimals only grow: 0.25 raises them from 0 to 2, and a later 3 is still formatted with
    // two.
    decimals_ = DecimalsFor(value, decimals_);
    setText(FormatNumber(value, decimals_));
    return true;
}

// A number outside the range is returned as it stands; a lone sign or an empty text gives the
// minimum.
float CNumEdit::GetValue() const {
    float value = 0;
    const NumberCheck code = CheckNumberText(text(), range_, &value);
    return code == NumberCheck::InRange || code == NumberCheck::OutOfRange ? value : range_.minimum;
}

void CNumEdit::keyPressEvent(QKeyEvent* event) {
    // Only keys that type (or delete) are checked; movement and shortcuts pass untouched.
    const bool types =
        !event->text().isEmpty() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    // Ctrl+Backspace is checked as well, since the modifiers rule out typing keys alone.
    const bool deletes = event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete;
    if (event->text() == u" ")
        return; // a space is swallowed
    if (!types && !deletes) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Must be read before the base class changes the text, or there would be nothing to go back
    // to.
    const float before = GetValue();
    QLineEdit::keyPressEvent(event);
    switch (CheckText()) {
    case NumberCheck::InRange:
        // The typed text is left as it is; only the decimals for later formatting follow it.
        decimals_ = DecimalsFor(GetValue(), decimals_);
        return;
    case NumberCheck::OutOfRange:
    case NumberCheck::NotANumber:
        // With a range of 0 to 100, typing 0 after 50 makes 500, so 50 comes back. Deleting the
        // last digit also restores the number, selected so that the next key replaces it.
        SetValue(before);
        selectAll();
        return;
    // The sign stays, or a negative number could never be started from the keyboard.
    case NumberCheck::SignOnly:
        return;
    }
}

CNumSpinCtrl::CNumSpinCtrl(QWidget* parent) : QWidget(parent), up_(new QToolButton), down_(new QToolButton) {
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {up_, down_}) {
        // A held button repeats its clicks and so keeps stepping; without a focus policy it leaves
        // the focus in the edit.
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(up_);
    layout->addWidget(down_);
    connect(up_, &QToolButton::clicked, this, [this] { Step(1); });
    connect(down_, &QToolButton::clicked, this, [this] { Step(-1); });
}

void CNumSpinCtrl::SetDelta(float step) {
    if (buddy_)
        buddy_->SetDelta(step);
}

float CNumSpinCtrl::GetDelta() const {
    return buddy_ ? buddy_->GetDelta() : 0.0f;
}

void CNumSpinCtrl::SetBuddy(CNumEdit* buddy) {
    buddy_ = buddy;
    if (buddy_)
        buddy_->SetValue(0);
}

// Without a buddy both arguments keep what the caller put in them.
void CNumSpinCtrl::GetRange(float& minimum, float& maximum) const {
    if (buddy_)
        buddy_->GetRange(minimum, maximum);
}

void CNumSpinCtrl::SetRange(float minimum, float maximum) {
    if (buddy_)
        buddy_->SetRange(minimum, maximum);
}

float CNumSpinCtrl::GetPos() const {
    return buddy_ ? buddy_->GetValue() : 0.0f;
}

void CNumSpinCtrl::SetPos(float value) {
    if (buddy_)
        buddy_->SetValue(value);
}

void CNumSpinCtrl::Step(int direction) {
    // The buttons have no position of their own to run out of: every click steps the buddy.
    if (buddy_)
        buddy_->StepBy(direction);
}
