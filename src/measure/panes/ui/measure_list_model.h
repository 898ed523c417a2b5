#pragma once
// The measurement list's table model: one row per object of the active layer set's current layer,
// the visible columns of the user's layout; cells are made when the view asks for them.

#include "measure/panes/measure_table.h"

#include <QAbstractTableModel>

#include <vector>

class LayerSet;
class Shape;

class MeasureListModel final : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Shows the set's current layer (none: empty) in the layout's visible columns.
    void Reload(LayerSet* set, const MeasureColumnTable& layout);
    LayerSet* layerSet() const { return set_; }
    Shape* ShapeAt(int row) const;
    int RowOf(const Shape* shape) const;
    const std::vector<MeasureTableColumn>& columns() const { return columns_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    LayerSet* set_ = nullptr;
    std::vector<MeasureTableColumn> columns_;
    std::vector<Shape*> shapes_;
};
