/*
 * Shows the open still images as a scrolling grid of thumbnails and runs commands on the selected
 * ones. cells_ is the central state: Synchronize matches it to the open windows, and painting, hit
 * testing and selection all address it by index. recalcLayout must follow a change in the number
 * of cells or the viewport's size, because cellRect depends on columns_ and the scroll range. Menu
 * entries and keys lead to OnCommand, which acts on the selection, while CommandStateOf tells
 * which commands currently apply.
 */
#include "files/browser/ui/strip_view.h"

#include "document/image_document.h"
#include "document/image_window.h"
#include "document/ui/screen_scale.h"
#include "files/browser/file_transfer.h"
#include "files/browser/thumbnail_making.h"
#include "files/browser/ui/batch_save.h"
#include "files/browser/ui/command_message.h"
#include "files/browser/ui/file_properties.h"
#include "files/browser/ui/host_menu_entry.h"
#include "files/browser/ui/strip_drop_target.h"
#include "files/ui/document_save.h"
#include "files/view_external_program.h"
#include "platform/command_ids.h"
#include "platform/message_ids.h"
#include "platform/messages.h"
#include "platform/module_host.h"
#include "platform/status_pane_ids.h"
#include "sdk/lngx/lngx.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDrag>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QUrl>

#include <algorithm>

namespace {

// The strip last constructed, or null when there is none; Instance hands it out.
StripView* theStrip = nullptr;

constexpr unsigned kCountPane = status_pane::StripCount;

// Still images and the live stitching and depth-of-field results; camera and SER windows have no cell.
bool ShownInStrip(FrameKind kind) {
    return kind == FrameKind::Image || kind == FrameKind::Stitch || kind == FrameKind::Edf;
}

bool HasFile(const ImageWindow& view) {
    return !view.Document().Path().isEmpty();
}

} // namespace

StripView* StripView::Instance() {
    return theStrip;
}

StripView::StripView(ModuleHost& host, QWidget* parent)
    : QAbstractScrollArea(parent), host_(host), pictureSize_(ScaleForDpi(this, 128)),
      margin_(ScaleForDpi(this, 4)) {
    setObjectName(QStringLiteral("StripView"));
    setAccessibleName(lngx_string("ids_thumbnail"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    theStrip = this;
    // The drop filter keeps a reference to selfDrag_, which mouseMoveEvent raises during the
    // strip's own drag.
    WatchStripDrops(viewport(), selfDrag_);
    Synchronize();
}

StripView::~StripView() {
    // Checked so that an older strip being destroyed doesn't clear the pointer to a newer one.
    if (theStrip == this)
        theStrip = nullptr;
}

// A square for the picture with a margin on each side, then a line of text and one more margin.
// With a picture of 128, a margin of 4 and a font height of 16, a cell is 136 by 156.
QSize StripView::CellSize() const {
    const int width = pictureSize_ + 2 * margin_;
    return {width, width + fontMetrics().height() + margin_};
}

void StripView::Synchronize() {
    const std::vector<ImageWindow*> open = OpenStillImageWindows();
    // Only addresses are compared, so a cell whose window is already gone is dropped without
    // touching that window. Surviving cells keep their order, selection and cached picture; new
    // windows are added at the end.
    std::erase_if(cells_,
                  [&](const Cell& c) { return std::find(open.begin(), open.end(), c.view) == open.end(); });
    for (ImageWindow* view : open) {
        if (!view->HasImage() || !ShownInStrip(view->Kind()))
            continue;
        if (std::none_of(cells_.begin(), cells_.end(), [view](const Cell& c) { return c.view == view; }))
            cells_.push_back(Cell{view, false, 0, QImage()});
    }
    recalcLayout();
}

void StripView::UpdateItem(ImageWindow& view) {
    for (Cell& c : cells_)
        if (c.view == &view) {
            // Clearing the picture is enough: PictureAt makes it again when the cell is next
            // painted.
            c.picture = QImage();
            viewport()->update();
            return;
        }
    // No cell matches, for instance because the window had no image until now, so the whole list
    // is matched again.
    Synchronize();
}

void StripView::RemoveView(ImageWindow& view) {
    std::erase_if(cells_, [&](const Cell& c) { return c.view == &view; });
    recalcLayout();
}

ImageWindow* StripView::ViewAt(int index) const {
    return index >= 0 && index < CellCount() ? cells_[std::size_t(index)].view : nullptr;
}

QImage StripView::PictureAt(int index) {
    Cell& c = cells_[std::size_t(index)];
    // Thumbnails are made on first use and cached in the cell, so cells that are never scrolled
    // into view cost nothing. If the document has no image, the result stays null and is tried
    // again at the next call. The index must be valid.
    if (c.picture.isNull())
        if (const PackedDib* image = c.view->Document().Image())
            c.picture = ThumbnailImage(ScaleThumbnail(ThumbnailSource(*image), pictureSize_, pictureSize_));
    return c.picture;
}

void StripView::SetSelected(int index, bool selected) {
    Cell& c = cells_[std::size_t(index)];
    // An unchanged cell keeps its stamp, so selecting it again doesn't move it in the selection
    // order.
    if (c.selected == selected)
        return;
    c.selected = selected;
    // Stamps only grow, and the latest selected cell has the highest. Select A (1) and B (2), then
    // deselect A and select it again (3): the order becomes B, A.
    if (selected)
        c.stamp = ++counter_;
    viewport()->update();
    UpdateStatusText();
}

void StripView::UpdateStatusText() {
    QMdiSubWindow* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    // The pane is written only while the strip's own frame is the active child, so changes in the
    // background don't overwrite another window's status.
    if (!frame || host_.Window().ActiveChild() != frame)
        return;
    host_.StatusPanes().SetText(kCountPane,
                                QStringLiteral("%1/%2").arg(SelectedViews().size()).arg(CellCount()));
}

bool StripView::IsSelected(int index) const {
    return cells_[std::size_t(index)].selected;
}

// Returns the views in cell order, or by stamp, the earliest selected first, when inSelectionOrder
// is set.
std::vector<ImageWindow*> StripView::SelectedViews(bool inSelectionOrder) const {
    std::vector<const Cell*> chosen;
    for (const Cell& c : cells_)
        if (c.selected)
            chosen.push_back(&c);
    if (inSelectionOrder)
        std::stable_sort(chosen.begin(), chosen.end(),
                         [](const Cell* a, const Cell* b) { return a->stamp < b->stamp; });
    std::vector<ImageWindow*> views;
    for (const Cell* c : chosen)
        views.push_back(c->view);
    return views;
}

// Leaves out images without a path and those opened from a URL, so the result can be shorter than
// the selection, or even empty.
QStringList StripView::SelectedFiles() const {
    QStringList files;
    for (ImageWindow* view : SelectedViews())
        if (HasFile(*view) && !view->Document().IsUrl())
            files << view->Document().Path();
    return files;
}

void StripView::recalcLayout() {
    const QSize cell = CellSize();
    // At least one column, even in a viewport narrower than a cell, since cellRect divides by
    // columns_. A viewport 700 wide with cells of 136 gets 5.
    columns_ = std::max(1, viewport()->width() / cell.width());
    // Rounds up so that a partly filled last row counts: 11 cells in 5 columns give (11 + 4) / 5 =
    // 3 rows. At 156 each that is 468, so a viewport 400 high scrolls from 0 to 68.
    const int rows = (CellCount() + columns_ - 1) / columns_;
    verticalScrollBar()->setRange(0, std::max(0, rows * cell.height() - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(std::max(1, cell.height() / 10));
    viewport()->update();
}

// Gives viewport coordinates with the scroll position taken off. With 5 columns, cell 7 is in
// column 2 of row 1.
QRect StripView::cellRect(int index) const {
    const QSize cell = CellSize();
    return QRect((index % columns_) * cell.width(),
                 (index / columns_) * cell.height() - verticalScrollBar()->value(), cell.width(),
                 cell.height());
}

// The margin around each cell doesn't count as a hit, so a click between two cells acts as one on
// empty space. Returns -1 when nothing is hit.
int StripView::hitCell(QPoint client) const {
    for (int i = 0; i < CellCount(); ++i)
        if (cellRect(i).adjusted(margin_, margin_, -margin_, -margin_).contains(client))
            return i;
    return -1;
}

void StripView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    for (int i = 0; i < CellCount(); ++i) {
        const QRect cell = cellRect(i);
        // Skipping cells outside the exposed area also keeps PictureAt from making their
        // thumbnails.
        if (!cell.intersects(event->rect()))
            continue;
        const QRect inner = cell.adjusted(margin_, margin_, -margin_, -margin_);
        const bool selected = cells_[std::size_t(i)].selected;
        if (selected)
            painter.fillRect(inner, palette().highlight());
        painter.setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::Text));
        const QImage picture = PictureAt(i);
        const QRect box(cell.left() + margin_, cell.top() + margin_, pictureSize_, pictureSize_);
        // A scaled picture may be smaller than the box on one side, so it is centred both ways.
        painter.drawImage(QPoint(box.left() + (box.width() - picture.width()) / 2,
                                 box.top() + (box.height() - picture.height()) / 2),
                          picture);
        // The title gets what is left of the inner area below the picture box.
        const QRect text(inner.left(), box.bottom() + 1, inner.width(), inner.bottom() - box.bottom());
        const QString title = cells_[std::size_t(i)].view->Document().Title();
        painter.drawText(text, Qt::AlignCenter | Qt::TextSingleLine,
                         painter.fontMetrics().elidedText(title, Qt::ElideRight, text.width()));
    }
}

void StripView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // A new width can change the number of columns, and a new height the scroll range.
    recalcLayout();
}

void StripView::mousePressEvent(QMouseEvent* event) {
    setFocus();
    const int hit = hitCell(event->position().toPoint());
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    pressPoint_ = event->position().toPoint();
    mayDrag_ = false;
    // A press on empty space clears the selection unless Ctrl is held, and never starts a drag.
    if (hit < 0) {
        if (!ctrl)
            for (int i = 0; i < CellCount(); ++i)
                SetSelected(i, false);
        return;
    }
    if (ctrl) {
        SetSelected(hit, !IsSelected(hit));
        return;
    }
    // A press on a cell that is already selected leaves the whole selection in place, so several
    // files can be dragged together. On an unselected cell it selects that one alone.
    if (!IsSelected(hit))
        for (int i = 0; i < CellCount(); ++i)
            SetSelected(i, i == hit);
    mayDrag_ = event->button() == Qt::LeftButton;
}

void StripView::mouseMoveEvent(QMouseEvent* event) {
    if (!mayDrag_ ||
        (event->position().toPoint() - pressPoint_).manhattanLength() < QApplication::startDragDistance())
        return;
    // Cleared before the drag starts, so one press leads to one attempt at most, even when the
    // selection has no files to offer.
    mayDrag_ = false;
    const QStringList files = SelectedFiles();
    if (files.isEmpty())
        return;
    auto* drag = new QDrag(this);
    // release() gives up the pointer because QDrag takes ownership of the data.
    drag->setMimeData(MakeFilesMimeData(files, false).release());
    selfDrag_ = true;
    // exec returns only when the drag has ended, so selfDrag_ is true for its whole length and the
    // strip refuses its own files.
    drag->exec(Qt::CopyAction | Qt::LinkAction, Qt::CopyAction);
    selfDrag_ = false;
}

void StripView::mouseDoubleClickEvent(QMouseEvent* event) {
    // A miss gives -1, for which ViewAt returns null.
    if (ImageWindow* view = ViewAt(hitCell(event->position().toPoint())))
        view->Activate();
}

void StripView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    auto add = [&](unsigned id) {
        const std::optional<CommandState> state = CommandStateOf(id);
        QAction* action = menu.addAction(lngx_string(QStringLiteral("mnu_%1").arg(id)));
        // A command unknown to CommandStateOf has no state and is shown disabled.
        action->setEnabled(state && state->enabled);
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    };
    add(cmd::ID_FILE_QUICK_SAVE);
    add(cmd::ID_FILE_BATCH_SAVE);
    menu.addSeparator();
    add(cmd::ID_STRIP_CLOSE);
    add(cmd::ID_STRIP_CLOSE_OTHERS);
    add(cmd::ID_EDIT_DELETE);
    menu.addSeparator();
    add(cmd::ID_FILE_PROPERTIES);
    menu.addSeparator();
    // The report of the selected pictures, in the order they were clicked (microscope only).
    if (ModuleHost* host = ActiveModuleHost(); host && host->Window().Action(cmd::ID_REPORT)) {
        // This entry and the template submenu run through the main window, not through OnCommand.
        AddHostCommandEntry(menu, cmd::ID_REPORT);
        AddHostSubmenu(menu, QStringLiteral("mnu_reporttemplates"));
        menu.addSeparator();
    }
    add(cmd::ID_COPY_FULL_PATH);
    add(cmd::ID_BROWSE_CONTAINING_FOLDER);
    add(cmd::ID_OPEN_CONTAINING_FOLDER);
    menu.addSeparator();
    AddCompositeEntries(menu);
    menu.exec(event->globalPos());
}

void StripView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete) {
        OnCommand(cmd::ID_EDIT_DELETE);
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void StripView::closeViews(bool selected) {
    // Loops over a copy, because RemoveView and Synchronize erase from cells_ and would invalidate
    // the loop if closing a window led to either. The copy also fixes which cells count as
    // selected at the start.
    for (const Cell& c : std::vector<Cell>(cells_))
        if (c.selected == selected)
            c.view->CloseWithoutPrompt();
}

// Returns no value for a command the strip doesn't handle, as opposed to a disabled state for one
// that doesn't apply now.
std::optional<CommandState> StripView::CommandStateOf(unsigned id) const {
    const std::vector<ImageWindow*> selected = SelectedViews();
    auto state = [](bool enabled) { return CommandState{enabled, false, {}}; };
    switch (id) {
    case cmd::ID_FILE_QUICK_SAVE:
        // One suitable image in the selection is enough to enable saving.
        return state(std::any_of(selected.begin(), selected.end(), [](ImageWindow* v) {
            return CanQuickSave(DescribeDocument(v->Document()), false);
        }));
    case cmd::ID_FILE_BATCH_SAVE:
        return state(
            std::any_of(selected.begin(), selected.end(), [](ImageWindow* v) { return NeedsSaving(*v); }));
    case cmd::ID_STRIP_CLOSE:
    case cmd::ID_EDIT_DELETE:
    case cmd::ID_EDIT_SELECT_NONE:
        return state(!selected.empty());
    case cmd::ID_STRIP_CLOSE_OTHERS:
        // Needs at least one unselected cell: with 2 of 5 selected the other 3 can be closed, with
        // all 5 selected the command is disabled.
        return state(int(selected.size()) < CellCount());
    case cmd::ID_EDIT_COPY:
    case cmd::ID_EDIT_CUT:
        return state(!SelectedFiles().isEmpty());
    case cmd::ID_COPY_FULL_PATH:
        return state(selected.size() == 1 && HasFile(*selected.front()));
    case cmd::ID_BROWSE_CONTAINING_FOLDER:
    case cmd::ID_OPEN_CONTAINING_FOLDER:
        return state(selected.size() == 1 && HasFile(*selected.front()) &&
                     !selected.front()->Document().IsUrl());
    case cmd::ID_FILE_PROPERTIES:
        return state(selected.size() == 1 && HasFile(*selected.front()));
    case cmd::ID_EXTERNAL_APPLICATION:
        return state(selected.size() == 1 && CanOpenInExternalApplication(*selected.front()));
    case cmd::ID_EDIT_SELECT_ALL:
        return state(CellCount() > 0);
    default:
        return std::nullopt;
    }
}

bool StripView::OnCommand(unsigned id) {
    // FateOf decides first whether the command runs at all. If not, the return value tells the
    // caller whether it still counts as handled.
    if (const CommandFate fate = FateOf(*this, id); fate != CommandFate::Run)
        return fate == CommandFate::Swallow;
    switch (id) {
    case cmd::ID_FILE_QUICK_SAVE:
        for (ImageWindow* view : SelectedViews())
            QuickSave(view->Document());
        break;
    case cmd::ID_FILE_BATCH_SAVE:
        BatchSaveViews(SelectedViews(), this);
        break;
    case cmd::ID_STRIP_CLOSE:
        closeViews(true);
        break;
    case cmd::ID_STRIP_CLOSE_OTHERS:
        closeViews(false);
        break;
    case cmd::ID_EDIT_DELETE:
        // Closes the windows (each with its own save question); the files stay.
        if (QMessageBox::question(this, QString(), lngx_string("ids_deleteitem"),
                                  QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
            closeViews(true);
        break;
    case cmd::ID_EDIT_COPY:
    case cmd::ID_EDIT_CUT:
        // The flag tells a cut from a copy; the clipboard takes ownership of the data.
        QApplication::clipboard()->setMimeData(
            MakeFilesMimeData(SelectedFiles(), id == cmd::ID_EDIT_CUT).release());
        break;
    case cmd::ID_COPY_FULL_PATH:
        // front() needs a selection. CommandStateOf enables this and the other commands using
        // front() only when exactly one cell is selected.
        QApplication::clipboard()->setText(SelectedViews().front()->Document().Path());
        break;
    case cmd::ID_BROWSE_CONTAINING_FOLDER:
        // The callback may be unset, in which case the command does nothing.
        if (browseFolder_)
            browseFolder_(QFileInfo(SelectedViews().front()->Document().Path()).absolutePath());
        break;
    case cmd::ID_OPEN_CONTAINING_FOLDER:
        QDesktopServices::openUrl(
            QUrl::fromLocalFile(QFileInfo(SelectedViews().front()->Document().Path()).absolutePath()));
        break;
    case cmd::ID_FILE_PROPERTIES:
        ShowFileProperties(SelectedViews().front()->Document().Path(), this);
        break;
    case cmd::ID_EXTERNAL_APPLICATION:
        OpenInExternalApplication(*SelectedViews().front());
        break;
    case cmd::ID_EDIT_SELECT_ALL:
    case cmd::ID_EDIT_SELECT_NONE:
        for (int i = 0; i < CellCount(); ++i)
            SetSelected(i, id == cmd::ID_EDIT_SELECT_ALL);
        break;
    default:
        break;
    }
    return true;
}

bool StripView::event(QEvent* event) {
    // Command messages are tried first; an event not taken there gets the normal scroll area
    // handling.
    return TakeCommandMessage(event, [this](unsigned id) { return OnCommand(id); }) ||
           QAbstractScrollArea::event(event);
}
