#include "measure/panes/properties/ui/property_delegate.h"

#include "measure/panes/properties/line_samples.h"
#include "measure/panes/properties/ui/property_grid.h"
#include "sdk/lngx/lngx.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QToolButton>
#include <QWidgetAction>

#include <climits>

namespace {

GridCell CellOf(const QModelIndex& index) {
    return GridCell(index.data(GridRole::Cell).toInt());
}

constexpr int kSpinLimit = 1000000000;

// The colour popup: the automatic colour, a palette of ten columns and the system's colour
// dialog. The choice is kept in the button's property "choice" (-1 automatic).
QToolButton* MakeColourButton(QWidget* parent, const QModelIndex& index, QStyledItemDelegate* delegate) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setText(index.data(Qt::DisplayRole).toString());
    button->setAccessibleName(lngx_string("ids_linecolor"));
    auto* menu = new QMenu(button);
    const unsigned automatic = index.data(GridRole::AutomaticColour).toUInt();
    auto choose = [button, delegate](int choice) {
        button->setProperty("choice", choice);
        emit delegate->commitData(button);
        emit delegate->closeEditor(button);
    };
    QPixmap swatch(16, 16);
    swatch.fill(ColourOf(automatic));
    menu->addAction(QIcon(swatch), lngx_string("ids_default"), button, [choose] { choose(-1); });
    menu->addSeparator();
    static const unsigned palette[] = {0x000000, 0x808080, 0xC0C0C0, 0xFFFFFF, 0x000080, 0x0000FF, 0x008080,
                                       0x00FFFF, 0x008000, 0x00FF00, 0x808000, 0xFFFF00, 0x800000, 0xFF0000,
                                       0x800080, 0xFF00FF, 0x004080, 0x0080FF, 0x408000, 0xFF8000};
    auto* grid = new QWidget(menu);
    auto* layout = new QGridLayout(grid);
    layout->setSpacing(2);
    layout->setContentsMargins(4, 4, 4, 4);
    for (int i = 0; i < int(std::size(palette)); ++i) {
        auto* cell = new QToolButton(grid);
        QPixmap p(14, 14);
        p.fill(ColourOf(palette[i]));
        cell->setIcon(QIcon(p));
        cell->setAutoRaise(true);
        cell->setAccessibleName(ColourOf(palette[i]).name());
        const unsigned colour = palette[i];
        QObject::connect(cell, &QToolButton::clicked, button, [choose, colour, menu] {
            menu->close();
            choose(int(colour));
        });
        layout->addWidget(cell, i / 10, i % 10);
    }
    auto* gridAction = new QWidgetAction(menu);
    gridAction->setDefaultWidget(grid);
    menu->addAction(gridAction);
    menu->addSeparator();
    const unsigned current = index.data(GridRole::Colour).toUInt();
    menu->addAction(lngx_string("ids_colorbuttonother"), button, [button, choose, current] {
        const QColor c = QColorDialog::getColor(ColourOf(current), button->window());
        if (c.isValid())
            choose(int(ColorrefOf(c)));
    });
    button->setMenu(menu);
    return button;
}

} // namespace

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
        if (CellOf(index) == GridCell::LineStyle || CellOf(index) == GridCell::Arrow)
            combo->setItemDelegate(new SampleListDelegate(CellOf(index) == GridCell::Arrow,
                                                          index.data(GridRole::ArrowStyle).toInt(), combo));
        auto* self = const_cast<PropertyDelegate*>(this);
        connect(combo, &QComboBox::activated, combo, [self, combo] {
            emit self->commitData(combo);
            emit self->closeEditor(combo);
        });
        return combo;
    }
    case GridCell::Colour:
        return MakeColourButton(parent, index, const_cast<PropertyDelegate*>(this));
    case GridCell::Font: {
        auto* button = new QPushButton(index.data().toString(), parent);
        button->setAccessibleName(index.siblingAtColumn(0).data().toString());
        auto* self = const_cast<PropertyDelegate*>(this);
        const QFont current = index.data(GridRole::Value).value<QFont>();
        connect(button, &QPushButton::clicked, button, [self, button, current] {
            bool ok = false;
            const QFont f = QFontDialog::getFont(&ok, current, button->window(), QString(),
                                                 QFontDialog::ScalableFonts);
            if (ok)
                button->setProperty("font", f);
            emit self->commitData(button);
            emit self->closeEditor(button);
        });
        return button;
    }
    default:
        return nullptr;
    }
    Q_UNUSED(option);
}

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
        text.rect.setRight(ButtonRect(option.rect).left() - 1);
        QStyledItemDelegate::paint(painter, text, index);
        QStyleOptionButton button;
        button.rect = ButtonRect(option.rect);
        button.text = QStringLiteral("...");
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_PushButton, &button, painter, option.widget);
        return;
    }
    QStyledItemDelegate::paint(painter, option, index);
}

QRect PropertyDelegate::ButtonRect(const QRect& cell) {
    const int side = cell.height();
    return QRect(cell.right() - side + 1, cell.top(), side, side);
}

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
    if (arrows_)
        DrawArrowSample(*painter, option.rect, ArrowEndOfOption(arrowStyle_, index.row()), line, background);
    else
        DrawLineStyleSample(*painter, option.rect, index.row(), line, background);
}
