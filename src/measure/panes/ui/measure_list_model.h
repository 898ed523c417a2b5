#pragma once
// The measurement list's table model: the table rows of the active layer set's current layer
// (objects, composite objects, custom rows) in the visible columns of the user's layout; cells are
// made when the view asks for them and kept with their row until it is redrawn: a repaint
// of the same rows (hover, selection, a window over the list) formats nothing again, which matters
// most for cells that run a calculation script.

#include "measure/panes/measure_table.h"

#include <QAbstractTableModel>

#include <deque>
#include <functional>
#include <vector>

class LayerSet;
class Shape;

class MeasureListModel final : public QAbstractTableModel {
public:
    // findRunner: the calculation runner, looked up when a cell needs it (the module offering it may
    // start later).
    explicit MeasureListModel(QObject* parent = nullptr,
                              std::function<CustomCalculationRunner*()> findRunner = {})
        : QAbstractTableModel(parent), findRunner_(std::move(findRunner)) {}

    // Shows the set's current layer (none: empty) in the layout's visible columns.
    void Reload(LayerSet* set, const MeasureColumnTable& layout);
    // Adds or removes rows at the end until they match the layer, then repaints every row.
    void SyncRows();
    void RedrawAll();
    void RedrawRow(int row);
    // The highlighted row (-1: none).
    void SetHotRow(int row);
    int hotRow() const { return hotRow_; }

    LayerSet* layerSet() const { return set_; }
    CLayer* layer() const;
    // The object of an object row, else null.
    Shape* ShapeAt(int row) const;
    // The object of an object row, or the first member of a composite object's row, else null.
    Shape* SelectableShapeAt(int row) const;
    const MeasureRow* RowAt(int row) const;
    int RowOf(const Shape* shape) const;
    int GroupRowOf(const Shape* shape) const;
    int ObjectRowCount() const { return CountObjectRows(rows_); }
    const std::vector<MeasureTableColumn>& columns() const { return columns_; }
    MeasureCellSource CellSource() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    void multiData(const QModelIndex& index, QModelRoleDataSpan roleDataSpan) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<MeasureRow> LayerRows() const;
    // A cell's text, made when first asked for and kept with its row's.
    QString CellText(int row, int column) const;
    void ForgetTexts();
    QVariant HotBrush() const;

    LayerSet* set_ = nullptr;
    std::vector<MeasureTableColumn> columns_;
    std::vector<MeasureRow> rows_;
    std::function<CustomCalculationRunner*()> findRunner_;
    int hotRow_ = -1;
    // The texts of rows shown lately, by row; at most kKeptRows rows are kept, the oldest go first.
    static constexpr std::size_t kKeptRows = 512;
    struct RowTexts {
        std::vector<QString> texts; // one per column once the row is kept
        std::vector<bool> made;
    };
    mutable std::vector<RowTexts> texts_;
    mutable std::deque<int> textOrder_;
};
