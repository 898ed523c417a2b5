#pragma once
// Draws a list column's check box centred in its cell, as report lists show on/off switches, and
// toggles it only when a click lands on the box itself (a click beside it only selects the row).

#include <QStyledItemDelegate>

class CenteredCheckDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // Where the box stands in a cell.
    static QRect CheckRect(const QStyleOptionViewItem& option);
};
