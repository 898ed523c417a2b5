/*
 * Draws and edits the value cells of a property grid, choosing by the cell kind stored in the
 * model. For an editable kind the view calls createEditor, then setEditorData; a choice in a list,
 * colour or font editor emits commitData, which brings the view to setModelData, and then
 * closeEditor. Cells with a "..." button have no editor: paint draws the button and editorEvent
 * passes the click to the grid. SampleListDelegate draws the drop-down entries of line style and
 * arrow lists.
 */
#include "measure/panes/properties/ui/property_delegate.h"

#include "controls/ui/color_button.h"
#include "measure/panes/properties/line_samples.h"
#include "measure/panes/properties/ui/property_grid.h"
#include "sdk/lngx/lngx.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontDialog>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTimer>

#include <climits>

namespace {

// An index without the Cell role reads as 0 and so counts as the kind with that number.
GridCell CellOf(const QModelIndex& index) {
    return GridCell(index.data(GridRole::Cell).toInt());
}

constexpr int kSpinLimit = 1000000000;

} // namespace

// The grid is both the parent, which deletes the delegate, and the receiver of button presses.
PropertyDelegate::PropertyDelegate(PropertyGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

QWidget* PropertyDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
    switch (CellOf(index)) {
    case GridCell::Integer: {
        auto* spin = new QSpinBox(parent);
        // Any number may be typed; the object's range is enforced when the edit is applied.
        spin->setRange(-kSpinLimit, kSpinLimit);
        spin->setAccessibleName(index.siblingAtColumn(0).data().toString());
        return spin;
    }
    case GridCell::LineStyle:
    case GridCell::Arrow:
    case GridCell::List:
    case GridCell::Segment: {
        auto* combo = new QComboBox(parent);
        combo->addItems(index.data(GridRole::Options).toStringList());
        combo->setAccessibleName(index.siblingAtColumn(0).data().toString());
        combo->setMaxVisibleItems(20);
        // These lists show drawn samples in place of their texts. The sample delegate belongs to
        // the combo box and goes with it when the editor closes.
        if (CellOf(index) == GridCell::LineStyle || CellOf(index) == GridCell::Arrow)
            combo->setItemDelegate(new SampleListDelegate(CellOf(index) == GridCell::Arrow,
                                                          index.data(GridRole::ArrowStyle).toInt(), combo));
        // createEditor is const but the signals aren't, hence the cast, here and in the other
        // editors.
        auto* self = const_cast<PropertyDelegate*>(this);
        // activated comes only from a choice by the user, so the setCurrentIndex call in
        // setEditorData doesn't commit and close the editor at once. The commit has to come before
        // the close, while the editor can still be read.
        connect(combo, &QComboBox::activated, combo, [self, combo] {
            emit self->commitData(combo);
            emit self->closeEditor(combo);
        });
        return combo;
    }
    case GridCell::Colour: {
        // The shared colour button with its grid: the automatic choice, the palette and "Other...".
        auto* button = new CColorButton(ColourOf(index.data(GridRole::AutomaticColour).toUInt()), 10, parent);
        button->SetColor(ColourOf(index.data(GridRole::Colour).toUInt()));
        button->setAccessibleName(index.siblingAtColumn(0).data().toString());
        auto* self = const_cast<PropertyDelegate*>(this);
        // An invalid colour means the automatic choice and is kept as -1. The "choice" property
        // carries the result to setModelData; it doesn't exist until a colour is chosen.
        connect(button, &CColorButton::colorChosen, button, [self, button](const QColor& colour) {
            button->setProperty("choice", colour.isValid() ? int(ColorrefOf(colour)) : -1);
            emit self->commitData(button);
            emit self->closeEditor(button);
        });
        // The popup waits for the next turn of the event loop, because the view places and shows
        // the editor only after this method returns. With the button as context, the call is
        // dropped if the button is deleted first.
        QTimer::singleShot(0, button, [button] { button->ShowPopup(); });
        return button;
    }
    case GridCell::Font: {
        auto* button = new QPushButton(index.data().toString(), parent);
        button->setAccessibleName(index.siblingAtColumn(0).data().toString());
        auto* self = const_cast<PropertyDelegate*>(this);
        // Read now and captured by value, since a QModelIndex shouldn't be kept for use after the
        // call.
        const QFont current = index.data(GridRole::Value).value<QFont>();
        connect(button, &QPushButton::clicked, button, [self, button, current] {
            bool ok = false;
            const QFont f =
                QFontDialog::getFont(&ok, current, button->window(), QString(), QFontDialog::ScalableFonts);
            if (ok)
                button->setProperty("font", f);
            emit self->commitData(button);
            emit self->closeEditor(button);
        });
        return button;
    }
    // Without an editor the view opens nothing; the button cells are handled in editorEvent.
    default:
        return nullptr;
    }
    Q_UNUSED(option);
}

// Colour and font editors need nothing here, as createEditor already gave them their present
// value. For the lists Value is the entry's position, so 2 selects the third entry.
void PropertyDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    switch (CellOf(index)) {
    case GridCell::Integer:
        static_cast<QSpinBox*>(editor)->setValue(index.data(GridRole::Value).toInt());
        break;
    case GridCell::LineStyle:
    case GridCell::Arrow:
    case GridCell::List:
    case GridCell::Segment:
        static_cast<QComboBox*>(editor)->setCurrentIndex(index.data(GridRole::Value).toInt());
        break;
    default:
        break;
    }
}

void PropertyDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                    const QModelIndex& index) const {
    switch (CellOf(index)) {
    case GridCell::Integer: {
        auto* spin = static_cast<QSpinBox*>(editor);
        // Takes over text that was typed but not yet turned into a value; otherwise value() could
        // return the old number.
        spin->interpretText();
        model->setData(index, spin->value(), GridRole::Value);
        break;
    }
    case GridCell::LineStyle:
    case GridCell::Arrow:
    case GridCell::List:
    case GridCell::Segment:
        model->setData(index, static_cast<QComboBox*>(editor)->currentIndex(), GridRole::Value);
        break;
    case GridCell::Colour:
        // Without a choice the model keeps its colour. A chosen -1 is a valid property and is
        // written.
        if (const QVariant choice = editor->property("choice"); choice.isValid())
            model->setData(index, choice.toInt(), GridRole::Value);
        break;
    case GridCell::Font:
        if (const QVariant f = editor->property("font"); f.isValid())
            model->setData(index, f, GridRole::Value);
        break;
    default:
        break;
    }
}

void PropertyDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    const GridCell cell = CellOf(index);
    // Column 0 holds the caption and is painted as usual even in rows of these kinds. The sample
    // takes the whole cell, with the same colours whether or not the row is selected.
    if (index.column() == 1 && (cell == GridCell::LineStyle || cell == GridCell::Arrow)) {
        const QColor background = option.palette.color(QPalette::Base);
        const QColor line = option.palette.color(QPalette::Text);
        const int v = index.data(GridRole::Value).toInt();
        if (cell == GridCell::LineStyle)
            DrawLineStyleSample(*painter, option.rect, v, line, background);
        else
            DrawArrowSample(*painter, option.rect,
                            ArrowEndOfOption(index.data(GridRole::ArrowStyle).toInt(), v), line, background);
        return;
    }
    if (index.column() == 1 && (cell == GridCell::EditButton || cell == GridCell::NameButton)) {
        QStyleOptionViewItem text = option;
        // Ends the text one pixel before the button, so that a long value doesn't run under it.
        text.rect.setRight(ButtonRect(option.rect).left() - 1);
        QStyledItemDelegate::paint(painter, text, index);
        QStyleOptionButton button;
        button.rect = ButtonRect(option.rect);
        button.text = QStringLiteral("...");
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        // The option can come without a widget; the application's style then draws the button.
        const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_PushButton, &button, painter, option.widget);
        return;
    }
    QStyledItemDelegate::paint(painter, option, index);
}

// A square at the right end, as high as the cell. QRect::right() is left + width - 1, hence the +
// 1: a cell from x = 100 that is 80 wide and 22 high has right() 179, and its button covers 158 to
// 179. paint and editorEvent both use this, so the drawn button and the clickable area agree.
QRect PropertyDelegate::ButtonRect(const QRect& cell) {
    const int side = cell.height();
    return QRect(cell.right() - side + 1, cell.top(), side, side);
}

// Returns true only for an event that pressed the button; for others on these cells false lets the
// view go on with its own handling.
bool PropertyDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                   const QStyleOptionViewItem& option, const QModelIndex& index) {
    const GridCell cell = CellOf(index);
    if (index.column() == 1 && (cell == GridCell::EditButton || cell == GridCell::NameButton)) {
        // The button at the cell's right, or a double click anywhere on the value.
        bool press = false;
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            press = mouse->button() == Qt::LeftButton &&
                    ButtonRect(option.rect).contains(mouse->position().toPoint());
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            press = true;
        }
        if (press)
            grid_->PressButton(grid_->gridModel().itemFromIndex(index));
        return press;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

QSize PropertyDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Rows are at least 22 pixels high, so a hint of 17 becomes 22. The height also sets the side
    // of the "..." button.
    size.setHeight(std::max(size.height(), 22));
    return size;
}

SampleListDelegate::SampleListDelegate(bool arrows, int arrowStyle, QObject* parent)
    : QStyledItemDelegate(parent), arrows_(arrows), arrowStyle_(arrowStyle) {}

void SampleListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    const bool selected = option.state & QStyle::State_Selected;
    const QColor background =
        selected ? option.palette.color(QPalette::Highlight) : option.palette.color(QPalette::Base);
    const QColor line = selected ? QColor(Qt::white) : option.palette.color(QPalette::Text);
    // The row number is the option's number, so the order of the entries decides which sample each
    // one shows. The entry's text isn't drawn, and arrowStyle_ matters for arrows only.
    if (arrows_)
        DrawArrowSample(*painter, option.rect, ArrowEndOfOption(arrowStyle_, index.row()), line, background);
    else
        DrawLineStyleSample(*painter, option.rect, index.row(), line, background);
}
