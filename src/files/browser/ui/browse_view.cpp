/*
 * Shows the images of one folder as a grid and handles selection, commands, clipboard and drag and
 * drop. The context supplies the model, the settings and the cache; the model holds the items, and
 * the view addresses them by their index in its list. RecalcLayout ties those indices to cells, so
 * it has to follow a change of the list, its order or the icon size. Mouse code works in document
 * coordinates, that is, with the scroll position added. Menu entries, shortcuts and command
 * messages meet in OnCommand, while CommandStateOf tells what is enabled or checked.
 */
#include "files/browser/ui/browse_view.h"

#include "files/browser/ui/browser_context.h"
#include "files/browser/ui/command_message.h"
#include "files/browser/ui/file_properties.h"
#include "files/browser/ui/host_menu_entry.h"
#include "files/ui/document_open.h"
#include "platform/command_ids.h"
#include "platform/message_ids.h"
#include "platform/messages.h"
#include "platform/module_host.h"
#include "platform/status_pane_ids.h"
#include "sdk/lngx/lngx.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>

#include <algorithm>

namespace {

constexpr unsigned kCountPane = status_pane::BrowseCount;
constexpr unsigned kSelectionPane = status_pane::BrowseSelection;
constexpr unsigned kImagePane = status_pane::BrowseImage;
// Milliseconds: every five minutes one subfolder of the cache is purged.
constexpr int kPurgePeriod = 300000;

// Menu texts are stored under "mnu_" and the decimal command id, so id 120 would be looked up as
// "mnu_120".
QString MenuText(unsigned id) {
    QString text = lngx_string(QStringLiteral("mnu_%1").arg(id));
    return text;
}

} // namespace

BrowseView::BrowseView(BrowserContext& context, QWidget* parent)
    : QAbstractScrollArea(parent), context_(context) {
    setObjectName(QStringLiteral("BrowseView"));
    setAccessibleName(lngx_string("ids_browse"));
    setFrameShape(QFrame::NoFrame);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    context_.view = this;
    connect(&context_, &BrowserContext::itemLoaded, viewport(), qOverload<>(&QWidget::update));
    connect(&context_, &BrowserContext::itemLoaded, this, &BrowseView::UpdateStatusTexts);
    connect(&context_, &BrowserContext::allLoaded, this, &BrowseView::onAllLoaded);
    // Keys of commands in no main menu.
    for (const auto& [keys, id] :
         {std::pair{QKeySequence(Qt::Key_F5), cmd::ID_BROWSE_REFRESH},
          std::pair{QKeySequence(QStringLiteral("Ctrl+Alt+Shift+C")), cmd::ID_BROWSE_CLEAR_CACHE}}) {
        // Limited to the view and its children, so the keys stay free for other windows.
        auto* shortcut = new QShortcut(keys, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
        // A plain copy, because a lambda cannot capture a structured binding before C++20.
        const unsigned command = id;
        connect(shortcut, &QShortcut::activated, this, [this, command] { OnCommand(command); });
    }
    checkTimer_.start(checkPeriod_, this);
    purgeTimer_.start(kPurgePeriod, this);
    ready_ = true;
    LoadFolder(context_.CurrentFolder());
}

// The model comes from the context and is not destroyed with the view, so its folder and items are
// dropped here.
BrowseView::~BrowseView() {
    if (BrowseModel* model = context_.Model()) {
        model->SetFolder({});
        model->Clear();
    }
}

bool BrowseView::large() const {
    return context_.Settings().largeIcons;
}

void BrowseView::LoadFolder(const QString& folder) {
    if (BrowseModel* model = context_.Model())
        model->SetFolder(folder);
    Refresh();
}

// Builds the list anew with the stored sort order; with no folder set it is emptied instead.
// Without a model nothing happens.
void BrowseView::Refresh() {
    BrowseModel* model = context_.Model();
    if (!model)
        return;
    if (model->Folder().isEmpty())
        model->Clear();
    else
        model->Rebuild(context_.Settings().sortKey, context_.Settings().descending);
    ready_ = true;
    RecalcLayout();
    UpdateStatusTexts();
}

// Recomputes grid, scroll ranges and the cell stored in each item. Hit tests and painting use the
// grid by index, so a stale one would pair items with the wrong places.
void BrowseView::RecalcLayout() {
    BrowseModel* model = context_.Model();
    const int count = model ? int(model->Items().size()) : 0;
    // The folder is checked less often the longer the list: the integer division gives 2000 ms
    // below 1000 items, 3000 ms for 1500 (1000 + 2000) and 4000 ms from 2000 on.
    const int period = std::min(4000, count / 1000 * 1000 + 2000);
    // Restarted only for a new period, since each start begins the wait again and frequent layouts
    // would keep putting the check off.
    if (period != checkPeriod_) {
        checkPeriod_ = period;
        checkTimer_.start(checkPeriod_, this);
    }
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // A visible scroll bar has already narrowed the viewport. Its width is added back, so the grid
    // is worked out from the same width whether or not the bar was showing: 983 plus a bar of 17
    // gives 1000.
    QSize client = viewport()->size();
    if (verticalScrollBar()->isVisible())
        client.rwidth() += scrollBar;
    grid_ = LayOutBrowseGrid(count, client, TheBrowseMetrics().Cell(large()), scrollBar);
    const QSize document = grid_.Document();
    // The range is what does not fit: a document 3000 high in a viewport of 800 scrolls from 0 to
    // 2200 vertically. A document that fits gives 0.
    horizontalScrollBar()->setRange(0, std::max(0, document.width() - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setRange(0, std::max(0, document.height() - viewport()->height()));
    verticalScrollBar()->setPageStep(std::max(1, viewport()->height()));
    verticalScrollBar()->setSingleStep(std::max(1, grid_.cell.height() / 10));
    horizontalScrollBar()->setSingleStep(std::max(1, grid_.cell.width() / 10));
    // Only the cell for the current icon size is written; the other one is filled when
    // setLargeIcons lays the grid out again.
    if (model)
        for (int i = 0; i < count; ++i)
            (large() ? model->Items()[std::size_t(i)]->largeCell
                     : model->Items()[std::size_t(i)]->smallCell) = grid_.CellOf(i);
    viewport()->update();
}

// Viewport to document coordinates: the point (10, 20) in a view scrolled down by 300 is (10,
// 320).
QPoint BrowseView::documentPoint(QPoint client) const {
    return client + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

// The part of a cell that takes clicks and meets the rubber band. paintEvent highlights the same
// rectangle, so what looks selected is also what can be hit.
QRect BrowseView::innerCell(int index) const {
    return InnerCell(grid_.CellOf(index), TheBrowseMetrics().Margin(large()));
}

// Expects document coordinates. Returns -1 without a model or between the items, which
// mousePressEvent takes as the start of a rubber band.
int BrowseView::hitItem(QPoint document) const {
    const BrowseModel* model = context_.Model();
    if (!model)
        return -1;
    for (int i = 0; i < int(model->Items().size()); ++i)
        if (innerCell(i).contains(document))
            return i;
    return -1;
}

// Needs a model and a valid index. The status texts are left to the callers, which change many
// items in a row and update once at the end. An item already in the wanted state keeps its stamp
// and is not repainted.
void BrowseView::select(int index, bool selected) {
    BrowseItem& item = *context_.Model()->Items()[std::size_t(index)];
    if (item.IsSelected() == selected)
        return;
    if (selected) {
        // Set and cleared as a single atomic bit operation, so a change to another flag at the
        // same moment is not lost.
        item.flags.fetch_or(BrowseItem::Selected);
        // The counter only goes up here, so the stamps record the order of selection: from 10,
        // picking item 5 and then item 2 gives them 11 and 12.
        item.selectionStamp = ++context_.Settings().selectionCounter;
    } else {
        item.flags.fetch_and(~std::uint32_t(BrowseItem::Selected));
    }
    // The cell is in document coordinates and the viewport's update is not, hence the scroll
    // position is taken off again.
    viewport()->update(
        innerCell(index).translated(-horizontalScrollBar()->value(), -verticalScrollBar()->value()));
}

// Selects the given items and deselects the rest; an empty list clears the selection. The loop
// runs over the items, so an index beyond the list has no effect.
void BrowseView::SelectOnly(const std::vector<int>& indices) {
    BrowseModel* model = context_.Model();
    if (!model)
        return;
    for (int i = 0; i < int(model->Items().size()); ++i)
        select(i, std::find(indices.begin(), indices.end(), i) != indices.end());
    UpdateStatusTexts();
}

int BrowseView::SelectedCount() const {
    const BrowseModel* model = context_.Model();
    if (!model)
        return 0;
    return int(std::count_if(model->Items().begin(), model->Items().end(),
                             [](const auto& item) { return item->IsSelected(); }));
}

// Paths come in list order, not in the order of selection. Opening asks for the image path, while
// copying, dragging and deleting use the path of the listed item itself.
QStringList BrowseView::SelectedPaths(bool images) const {
    QStringList paths;
    if (const BrowseModel* model = context_.Model())
        for (const auto& item : model->Items())
            if (item->IsSelected())
                paths << (images ? item->ImagePath() : item->path);
    return paths;
}

void BrowseView::paintEvent(QPaintEvent* event) {
    const BrowseModel* model = context_.Model();
    if (!model || model->Items().empty())
        return;
    QPainter painter(viewport());
    const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // From here on everything is drawn in document coordinates, so the exposed area is moved the
    // same way before cells are compared with it.
    painter.translate(-scroll);
    const QRect clip = event->rect().translated(scroll);
    const BrowseMetrics& m = TheBrowseMetrics();
    const bool big = large();
    const int margin = m.Margin(big);
    const int box = m.Box(big);
    for (int i = 0; i < int(model->Items().size()); ++i) {
        const QRect cell = grid_.CellOf(i);
        if (!cell.intersects(clip))
            continue;
        const BrowseItem& item = *model->Items()[std::size_t(i)];
        const QRect inner = InnerCell(cell, margin);
        if (item.IsSelected()) {
            painter.fillRect(inner, palette().highlight());
            painter.setPen(palette().color(QPalette::HighlightedText));
        } else {
            painter.setPen(palette().color(QPalette::Text));
        }
        // Large icons have the name in a strip at the bottom. QRect::bottom() is the last row
        // inside, hence the + 1: a cell from 0, 120 high, with a text height of 20 and a margin of
        // 4 starts it at 96. Small icons have it right of the picture: with a width of 200 and a
        // box of 32 it starts at 40 and is 156 wide, leaving 4 on the right.
        QRect text;
        if (big)
            text = QRect(cell.left() + margin, cell.bottom() + 1 - m.largeText - margin,
                         cell.width() - 2 * margin, m.largeText);
        else
            text = QRect(cell.left() + 2 * margin + box, cell.top() + margin, cell.width() - 3 * margin - box,
                         cell.height() - 2 * margin);
        // An item without a picture still gets its name; itemLoaded triggers another paint when
        // there is more to show.
        if (const auto picture = item.Picture()) {
            // The thumbnail is centred in its square box: 64 wide in a box of 96 leaves 16 on
            // either side.
            const Thumbnail& t = big ? picture->thumbnails.large : picture->thumbnails.small;
            if (t)
                painter.drawImage(QPoint(cell.left() + margin + (box - t.width) / 2,
                                         cell.top() + margin + (box - t.height) / 2),
                                  ThumbnailImage(t));
        }
        const QString name = painter.fontMetrics().elidedText(item.FileName(), Qt::ElideRight, text.width());
        painter.drawText(
            text, (big ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextSingleLine, name);
    }
    // Drawn last, so that the band lies over the items. A pen width of 0 is one pixel in Qt at any
    // scale.
    if (banding_) {
        painter.setPen(QPen(palette().color(QPalette::Text), 0, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(bandAnchor_, bandCurrent_).normalized());
    }
}

void BrowseView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    RecalcLayout();
}

void BrowseView::scrollContentsBy(int, int) {
    viewport()->update();
    if (BrowseModel* model = context_.Model())
        model->SetFirstVisible(grid_.FirstVisible(verticalScrollBar()->value()));
}

void BrowseView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !context_.Model()) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    setFocus();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const QPoint p = documentPoint(event->position().toPoint());
    const int hit = hitItem(p);
    // Kept in viewport coordinates, unlike the band's corners, because it only serves to measure
    // how far the mouse has moved before a drag.
    pressPoint_ = event->position().toPoint();
    mayDrag_ = false;
    if (hit < 0) {
        banding_ = true;
        bandAnchor_ = bandCurrent_ = p;
        const auto& items = context_.Model()->Items();
        // Remembers what was selected before the band, but only with Ctrl; otherwise all entries
        // are false and the band starts from nothing.
        bandStart_.assign(items.size(), false);
        for (std::size_t i = 0; i < items.size(); ++i)
            bandStart_[i] = ctrl && items[i]->IsSelected();
        return;
    }
    const bool selected = context_.Model()->Items()[std::size_t(hit)]->IsSelected();
    // An unselected item is selected, alone unless Ctrl is held, and can be dragged at once. Ctrl
    // on a selected item takes it out and starts no drag. A plain press on a selected item leaves
    // the selection alone, so that several files can be dragged together.
    if (!selected) {
        if (!ctrl)
            for (int i = 0; i < int(context_.Model()->Items().size()); ++i)
                if (i != hit)
                    select(i, false);
        select(hit, true);
        mayDrag_ = true;
    } else if (ctrl) {
        select(hit, false);
    } else {
        mayDrag_ = true;
    }
    UpdateStatusTexts();
}

// Works out each item from the band and the state at the press, not from the last move, so items
// the band has left again return to what they were. With Ctrl and item 3 selected before, a band
// over 5 and 6 gives 3, 5 and 6; drawn back to 5 it gives 3 and 5.
void BrowseView::applyBand(bool keepOthers) {
    const QRect band = QRect(bandAnchor_, bandCurrent_).normalized();
    const auto& items = context_.Model()->Items();
    for (int i = 0; i < int(items.size()); ++i) {
        const bool inBand = innerCell(i).intersects(band);
        // The folder check can change the list while the band is being drawn; items beyond the
        // remembered ones count as not selected before.
        const bool before = std::size_t(i) < bandStart_.size() && bandStart_[std::size_t(i)];
        select(i, inBand || (keepOthers && before));
    }
}

void BrowseView::mouseMoveEvent(QMouseEvent* event) {
    if (banding_) {
        bandCurrent_ = documentPoint(event->position().toPoint());
        // Ctrl is read anew on each move. Pressing it only after the band has begun keeps nothing,
        // as the remembered state is then all false.
        applyBand(event->modifiers() & Qt::ControlModifier);
        viewport()->update();
        UpdateStatusTexts();
        return;
    }
    // The distance is the sum of both directions: with a threshold of 10, 6 to the right and 4
    // down are enough. Smaller movements remain a click.
    if (mayDrag_ && (event->buttons() & Qt::LeftButton) &&
        (event->position().toPoint() - pressPoint_).manhattanLength() >= QApplication::startDragDistance()) {
        // Cleared first, because startFileDrag returns only when the drag is over.
        mayDrag_ = false;
        startFileDrag();
    }
}

void BrowseView::mouseReleaseEvent(QMouseEvent* event) {
    mayDrag_ = false;
    if (!banding_ || event->button() != Qt::LeftButton)
        return;
    banding_ = false;
    bandCurrent_ = documentPoint(event->position().toPoint());
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (bandCurrent_ == bandAnchor_) {
        // A click on empty space: without Ctrl it clears the selection.
        if (!ctrl)
            SelectOnly({});
    } else {
        applyBand(ctrl);
    }
    viewport()->update();
    UpdateStatusTexts();
}

// The first press of the double click has already gone through mousePressEvent, so the selection
// is settled here.
void BrowseView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && SelectedCount() == 1)
        openSelected();
}

void BrowseView::contextMenuEvent(QContextMenuEvent* event) {
    // A right click outside the selection moves it to the item under the mouse, or clears it on
    // empty space; on a selected item the whole group stays. A menu opened from the keyboard
    // leaves the selection alone.
    if (BrowseModel* model = context_.Model(); model && event->reason() == QContextMenuEvent::Mouse) {
        const int hit = hitItem(documentPoint(event->pos()));
        if (hit < 0 || !model->Items()[std::size_t(hit)]->IsSelected())
            SelectOnly(hit < 0 ? std::vector<int>{} : std::vector<int>{hit});
    }
    QMenu menu(this);
    // Entries take their state when the menu is built. An id without a state is disabled, and only
    // a checked entry is made checkable, so the others show no empty box.
    auto add = [&](QMenu& to, unsigned id) {
        const std::optional<CommandState> state = CommandStateOf(id);
        QAction* action = to.addAction(MenuText(id));
        action->setEnabled(state && state->enabled);
        action->setCheckable(state && state->checked);
        action->setChecked(state && state->checked);
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    };
    add(menu, cmd::ID_BROWSE_OPEN);
    menu.addSeparator();
    for (unsigned id : {cmd::ID_EDIT_CUT, cmd::ID_EDIT_COPY, cmd::ID_EDIT_PASTE,
                        cmd::ID_BROWSE_PASTE_SHORTCUT, cmd::ID_EDIT_DELETE})
        add(menu, id);
    menu.addSeparator();
    QMenu* sort = menu.addMenu(lngx_string("ids_sortby"));
    for (unsigned id : {cmd::ID_BROWSE_SORT_NAME, cmd::ID_BROWSE_SORT_TYPE, cmd::ID_BROWSE_SORT_SIZE,
                        cmd::ID_BROWSE_SORT_WIDTH, cmd::ID_BROWSE_SORT_HEIGHT})
        add(*sort, id);
    sort->addSeparator();
    add(*sort, cmd::ID_BROWSE_ASCENDING);
    add(*sort, cmd::ID_BROWSE_DESCENDING);
    QMenu* icons = menu.addMenu(lngx_string("ids_icons"));
    add(*icons, cmd::ID_BROWSE_LARGE_ICONS);
    add(*icons, cmd::ID_BROWSE_SMALL_ICONS);
    menu.addSeparator();
    add(menu, cmd::ID_BROWSE_REFRESH);
    menu.addSeparator();
    add(menu, cmd::ID_BROWSE_PROPERTIES);
    menu.addSeparator();
    AddCompositeEntries(menu);
    menu.exec(event->globalPos());
}

void BrowseView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete) {
        DeleteSelected(event->modifiers() & Qt::ShiftModifier);
        return;
    }
    // Home and End go to the left and right ends, not to the first and last item; other keys are
    // left to the scroll area.
    if (event->key() == Qt::Key_Home || event->key() == Qt::Key_End) {
        horizontalScrollBar()->setValue(event->key() == Qt::Key_Home ? 0 : horizontalScrollBar()->maximum());
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void BrowseView::timerEvent(QTimerEvent* event) {
    BrowseModel* model = context_.Model();
    if (event->timerId() == purgeTimer_.timerId()) {
        // One subfolder out of 256 (0 to 255) is picked at random, which keeps the work of a
        // single turn small.
        if (model && context_.Cache())
            context_.Cache()->PurgeSubfolder(int(QRandomGenerator::global()->bounded(256)));
        return;
    }
    // The folder is compared only when loading has finished, so the check does not run into a list
    // still being filled.
    if (event->timerId() != checkTimer_.timerId() || !model || !ready_ || !model->AllLoaded() ||
        model->Folder().isEmpty())
        return;
    const BrowseCheckResult result = model->Check();
    if (result.removed || result.added) {
        // Tells setSortKey to sort even if the same key is chosen again. Added or removed items
        // shift the indices and need a new layout; for merely changed ones a repaint is enough.
        listChanged_ = true;
        RecalcLayout();
        UpdateStatusTexts();
    } else if (result.changed) {
        viewport()->update();
    }
}

void BrowseView::onAllLoaded() {
    BrowseModel* model = context_.Model();
    if (!model || !ready_)
        return;
    const BrowseSettings& s = context_.Settings();
    // Sorting by the image sizes waits for them.
    if (s.sortKey != BrowseSortKey::Name && s.sortKey != BrowseSortKey::Type &&
        model->Sort(s.sortKey, s.descending))
        RecalcLayout();
    viewport()->update();
    UpdateStatusTexts();
}

void BrowseView::UpdateStatusTexts() {
    const BrowseModel* model = context_.Model();
    // The panes belong to the main window, so only the active browser may write to them. The test
    // for a frame comes first because a missing frame and no active child would otherwise compare
    // equal.
    if (!model || !context_.frame || context_.Host().Window().ActiveChild() != context_.frame)
        return;
    StatusPaneTexts& panes = context_.Host().StatusPanes();
    panes.SetText(kCountPane, BrowseCountText(model->Items()));
    panes.SetText(kSelectionPane, BrowseSelectionText(model->Items()));
    panes.SetText(kImagePane, BrowseImageText(model->Items(), lngx_string("ids_mul")));
}

// ---- commands -------------------------------------------------------------------------------

std::optional<CommandState> BrowseView::CommandStateOf(unsigned id) const {
    const BrowseModel* model = context_.Model();
    const bool any = SelectedCount() > 0;
    const bool loaded = model && model->AllLoaded();
    const BrowseSettings& s = context_.Settings();
    const bool folder = model && !model->Folder().isEmpty();
    const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
    auto state = [](bool enabled, bool checked = false) { return CommandState{enabled, checked, {}}; };
    switch (id) {
    case cmd::ID_BROWSE_OPEN:
    case cmd::ID_EDIT_CUT:
    case cmd::ID_EDIT_COPY:
    case cmd::ID_EDIT_DELETE:
    case cmd::ID_EDIT_SELECT_NONE:
        return state(any);
    case cmd::ID_EDIT_PASTE:
        return state(folder && OffersFiles(clip));
    case cmd::ID_BROWSE_PASTE_SHORTCUT:
        // Files that were cut are meant to be moved, so no shortcuts to them are offered.
        return state(folder && OffersFiles(clip) && !ReadFilesMimeData(clip).cut);
    case cmd::ID_BROWSE_SORT_NAME:
    case cmd::ID_BROWSE_SORT_TYPE:
    case cmd::ID_BROWSE_SORT_SIZE:
    case cmd::ID_BROWSE_SORT_WIDTH:
    case cmd::ID_BROWSE_SORT_HEIGHT:
        // The sort ids must be consecutive and in the order of BrowseSortKey: ID_BROWSE_SORT_NAME
        // + 3 stands for the key with the value 3. OnCommand converts them the same way.
        return state(loaded, int(s.sortKey) == int(id - cmd::ID_BROWSE_SORT_NAME));
    case cmd::ID_BROWSE_ASCENDING:
        return state(loaded, !s.descending);
    case cmd::ID_BROWSE_DESCENDING:
        return state(loaded, s.descending);
    case cmd::ID_BROWSE_LARGE_ICONS:
        return state(true, s.largeIcons);
    case cmd::ID_BROWSE_SMALL_ICONS:
        return state(true, !s.largeIcons);
    case cmd::ID_BROWSE_REFRESH:
    case cmd::ID_BROWSE_CLEAR_CACHE:
    case cmd::ID_EDIT_SELECT_ALL:
        return state(true);
    case cmd::ID_BROWSE_PROPERTIES:
        return state(SelectedCount() == 1);
    // Nothing means that the id is no command of this view, which is different from a command that
    // is disabled.
    default:
        return std::nullopt;
    }
}

bool BrowseView::OnCommand(unsigned id) {
    // Commands that must not run end here: a swallowed one counts as handled, while false tells
    // the caller that the view did not take it.
    if (const CommandFate fate = FateOf(*this, id); fate != CommandFate::Run)
        return fate == CommandFate::Swallow;
    BrowseModel* model = context_.Model();
    switch (id) {
    case cmd::ID_BROWSE_OPEN:
        openSelected();
        break;
    case cmd::ID_EDIT_CUT:
    case cmd::ID_EDIT_COPY:
        copyToClipboard(id == cmd::ID_EDIT_CUT);
        break;
    case cmd::ID_EDIT_PASTE:
        // None forces no effect; paste then chooses between move and copy by what the clipboard
        // says.
        paste(DropEffect::None);
        break;
    case cmd::ID_BROWSE_PASTE_SHORTCUT:
        paste(DropEffect::Link);
        break;
    case cmd::ID_EDIT_DELETE:
        DeleteSelected(QGuiApplication::keyboardModifiers() & Qt::ShiftModifier);
        break;
    case cmd::ID_BROWSE_SORT_NAME:
    case cmd::ID_BROWSE_SORT_TYPE:
    case cmd::ID_BROWSE_SORT_SIZE:
    case cmd::ID_BROWSE_SORT_WIDTH:
    case cmd::ID_BROWSE_SORT_HEIGHT:
        setSortKey(BrowseSortKey(int(id - cmd::ID_BROWSE_SORT_NAME)));
        break;
    case cmd::ID_BROWSE_ASCENDING:
    case cmd::ID_BROWSE_DESCENDING:
        setDescending(id == cmd::ID_BROWSE_DESCENDING);
        break;
    case cmd::ID_BROWSE_LARGE_ICONS:
    case cmd::ID_BROWSE_SMALL_ICONS:
        setLargeIcons(id == cmd::ID_BROWSE_LARGE_ICONS);
        break;
    case cmd::ID_BROWSE_REFRESH:
        Refresh();
        break;
    case cmd::ID_BROWSE_CLEAR_CACHE:
        if (context_.Cache())
            context_.Cache()->Clear();
        break;
    case cmd::ID_EDIT_SELECT_ALL:
        if (model) {
            std::vector<int> all(model->Items().size());
            for (std::size_t i = 0; i < all.size(); ++i)
                all[i] = int(i);
            SelectOnly(all);
        }
        break;
    case cmd::ID_EDIT_SELECT_NONE:
        SelectOnly({});
        break;
    case cmd::ID_BROWSE_PROPERTIES:
        ShowFileProperties(SelectedPaths(false).value(0), this);
        break;
    default:
        break;
    }
    return true;
}

bool BrowseView::event(QEvent* event) {
    return TakeCommandMessage(event, [this](unsigned id) { return OnCommand(id); }) ||
           QAbstractScrollArea::event(event);
}

// Choosing the current key again sorts only if the folder check has changed the list since. Needs
// a model, which CommandStateOf demands before it enables the sort commands.
void BrowseView::setSortKey(BrowseSortKey key) {
    BrowseSettings& s = context_.Settings();
    if (key != s.sortKey || listChanged_) {
        s.sortKey = key;
        context_.Model()->Sort(s.sortKey, s.descending);
        RecalcLayout();
    }
    listChanged_ = false;
}

void BrowseView::setDescending(bool descending) {
    BrowseSettings& s = context_.Settings();
    if (descending == s.descending)
        return;
    s.descending = descending;
    if (context_.Model()->Sort(s.sortKey, s.descending))
        RecalcLayout();
}

// The order stays the same, but the cells have another size, so a new layout is enough.
void BrowseView::setLargeIcons(bool largeIcons) {
    context_.Settings().largeIcons = largeIcons;
    RecalcLayout();
}

void BrowseView::openSelected() {
    // The paths are collected before the first document opens, so a change of selection meanwhile
    // does not disturb the loop.
    for (const QString& path : SelectedPaths(true))
        OpenDocumentPath(path);
}

// ---- files ------------------------------------------------------------------------------------

void BrowseView::copyToClipboard(bool cut) {
    const QStringList paths = SelectedPaths(false);
    if (paths.isEmpty())
        return;
    // The clipboard takes ownership of the data, hence release().
    QGuiApplication::clipboard()->setMimeData(MakeFilesMimeData(paths, cut).release());
}

TransferResult BrowseView::PasteFiles(const QStringList& sources, DropEffect effect) {
    const BrowseModel* model = context_.Model();
    if (!model || model->Folder().isEmpty())
        return {};
    return TransferFiles(sources, model->Folder(), effect, [this](const QString& destination) {
        // Asked about a destination that would be replaced. No skips that file; Cancel, or closing
        // the box, answers with Cancel.
        const auto answer = QMessageBox::question(
            this, QString(), lngx_string("ids_replacefile").arg(QFileInfo(destination).fileName()),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        return answer == QMessageBox::Yes  ? ReplaceAnswer::Replace
               : answer == QMessageBox::No ? ReplaceAnswer::Skip
                                           : ReplaceAnswer::Cancel;
    });
}

void BrowseView::paste(DropEffect forced) {
    const OfferedFiles offered = ReadFilesMimeData(QGuiApplication::clipboard()->mimeData());
    if (offered.paths.isEmpty())
        return;
    // A forced effect wins; otherwise cut files are moved and others copied.
    const DropEffect effect = forced != DropEffect::None ? forced
                              : offered.cut              ? DropEffect::Move
                                                         : DropEffect::Copy;
    const TransferResult result = PasteFiles(offered.paths, effect);
    // Cut files cannot be pasted twice.
    if (effect == DropEffect::Move && result.done > 0 && !result.cancelled)
        QGuiApplication::clipboard()->clear();
}

void BrowseView::DeleteSelected(bool permanent) {
    BrowseModel* model = context_.Model();
    const QStringList paths = SelectedPaths(false);
    if (!model || paths.isEmpty())
        return;
    // Only permanent deletion asks first; moving to the trash starts at once.
    if (permanent &&
        QMessageBox::question(this, QString(), lngx_string("ids_deletepermanent").arg(paths.size()),
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    QStringList failed;
    for (const QString& path : paths) {
        // One failure does not stop the rest; the names are gathered and reported together at the
        // end.
        const bool done = permanent ? QFile::remove(path) : QFile::moveToTrash(path);
        if (!done)
            failed << QFileInfo(path).fileName();
    }
    // What leaves the list is decided by the disk, not by the result of each call.
    // QFileInfo::exists follows links and is false for a link whose target is gone, so the second
    // test keeps such a link listed while it is still there.
    model->RemoveItems([](const BrowseItem& item) {
        return item.IsSelected() && !QFileInfo::exists(item.path) && !QFileInfo(item.path).isSymLink();
    });
    RecalcLayout();
    UpdateStatusTexts();
    if (!failed.isEmpty())
        QMessageBox::warning(this, QString(),
                             lngx_string("ids_deletefailed").arg(failed.join(QStringLiteral(", "))));
}

void BrowseView::startFileDrag() {
    const QStringList paths = SelectedPaths(false);
    if (paths.isEmpty())
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(MakeFilesMimeData(paths, false).release());
    // exec() returns only when the drag has ended, so the flag is set for as long as DropEffectFor
    // may be asked about the view's own files.
    ownDrag_ = true;
    drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
    ownDrag_ = false;
}

DropEffect BrowseView::DropEffectFor(const QMimeData* data, Qt::KeyboardModifiers keys) const {
    const BrowseModel* model = context_.Model();
    if (!model || model->Folder().isEmpty())
        return DropEffect::None;
    return ChooseDropEffect(
        OffersFiles(data), ownDrag_,
        {bool(keys & Qt::ControlModifier), bool(keys & Qt::ShiftModifier), bool(keys & Qt::AltModifier)});
}

namespace {

// Has no default branch, so a compiler can warn when a new effect is left out; None becomes
// IgnoreAction.
Qt::DropAction ActionOf(DropEffect effect) {
    switch (effect) {
    case DropEffect::Copy:
        return Qt::CopyAction;
    case DropEffect::Move:
        return Qt::MoveAction;
    case DropEffect::Link:
        return Qt::LinkAction;
    case DropEffect::None:
        break;
    }
    return Qt::IgnoreAction;
}

} // namespace

void BrowseView::dragEnterEvent(QDragEnterEvent* event) {
    // QDragEnterEvent derives from QDragMoveEvent, so entering follows the same rule as moving.
    dragMoveEvent(event);
}

void BrowseView::dragMoveEvent(QDragMoveEvent* event) {
    // Worked out anew on each move, because the keys held down can change during the drag.
    const DropEffect effect = DropEffectFor(event->mimeData(), event->modifiers());
    if (effect == DropEffect::None) {
        event->ignore();
        return;
    }
    event->setDropAction(ActionOf(effect));
    event->accept();
}

void BrowseView::dropEvent(QDropEvent* event) {
    // The effect is fixed now: by the time the queued work runs, the view's own drag may be over
    // and ownDrag_ false again.
    const DropEffect effect = DropEffectFor(event->mimeData(), event->modifiers());
    const OfferedFiles offered = ReadFilesMimeData(event->mimeData());
    if (effect == DropEffect::None || offered.paths.isEmpty()) {
        event->ignore();
        return;
    }
    event->setDropAction(ActionOf(effect));
    event->accept();
    // The work runs after the drop returned, so that the drag source does not wait for the copy.
    const QStringList paths = offered.paths;
    // Paths and effect are copied, as the event is gone by then. With the view as receiver, Qt
    // drops the call if the view is destroyed first.
    QMetaObject::invokeMethod(
        this, [this, paths, effect] { PasteFiles(paths, effect); }, Qt::QueuedConnection);
}
