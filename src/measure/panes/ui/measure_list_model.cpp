/*
 * Feeds a table view with the rows of the current layer and makes a cell's text only when the view
 * asks for it. Reload takes a new layer set and column layout, while SyncRows follows changes in
 * the layer under the same columns. Texts are kept by row number, so any code that changes rows_
 * or columns_ must also call ForgetTexts. The redraw calls that affect texts drop them before
 * signalling, because the view may ask again at once.
 */
#include "measure/panes/ui/measure_list_model.h"

#include "measure/model/layer_set.h"
#include "measure/model/measure_manager.h"

#include <QBrush>
#include <QGuiApplication>
#include <QPalette>

void MeasureListModel::Reload(LayerSet* set, const MeasureColumnTable& layout) {
    beginResetModel();
    // The set must be stored before LayerRows runs, which reads the current layer through it.
    set_ = set;
    hotRow_ = -1;
    columns_ = VisibleMeasureColumns(layout);
    rows_ = LayerRows();
    ForgetTexts();
    endResetModel();
}

std::vector<MeasureRow> MeasureListModel::LayerRows() const {
    if (CLayer* l = layer())
        return LayerTableRows(*l, MeasureLists(), Options().showSubobj);
    return {};
}

// Reports a change in the row count at the end of the table, wherever it really happened, and lets
// RedrawAll refresh the shifted contents. Going from 5 to 7 rows inserts rows 5 and 6; going from
// 7 to 5 removes them. Unlike a reset, this lets a view keep its scroll position and its selection
// by row number.
void MeasureListModel::SyncRows() {
    std::vector<MeasureRow> rows = LayerRows();
    ForgetTexts(); // rows may have moved
    const int before = int(rows_.size()), after = int(rows.size());
    if (after > before) {
        beginInsertRows({}, before, after - 1);
        // Qt needs the rows swapped between the begin and end calls, so that the count matches
        // what was announced.
        rows_ = std::move(rows);
        endInsertRows();
    } else if (after < before) {
        beginRemoveRows({}, after, before - 1);
        rows_ = std::move(rows);
        endRemoveRows();
    } else {
        rows_ = std::move(rows);
    }
    RedrawAll();
}

void MeasureListModel::RedrawAll() {
    ForgetTexts();
    // With no rows or no columns there is no valid index to name as a corner, so nothing is sent.
    if (!rows_.empty() && !columns_.empty())
        emit dataChanged(index(0, 0), index(int(rows_.size()) - 1, int(columns_.size()) - 1));
    if (!columns_.empty())
        emit headerDataChanged(Qt::Horizontal, 0, int(columns_.size()) - 1);
}

void MeasureListModel::RedrawRow(int row) {
    // The kept texts are tested apart from the rows, as texts_ is empty after ForgetTexts until a
    // cell is asked for.
    if (row >= 0 && std::size_t(row) < texts_.size())
        texts_[std::size_t(row)] = {};
    if (row >= 0 && row < int(rows_.size()) && !columns_.empty())
        emit dataChanged(index(row, 0), index(row, int(columns_.size()) - 1));
}

void MeasureListModel::SetHotRow(int row) {
    // Only the background changes: the rows keep their texts.
    const int old = hotRow_;
    hotRow_ = row;
    // Both the row losing the highlight and the one gaining it need repainting; -1, meaning no
    // row, is skipped.
    for (const int r : {old, row})
        if (r >= 0 && r < int(rows_.size()) && !columns_.empty())
            emit dataChanged(index(r, 0), index(r, int(columns_.size()) - 1), {Qt::BackgroundRole});
}

Shape* MeasureListModel::SelectableShapeAt(int row) const {
    const MeasureRow* r = RowAt(row);
    if (r && r->kind == MeasureRow::Kind::Composite)
        return r->group->members.front();
    return ShapeAt(row);
}

CLayer* MeasureListModel::layer() const {
    return set_ ? set_->currentLayer() : nullptr;
}

Shape* MeasureListModel::ShapeAt(int row) const {
    const MeasureRow* r = RowAt(row);
    return r && r->kind == MeasureRow::Kind::Object ? r->shape : nullptr;
}

// The pointer leads into rows_ and is good only until the next Reload or SyncRows.
const MeasureRow* MeasureListModel::RowAt(int row) const {
    return row >= 0 && row < int(rows_.size()) ? &rows_[std::size_t(row)] : nullptr;
}

int MeasureListModel::RowOf(const Shape* shape) const {
    return RowOfShape(rows_, shape);
}

int MeasureListModel::GroupRowOf(const Shape* shape) const {
    return GroupRowOfShape(rows_, shape);
}

MeasureCellSource MeasureListModel::CellSource() const {
    return {&MeasureLists(), findRunner_ ? findRunner_() : nullptr};
}

int MeasureListModel::rowCount(const QModelIndex& parent) const {
    // A table has no child rows, so a valid parent gets 0.
    return parent.isValid() ? 0 : int(rows_.size());
}

int MeasureListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

void MeasureListModel::ForgetTexts() {
    texts_.clear();
    textOrder_.clear();
}

// Makes the text at the first request and returns the kept one afterwards. A row's slots are set
// up when one of its cells is first asked for, and the row is then queued in textOrder_.
QString MeasureListModel::CellText(int row, int column) const {
    const MeasureRow* measureRow = RowAt(row);
    CLayer* l = layer();
    if (!measureRow || !l || column < 0 || std::size_t(column) >= columns_.size())
        return {};
    if (texts_.size() != rows_.size())
        texts_.resize(rows_.size());
    RowTexts& kept = texts_[std::size_t(row)];
    if (kept.made.empty()) {
        // At kKeptRows queued rows the one queued first loses its texts, which bounds the memory
        // in long tables. Reading a row again does not move it back in the queue.
        if (textOrder_.size() >= kKeptRows) {
            const auto oldest = std::size_t(textOrder_.front());
            textOrder_.pop_front();
            if (oldest < texts_.size())
                texts_[oldest] = {};
        }
        textOrder_.push_back(row);
        kept.texts.resize(columns_.size());
        kept.made.resize(columns_.size());
    }
    const auto c = std::size_t(column);
    // A separate flag marks finished cells, so an empty text is kept too and not worked out at
    // each request.
    if (!kept.made[c]) {
        kept.texts[c] = MeasureCellText(*l, *measureRow, row, columns_[c], CellSource());
        kept.made[c] = true;
    }
    return kept.texts[c];
}

QVariant MeasureListModel::HotBrush() const {
    QColor hot = QGuiApplication::palette().color(QPalette::Highlight);
    // An alpha of 64 out of 255 is about a quarter opaque.
    hot.setAlpha(64);
    return QBrush(hot);
}

QVariant MeasureListModel::data(const QModelIndex& index, int role) const {
    // Goes through multiData so that both ways of asking give the same answer.
    QModelRoleData one(role);
    multiData(index, QModelRoleDataSpan(one));
    return one.data();
}

void MeasureListModel::multiData(const QModelIndex& index, QModelRoleDataSpan roleDataSpan) const {
    for (QModelRoleData& roleData : roleDataSpan) {
        // Qt may pass in data left from another cell, so roles not answered here must be emptied.
        roleData.clearData();
        if (!index.isValid())
            continue;
        if (roleData.role() == Qt::BackgroundRole && index.row() == hotRow_)
            roleData.setData(HotBrush());
        else if (roleData.role() == Qt::DisplayRole)
            roleData.setData(CellText(index.row(), index.column()));
    }
}

QVariant MeasureListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    // Row headers count from 1: section 0 shows 1.
    if (orientation == Qt::Vertical)
        return section + 1;
    return section < int(columns_.size()) ? columns_[std::size_t(section)].caption : QVariant();
}
