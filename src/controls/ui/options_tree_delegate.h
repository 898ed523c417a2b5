#pragma once
// How the options tree paints its rows: a choice among several (a radio item) shows a round radio
// indicator where a check item shows its box; everything else as the style paints it.

#include <QStyledItemDelegate>

class OptionsTreeDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
