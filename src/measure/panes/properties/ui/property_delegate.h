#pragma once
// The editors of the property grid's value cells (see property_grid.h) and the drawing of line
// style, arrow and colour values.

#include <QStyledItemDelegate>

class PropertyGrid;

class PropertyDelegate final : public QStyledItemDelegate {
public:
    explicit PropertyDelegate(PropertyGrid* grid);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // A click on the "..." of a name or text cell presses it.
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    // Where a button cell draws its "..." button.
    static QRect ButtonRect(const QRect& cell);

private:
    PropertyGrid* grid_;
};

// Draws the options of a line-style or arrow list as samples.
class SampleListDelegate final : public QStyledItemDelegate {
public:
    SampleListDelegate(bool arrows, int arrowStyle, QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    bool arrows_;
    int arrowStyle_;
};
