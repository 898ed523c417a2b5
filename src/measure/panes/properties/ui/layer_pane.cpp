/*
 * Shows the active layer set as a table with a toolbar and a context menu, and passes the user's
 * actions on to that set. Row 0 is the background and row r is layer r - 1, hence the many shifts
 * by one. The model keeps a row count and reads the cells from the set on demand. Changes to the
 * set come back as measure events, which OnMeasureEvent turns into added rows, removed rows or
 * redraws. The toolbar acts on the selected row, the context menu on the row it was opened over.
 */
#include "measure/panes/properties/ui/layer_pane.h"

#include "controls/name_text.h"
#include "controls/ui/centered_check_delegate.h"
#include "measure/model/layer_set.h"
#include "measure/model/measure_events.h"
#include "measure/panes/properties/layer_naming.h"
#include "measure/panes/properties/ui/layer_commands.h"
#include "platform/clipboard_text.h"
#include "platform/command_ids.h"
#include "platform/module_host.h"
#include "sdk/lngx/lngx.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Gives 0 without an active set, so IsLayerRow then refuses every row without a null check of its
// own.
int LayerCount() {
    const LayerSet* set = ActiveLayerSet();
    return set ? int(set->layers().size()) : 0;
}

bool IsLayerRow(int row) {
    return row >= 1 && row <= LayerCount();
}

// With the background current the index is -1, which makes row 0 the current row.
bool IsCurrentRow(int row) {
    const LayerSet* set = ActiveLayerSet();
    return set && row == set->currentIndex() + 1;
}

} // namespace

// ---- model ----

int LayerListModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells of a table have no children.
    return parent.isValid() ? 0 : rows_;
}

int LayerListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 3;
}

QVariant LayerListModel::data(const QModelIndex& index, int role) const {
    const LayerSet* set = ActiveLayerSet();
    const int row = index.row();
    // rows_ follows the set only when an event arrives, so for a moment the two can differ. The
    // test against LayerCount() keeps layers()[row - 1] in range during that time.
    if (!set || row >= rows_ || row > LayerCount())
        return {};
    switch (index.column()) {
    case 0:
        // The background has no flag of its own and shows as checked.
        if (role == Qt::CheckStateRole)
            return (row == 0 || set->layers()[std::size_t(row - 1)]->visible) ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::AccessibleTextRole)
            return lngx_string("ids_layer0");
        break;
    case 1:
        if (role == Qt::CheckStateRole)
            return row == set->currentIndex() + 1 ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::AccessibleTextRole)
            return lngx_string("ids_current");
        break;
    case 2:
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return LayerRowName(*set, row);
        break;
    default:
        break;
    }
    return {};
}

QVariant LayerListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char* const keys[] = {"ids_layer0", "ids_current", "ids_name"};
    return section >= 0 && section < 3 ? lngx_string(keys[section]) : QVariant();
}

Qt::ItemFlags LayerListModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The background's visibility box cannot be clicked, but its current box can, since the
    // background may be made current.
    if ((index.column() == 0 && index.row() > 0) || index.column() == 1)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

// The new check value is ignored. A click in column 0 flips the visibility, and one in column 1
// makes the row current, so unchecking the current row's box just makes it current again.
bool LayerListModel::setData(const QModelIndex& index, const QVariant&, int role) {
    LayerSet* set = ActiveLayerSet();
    if (role != Qt::CheckStateRole || !set)
        return false;
    if (index.column() == 0 && IsLayerRow(index.row())) {
        ToggleActiveLayerVisibility(index.row() - 1);
        emit dataChanged(index, index);
        return true;
    }
    if (index.column() == 1 && index.row() <= LayerCount()) {
        set->SetCurrentLayer(index.row() - 1);
        // The row that was current before loses its mark too, so one cell is not enough.
        RedrawAll();
        return true;
    }
    return false;
}

void LayerListModel::ResetRows() {
    beginResetModel();
    // A set without layers still has one row, the background; no set at all gives an empty table.
    rows_ = ActiveLayerSet() ? LayerCount() + 1 : 0;
    endResetModel();
}

void LayerListModel::AppendRow() {
    // The row is added at the end wherever the layer stands in the set, and the redraw then reads
    // each row afresh. Going from 3 to 4 layers inserts row 4 and raises rows_ from 4 to 5.
    beginInsertRows({}, rows_, rows_);
    ++rows_;
    endInsertRows();
    RedrawAll();
}

void LayerListModel::RemoveLastRow() {
    // The background row stays.
    if (rows_ <= 1)
        return;
    // The last row goes, whichever layer was removed. If the first of 3 layers is removed, row 3
    // disappears and rows 1 and 2 are redrawn with the two layers that remain.
    beginRemoveRows({}, rows_ - 1, rows_ - 1);
    --rows_;
    endRemoveRows();
    RedrawAll();
}

void LayerListModel::RedrawAll() {
    // An empty table has no valid corner cells to name in the signal.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, 2));
}

// ---- list ----

CLayerList::CLayerList(QWidget* parent)
    : QTableView(parent), model_(new LayerListModel(this)), menu_(new QMenu(this)) {
    setModel(model_);
    // Filled here because the events connected below report only later changes.
    model_->ResetRows();
    setAccessibleName(lngx_string("ids_layer"));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    verticalHeader()->hide();
    // Rows grow with the font but stay at least 20 pixels high: a font height of 14 gives 20, one
    // of 22 gives 26.
    verticalHeader()->setDefaultSectionSize(std::max(20, fontMetrics().height() + 4));
    auto* checks = new CenteredCheckDelegate(this);
    setItemDelegateForColumn(0, checks);
    setItemDelegateForColumn(1, checks);
    const QFontMetrics metrics(font());
    setColumnWidth(0, std::max(16, metrics.horizontalAdvance(lngx_string("ids_layer0")) + 12));
    setColumnWidth(1, std::max(24, metrics.horizontalAdvance(lngx_string("ids_current")) + 12));
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setSectionsClickable(false);

    auto add = [this](unsigned id, const char* key) {
        QAction* a = menu_->addAction(lngx_string(key));
        // The id lets ContextMenuFor tell the entries apart.
        a->setData(id);
        return a;
    };
    QAction* newLayer = add(cmd::ID_LAYER_NEW, "ids_ltoolbarnew");
    QAction* remove = add(cmd::ID_LAYER_REMOVE, "ids_remove");
    menu_->addSeparator();
    QAction* current = add(cmd::ID_LAYER_CURRENT, "ids_current");
    QAction* toggle = add(cmd::ID_LAYER_LIST_SHOW_HIDE, "ids_ltoolbarshow");
    menu_->addSeparator();
    QAction* rename = add(cmd::ID_LAYER_RENAME, "ids_rename");
    connect(newLayer, &QAction::triggered, this, [this] { PromptNewLayer(parentWidget()); });
    connect(remove, &QAction::triggered, this, [this] {
        // Tested again when the action runs, since the layers may have changed while the menu was
        // open.
        if (LayerSet* set = ActiveLayerSet(); set && IsLayerRow(menuRow_) && !IsCurrentRow(menuRow_))
            set->RemoveLayer(menuRow_ - 1);
    });
    connect(current, &QAction::triggered, this, [this] {
        if (LayerSet* set = ActiveLayerSet(); set && menuRow_ >= 0 && menuRow_ <= LayerCount())
            set->SetCurrentLayer(menuRow_ - 1);
    });
    connect(toggle, &QAction::triggered, this, [this] {
        if (IsLayerRow(menuRow_))
            ToggleActiveLayerVisibility(menuRow_ - 1);
        model_->RedrawAll();
    });
    connect(rename, &QAction::triggered, this, [this] {
        if (LayerSet* set = ActiveLayerSet(); set && IsLayerRow(menuRow_))
            PromptRenameLayer(*set, parentWidget(), menuRow_ - 1);
    });

    MeasureEvents& events = TheMeasureEvents();
    connect(&events, &MeasureEvents::forLayerList, this,
            [this](LayerSet* set, MeasureEvent code, const void*) { OnMeasureEvent(set, int(code)); });
    // Another set can have a different number of layers, so the rows are counted anew.
    connect(&events, &MeasureEvents::activeLayerSetChanged, this, [this](LayerSet*) { model_->ResetRows(); });
    connect(&events, &MeasureEvents::layerRenamedForLayerList, this, [this](LayerSet* set) {
        if (set == ActiveLayerSet())
            model_->RedrawAll();
    });
}

CLayerList::~CLayerList() = default;

int CLayerList::SelectedRow() const {
    // Returns -1 unless exactly one row is selected; the callers' row tests refuse that value.
    const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    return rows.size() == 1 ? rows.front().row() : -1;
}

void CLayerList::OnMeasureEvent(LayerSet* set, int code) {
    const auto event = MeasureEvent(code);
    // Handled before the set is compared, so the rows are reset whichever set the event names,
    // even a null one. The reset also makes the pane update its buttons through modelReset, which
    // is why returning early is enough.
    if (event == MeasureEvent::SetCleared || event == MeasureEvent::SetLoaded) {
        model_->ResetRows();
        return;
    }
    if (!set || set != ActiveLayerSet())
        return;
    switch (event) {
    case MeasureEvent::LayerAdded:
        model_->AppendRow();
        break;
    case MeasureEvent::LayerRemoved:
        model_->RemoveLastRow();
        // After a removal the same row can show a different layer. Without this, pressing Delete
        // twice could remove its neighbour as well.
        clearSelection();
        break;
    case MeasureEvent::LayerVisibility:
    case MeasureEvent::CurrentLayerChanged:
        model_->RedrawAll();
        break;
    default:
        break;
    }
    // The parent need not be a CLayerPane; with another parent there are no buttons to update.
    if (QWidget* pane = parentWidget())
        if (auto* layerPane = dynamic_cast<CLayerPane*>(pane))
            layerPane->UpdateActions();
}

QMenu* CLayerList::ContextMenuFor(int row) {
    // Kept for the actions, which run after this method has returned. Row -1 stands for the empty
    // area, where New is the one entry that stays enabled.
    menuRow_ = row;
    for (QAction* a : menu_->actions()) {
        switch (a->data().toUInt()) {
        case cmd::ID_LAYER_REMOVE:
            a->setEnabled(IsLayerRow(row) && !IsCurrentRow(row));
            break;
        case cmd::ID_LAYER_CURRENT:
            a->setEnabled(ActiveLayerSet() && row >= 0 && row <= LayerCount());
            break;
        case cmd::ID_LAYER_LIST_SHOW_HIDE:
        case cmd::ID_LAYER_RENAME:
            a->setEnabled(IsLayerRow(row));
            break;
        // Reached by New and by the separators, which carry no id.
        default:
            a->setEnabled(ActiveLayerSet() != nullptr);
            break;
        }
    }
    return menu_;
}

void CLayerList::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete) {
        const int row = SelectedRow();
        // No selection (-1) and the background (0) both fail the row test; the key is consumed all
        // the same.
        if (LayerSet* set = ActiveLayerSet(); set && IsLayerRow(row))
            set->RemoveLayer(row - 1);
        return;
    }
    if (event->key() == Qt::Key_C && (event->modifiers() & Qt::ControlModifier)) {
        // As report lists copy: the row's cells, the boxes' columns empty.
        if (const int row = SelectedRow(); row >= 0)
            CopyTextToClipboard(
                RowsClipboardText({{QString(), QString(), model_->index(row, 2).data().toString()}}, 3));
        return;
    }
    QTableView::keyPressEvent(event);
}

void CLayerList::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        // The selection stays where it is; the menu acts on the row under the cursor.
        const QModelIndex at = indexAt(event->position().toPoint());
        // popup() returns at once, so the row has to outlast this call in menuRow_.
        ContextMenuFor(at.isValid() ? at.row() : -1)->popup(event->globalPosition().toPoint());
        return;
    }
    QTableView::mousePressEvent(event);
}

void CLayerList::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex at = indexAt(event->position().toPoint());
    LayerSet* set = ActiveLayerSet();
    // Row 0 is accepted as well: it passes -1 and makes the background current.
    if (set && at.isValid() && at.row() <= LayerCount()) {
        set->SetCurrentLayer(at.row() - 1);
        model_->RedrawAll();
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

// ---- pane ----

CLayerPane::CLayerPane(QWidget* parent)
    : QWidget(parent), list_(new CLayerList(this)), toolbar_(new QToolBar(this)) {
    toolbar_->setIconSize(QSize(16, 16));
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    toolbar_->setAccessibleName(lngx_string("ids_layer"));
    ModuleHost* host = ActiveModuleHost();
    auto add = [this, host](unsigned id, const char* key, void (CLayerPane::*run)()) {
        // Without a host the icon name is empty, but the action is still created with its text and
        // tooltip.
        const QString name = host ? host->Window().CommandIconName(id) : QString();
        QAction* a = toolbar_->addAction(QIcon::fromTheme(name), lngx_string(key));
        a->setToolTip(lngx_string(key));
        a->setData(id);
        connect(a, &QAction::triggered, this, run);
    };
    add(cmd::ID_LAYER_PANE_NEW, "ids_ltoolbarnew", &CLayerPane::NewLayer);
    add(cmd::ID_LAYER_PANE_REMOVE, "ids_remove", &CLayerPane::RemoveLayer);
    toolbar_->addSeparator();
    add(cmd::ID_LAYER_PANE_CURRENT, "ids_current", &CLayerPane::MakeCurrent);
    add(cmd::ID_LAYER_PANE_SHOW_HIDE, "ids_ltoolbarshow", &CLayerPane::ToggleLayer);
    toolbar_->addSeparator();
    add(cmd::ID_LAYER_PANE_RENAME, "ids_rename", &CLayerPane::RenameLayer);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar_);
    auto* frame = new QVBoxLayout;
    frame->setContentsMargins(1, 1, 1, 1);
    frame->addWidget(list_);
    layout->addLayout(frame, 1);
    // Focus given to the pane goes to the list, so Delete and Ctrl+C work there directly.
    setFocusProxy(list_);
    // The selection model comes with the list's model, so this relies on the list having set its
    // model in its constructor.
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CLayerPane::UpdateActions);
    // A model reset clears the selection without a selectionChanged signal, so the buttons need
    // this second trigger.
    connect(&list_->layerModel(), &QAbstractItemModel::modelReset, this, &CLayerPane::UpdateActions);
    UpdateActions();
}

// Finds a button by the id stored in its data, or gives null. UpdateActions uses the result
// unchecked, so each id named there has to be added in the constructor.
QAction* CLayerPane::action(unsigned id) const {
    for (QAction* a : toolbar_->actions())
        if (a->data().toUInt() == id)
            return a;
    return nullptr;
}

void CLayerPane::UpdateActions() {
    const LayerSet* set = ActiveLayerSet();
    const int row = list_->SelectedRow();
    const bool hasLayer = set && !set->layers().empty();
    // The current layer can be neither removed nor hidden from the toolbar. With layer 1 current
    // and row 2 selected, Remove and Show/Hide are disabled while Rename and Current stay enabled.
    const bool removable = hasLayer && IsLayerRow(row) && !IsCurrentRow(row);
    action(cmd::ID_LAYER_PANE_NEW)->setEnabled(set != nullptr);
    action(cmd::ID_LAYER_PANE_REMOVE)->setEnabled(removable);
    action(cmd::ID_LAYER_PANE_SHOW_HIDE)->setEnabled(removable);
    action(cmd::ID_LAYER_PANE_RENAME)->setEnabled(hasLayer && row > 0);
    // Needs just a selected row, because the background in row 0 can be made current too.
    action(cmd::ID_LAYER_PANE_CURRENT)->setEnabled(set && row >= 0);
}

void CLayerPane::NewLayer() {
    if (ActiveLayerSet())
        PromptNewLayer(this);
}

void CLayerPane::RemoveLayer() {
    const int row = list_->SelectedRow();
    // Repeats the conditions that enable the button, so the method holds to them even when called
    // in another way.
    if (LayerSet* set = ActiveLayerSet(); set && IsLayerRow(row) && !IsCurrentRow(row))
        set->RemoveLayer(row - 1);
}

void CLayerPane::RenameLayer() {
    const int row = list_->SelectedRow();
    // The current layer may be renamed, so only the background and a missing selection are
    // refused.
    if (LayerSet* set = ActiveLayerSet(); set && IsLayerRow(row))
        PromptRenameLayer(*set, this, row - 1);
}

void CLayerPane::ToggleLayer() {
    const int row = list_->SelectedRow();
    // Going by the current row as well keeps the current layer visible.
    if (IsLayerRow(row) && !IsCurrentRow(row))
        ToggleActiveLayerVisibility(row - 1);
}

void CLayerPane::MakeCurrent() {
    const int row = list_->SelectedRow();
    // Selecting the background passes -1, which leaves no layer current.
    if (LayerSet* set = ActiveLayerSet(); set && row >= 0 && row <= LayerCount())
        set->SetCurrentLayer(row - 1);
}
