/*
 * Shows the states of the registry's shown history as table rows and turns toolbar, check box and
 * double-click input into calls on that history. The pane keeps no copy of the states: each
 * handler asks the registry anew and does nothing when no history is shown. A row number is the
 * index into the history's items, so Refill has to run after the items change to keep the two in
 * step. Refill rebuilds the rows under the filling_ flag and ends by updating the buttons, which
 * also follow the selection.
 */
#include "view/ui/undo_pane.h"

#include "document/history_registry.h"
#include "image/dib_convert.h"
#include "platform/command_ids.h"
#include "sdk/lngx/lngx.h"
#include "view/ui_styles.h"

#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QEvent>
#include <QHeaderView>
#include <QIcon>
#include <QMimeData>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

enum Column { CurrentColumn, IndexColumn, OperationColumn };

// The list whose rows drag out as the image of their state.
class HistoryList final : public QTableWidget {
public:
    HistoryList(HistoryRegistry& registry, QWidget* parent) : QTableWidget(parent), registry_(registry) {}

protected:
    // Replaces the table's own drag, which would carry cell data. Just the current row is dragged,
    // even when several are selected, and no drag starts without a history, an image for the row
    // or a usable conversion.
    void startDrag(Qt::DropActions) override {
        const int row = currentRow();
        DocumentHistory* history = registry_.Shown();
        const std::shared_ptr<const PackedDib> image = history ? history->ItemImage(row) : nullptr;
        if (!image)
            return;
        // 48-bit states take their own conversion; the other depths go through the general
        // renderer, so the drag offers 24-bit pixels either way.
        const QImage picture =
            PackedDibToQImage(image->bitCount() == 48 ? ConvertDib48To24(*image) : RenderDibTo24(*image));
        if (picture.isNull())
            return;
        // Created after the last early return, so nothing leaks: the drag takes over the mime
        // data, and Qt disposes of the drag itself.
        auto* mime = new QMimeData;
        mime->setImageData(picture);
        auto* drag = new QDrag(this);
        drag->setMimeData(mime);
        drag->exec(Qt::CopyAction);
    }

private:
    HistoryRegistry& registry_;
};

QAction* addButton(QToolBar* bar, int id, const char* icon, const char* tipKey) {
    QAction* action = bar->addAction(QIcon::fromTheme(QString::fromLatin1(icon)), lngx_string(tipKey));
    // The command number as object name lets the action be looked up by its command.
    action->setObjectName(QString::number(id));
    action->setToolTip(lngx_string(tipKey));
    return action;
}

} // namespace

UndoPane::UndoPane(HistoryRegistry& registry, QWidget* parent) : QWidget(parent), registry_(registry) {
    auto* bar = new QToolBar(this);
    bar->setMovable(false);
    backward_ = addButton(bar, cmd::ID_HISTORY_BACKWARD, "go-previous", "ids_backward");
    forward_ = addButton(bar, cmd::ID_HISTORY_FORWARD, "go-next", "ids_forward");
    bar->addSeparator();
    copy_ = addButton(bar, cmd::ID_HISTORY_COPY, "edit-copy", "ids_urtoolbarcopy");
    remove_ = addButton(bar, cmd::ID_HISTORY_REMOVE, "edit-delete", "ids_remove");

    list_ = new HistoryList(registry_, this);
    list_->setObjectName(QStringLiteral("1"));
    list_->setColumnCount(3);
    list_->setHorizontalHeaderLabels(
        {lngx_string("ids_current"), lngx_string("ids_index"), lngx_string("ids_urimploperation")});
    list_->horizontalHeader()->setSectionResizeMode(CurrentColumn, QHeaderView::ResizeToContents);
    list_->horizontalHeader()->setSectionResizeMode(IndexColumn, QHeaderView::ResizeToContents);
    list_->horizontalHeader()->setStretchLastSection(true);
    list_->verticalHeader()->hide();
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setDragEnabled(true);
    list_->setDragDropMode(QAbstractItemView::DragOnly);
    list_->setShowGrid(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(bar);
    layout->addWidget(list_);

    // The history is looked up at the click, not captured here, because another one may be shown
    // by then.
    connect(backward_, &QAction::triggered, this, [this] {
        if (DocumentHistory* history = registry_.Shown())
            history->Backward();
    });
    connect(forward_, &QAction::triggered, this, [this] {
        if (DocumentHistory* history = registry_.Shown())
            history->Forward();
    });
    connect(copy_, &QAction::triggered, this, [this] {
        if (DocumentHistory* history = registry_.Shown())
            history->Copy();
    });
    connect(remove_, &QAction::triggered, this, [this] {
        if (DocumentHistory* history = registry_.Shown())
            history->Remove(selectedRows());
    });
    // Only a change of a check box counts as a click on it.
    connect(list_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // Refill's own setItem calls also raise itemChanged; without the flag they would reach
        // choose, which refills again, without end. Just the row number is handed on, as the
        // refill deletes the item.
        if (!filling_ && item->column() == CurrentColumn)
            choose(item->row());
    });
    connect(list_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { choose(row); });
    connect(list_, &QTableWidget::itemSelectionChanged, this, [this] { updateButtons(); });
    UpdateColors();
    Refill();
}

UndoPane::~UndoPane() = default;

void UndoPane::UpdateColors() {
    QPalette colours = palette();
    const QColor face = GetThemeBackColor();
    colours.setColor(QPalette::Base, face);
    colours.setColor(QPalette::AlternateBase, face);
    colours.setColor(QPalette::Text, GetThemeTextColor());
    // Set on the list alone and not on the pane, so the pane gets no further palette change that
    // would lead back here.
    list_->setPalette(colours);
}

// A new visual style reaches the pane as a new application palette.
void UndoPane::changeEvent(QEvent* event) {
    // The list is null until the constructor has made it, and UpdateColors dereferences it.
    if (list_ &&
        (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange))
        UpdateColors();
    QWidget::changeEvent(event);
}

// Unticking the current row's box arrives here as well, since either change of the box counts as
// choosing that row.
void UndoPane::choose(int row) {
    if (DocumentHistory* history = registry_.Shown())
        history->Choose(row);
    // A refused restore leaves the current state: the checks show it again.
    Refill();
}

void UndoPane::Refill() {
    filling_ = true;
    // Dropping all rows deletes their items and empties the selection; with no history shown the
    // table simply stays empty.
    list_->setRowCount(0);
    if (const DocumentHistory* history = registry_.Shown()) {
        const std::vector<HistoryItem>& items = history->Items();
        list_->setRowCount(int(items.size()));
        for (int row = 0; row < int(items.size()); ++row) {
            auto* check = new QTableWidgetItem;
            check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable |
                            Qt::ItemIsDragEnabled);
            check->setCheckState(row == history->Current() ? Qt::Checked : Qt::Unchecked);
            list_->setItem(row, CurrentColumn, check);
            // Numbers shown to the user start at 1: row 0 reads "1", while choose and Remove work
            // with the 0.
            auto* index = new QTableWidgetItem(QString::number(row + 1));
            index->setTextAlignment(Qt::AlignCenter);
            list_->setItem(row, IndexColumn, index);
            list_->setItem(row, OperationColumn, new QTableWidgetItem(items[std::size_t(row)].label));
        }
    }
    filling_ = false;
    // Needed last, because the remove button depends on the new rows and on the selection just
    // lost.
    updateButtons();
}

// Gives one entry for each fully selected row, in the selection model's order, which need not be
// ascending.
std::vector<int> UndoPane::selectedRows() const {
    std::vector<int> rows;
    if (list_->selectionModel())
        for (const QModelIndex& index : list_->selectionModel()->selectedRows())
            rows.push_back(index.row());
    return rows;
}

// The null test comes first in each line, so all four buttons go grey when no history is shown.
void UndoPane::updateButtons() {
    const DocumentHistory* history = registry_.Shown();
    backward_->setEnabled(history && history->CanGoBackward());
    forward_->setEnabled(history && history->CanGoForward());
    copy_->setEnabled(history && history->CanCopy());
    remove_->setEnabled(history && history->CanRemove(selectedRows()));
}
