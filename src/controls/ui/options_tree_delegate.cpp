/*
 * A row is handed to the base class untouched unless its stored kind is Radio. A radio row is
 * built up in layers from one style option: the item panel, then the label, then a round indicator
 * in the place the style keeps for a check box.
 */
#include "controls/ui/options_tree_delegate.h"

#include "controls/ui/options_tree.h"
#include "controls/ui/options_tree_roles.h"

#include <QApplication>
#include <QStyle>
#include <QToolButton> // completes the tree's browse button

void OptionsTreeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    if (index.data(options_tree_roles::kKindRole).toInt() != int(OptionKind::Radio)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem row = option;
    initStyleOption(&row, index);
    const QStyle* style = row.widget ? row.widget->style() : QApplication::style();
    const QRect indicator = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &row, row.widget);
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &row, painter, row.widget);
    // The label keeps its place beside the indicator.
    QStyleOptionViewItem label = row;
    // Without this feature the style draws no square box, but it also reserves no room for one, so
    // the label's left edge moves past the indicator by hand.
    label.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    label.rect.setLeft(indicator.right() + 1);
    style->drawControl(QStyle::CE_ItemViewItem, &label, painter, row.widget);
    QStyleOptionButton radio;
    radio.rect = indicator;
    radio.palette = row.palette;
    // Only the enabled and checked states carry over; Qt::Checked is what makes a radio item show
    // as chosen.
    radio.state = (row.state & QStyle::State_Enabled) |
                  (row.checkState == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
    style->drawPrimitive(QStyle::PE_IndicatorRadioButton, &radio, painter, row.widget);
}
