/*
 * Small widgets and helpers that add one behaviour each to a stock Qt control: line edits that
 * report Return or the loss of focus, a list that copies its selected rows, a repeating button,
 * and functions that measure or enable controls through the current style. The key handlers share
 * a pattern: they accept the keys they use and pass the rest to the base class.
 */
#include "controls/ui/small_controls.h"

#include "controls/name_text.h"
#include "platform/clipboard_text.h"
#include "platform/messages.h"
#include "platform/win32_math.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

namespace {

bool IsReturn(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

} // namespace

CMFCEditWithReturn::CMFCEditWithReturn(QWidget* parent) : QLineEdit(parent) {}

void CMFCEditWithReturn::keyPressEvent(QKeyEvent* event) {
    if (IsReturn(event)) {
        // Holding the key down sends the message once; the repeats are still swallowed below.
        if (!event->isAutoRepeat())
            emit returnMessage();
        event->accept(); // the dialog's default button stays untouched
        return;
    }
    QLineEdit::keyPressEvent(event);
}

CFocusEdit::CFocusEdit(QWidget* parent) : QLineEdit(parent) {}

// Return and loss of focus both come here, so pressing Return and then leaving the field reports
// twice. The signal goes out first, then the message to the parent, if there is one.
void CFocusEdit::Report() {
    emit editFinished();
    if (parentWidget())
        PostScopeMessage(parentWidget(), kFocusEditMessage);
}

void CFocusEdit::keyPressEvent(QKeyEvent* event) {
    if (IsReturn(event)) {
        Report();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CFocusEdit::focusOutEvent(QFocusEvent* event) {
    // The base class finishes its own focus handling first, so receivers of the report find the
    // line edit already settled.
    QLineEdit::focusOutEvent(event);
    Report();
}

CListCtrlCy::CListCtrlCy(QWidget* parent) : QTreeWidget(parent) {
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
}

QString CListCtrlCy::SelectedRowsText() const {
    std::vector<QStringList> rows;
    // Walking the rows from the top gives the copy the order on screen, not the order in which
    // rows were selected.
    for (int i = 0; i < topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = topLevelItem(i);
        if (!item->isSelected())
            continue;
        QStringList cells;
        for (int c = 0; c < columnCount(); ++c)
            cells.append(item->text(c));
        rows.push_back(cells);
    }
    return rows.empty() ? QString() : RowsClipboardText(rows, columnCount());
}

bool CListCtrlCy::CopySelectedRows() {
    const QString text = SelectedRowsText();
    // With nothing selected the clipboard keeps its content.
    if (text.isEmpty())
        return false;
    CopyTextToClipboard(text);
    return true;
}

void CListCtrlCy::keyPressEvent(QKeyEvent* event) {
    // The modifier is tested as a bit, so Ctrl+Shift+C copies too. The key is used up even when no
    // row is selected.
    if (event->key() == Qt::Key_C && (event->modifiers() & Qt::ControlModifier)) {
        CopySelectedRows();
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

CRepeatButton::CRepeatButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    setAutoRepeat(true);
    // Qt's keyboard repeat rate stands in for the desktop's keyboard speed.
    setAutoRepeatInterval(RepeatPeriodMs(-1));
}

// Without a widget there is no style to ask, and 13 by 13 pixels is the fallback.
QSize GetThemedCheckBoxSize(const QWidget* widget) {
    const QStyle* style = widget ? widget->style() : nullptr;
    if (!style)
        return {13, 13};
    return {style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, widget),
            style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, widget)};
}

QSize GetThemedRadioSize(const QWidget* widget) {
    const QStyle* style = widget ? widget->style() : nullptr;
    if (!style)
        return {13, 13};
    return {style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, widget),
            style->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, nullptr, widget)};
}

bool EnableWindowThemed(QWidget* window, bool enable) {
    if (!window)
        return false;
    // Read before the change, since the result tells whether the window was disabled until now,
    // not whether the call worked.
    const bool wasDisabled = !window->isEnabled();
    window->setEnabled(enable);
    window->repaint();
    return wasDisabled;
}

void FitCheckBoxToText(QAbstractButton* button) {
    if (!button)
        return;
    const QSize glyph =
        qobject_cast<QRadioButton*>(button) ? GetThemedRadioSize(button) : GetThemedCheckBoxSize(button);
    const int spacing = button->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, button);
    // Only the first 127 characters count towards the width.
    const int text = button->fontMetrics().horizontalAdvance(button->text().left(127));
    // The margin of 4 pixels at 96 DPI grows with the screen, to 6 at 144 DPI. With a 13 pixel
    // glyph, a spacing of 6 and a text of 80, the width there is 105.
    const int width = glyph.width() + spacing + text + MulDiv(4, button->logicalDpiX(), 96);
    button->resize(width, button->height());
}
