#pragma once
// The layer pane: a toolbar (New, Remove, Current, Show/Hide, Rename acting on the selected row)
// over the list of the active image's layers. Row 0 is the background, row k layer k - 1; column
// 0 is the visibility box, column 1 the current-layer box, column 2 the name. The list follows
// the measurement events and has its own context menu.

#include <QAbstractTableModel>
#include <QTableView>
#include <QWidget>

class LayerSet;
class QAction;
class QMenu;
class QToolBar;

class LayerListModel final : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Clicking a box: column 0 shows or hides a layer, column 1 makes the row's layer current.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    void ResetRows();
    void AppendRow();
    void RemoveLastRow();
    void RedrawAll();

private:
    int rows_ = 0; // the layers + 1 as last announced; 0 without an active set
};

class CLayerList final : public QTableView {
public:
    explicit CLayerList(QWidget* parent = nullptr);
    ~CLayerList() override;

    LayerListModel& layerModel() const { return *model_; }
    // The single selected row, or -1.
    int SelectedRow() const;
    void OnMeasureEvent(LayerSet* set, int code);
    // The context menu for a row (-1: none), its entries enabled for that row.
    QMenu* ContextMenuFor(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    LayerListModel* model_;
    QMenu* menu_;
    int menuRow_ = -1;
};

class CLayerPane final : public QWidget {
public:
    explicit CLayerPane(QWidget* parent = nullptr);

    CLayerList& list() const { return *list_; }
    QToolBar& toolbar() const { return *toolbar_; }
    QAction* action(unsigned id) const;
    void UpdateActions();

    // The toolbar's commands on the selected row (each checks its condition again).
    void NewLayer();
    void RemoveLayer();
    void RenameLayer();
    void ToggleLayer();
    void MakeCurrent();

private:
    CLayerList* list_;
    QToolBar* toolbar_;
};
