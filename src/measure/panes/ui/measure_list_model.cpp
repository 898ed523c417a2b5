#include "measure/panes/ui/measure_list_model.h"

#include "measure/model/layer_set.h"

#include <algorithm>

void MeasureListModel::Reload(LayerSet* set, const MeasureColumnTable& layout) {
    beginResetModel();
    set_ = set;
    columns_ = VisibleMeasureColumns(layout);
    shapes_.clear();
    if (set && set->currentLayer())
        for (const auto& shape : set->currentLayer()->shapes())
            shapes_.push_back(shape.get());
    endResetModel();
}

Shape* MeasureListModel::ShapeAt(int row) const {
    return row >= 0 && row < int(shapes_.size()) ? shapes_[std::size_t(row)] : nullptr;
}

int MeasureListModel::RowOf(const Shape* shape) const {
    const auto it = std::find(shapes_.begin(), shapes_.end(), shape);
    return it == shapes_.end() ? -1 : int(it - shapes_.begin());
}

int MeasureListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(shapes_.size());
}

int MeasureListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant MeasureListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    Shape* shape = ShapeAt(index.row());
    if (!shape || index.column() >= int(columns_.size()))
        return {};
    return MeasureCellText(*shape, index.row(), columns_[std::size_t(index.column())]);
}

QVariant MeasureListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    return section < int(columns_.size()) ? columns_[std::size_t(section)].caption : QVariant();
}
