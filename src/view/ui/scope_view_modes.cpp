// The image view's mouse modes and selection: track (panning), image select and the pipette, the
// selection rectangle and the view's command ids (the mouse and keys drive them in scope_view_mouse.cpp).

#include "platform/message_ids.h"
#include "view/ui/scope_view.h"

#include "files/view_external_program.h"
#include "view/marker_geometry.h"
#include "view/ui/full_screen.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view_support.h"
#include "view/ui/view_clipboard.h"
#include "view/ui/view_grid_commands.h"
#include "view/ui/view_measure_tools.h"
#include "view/ui/view_object_clipboard.h"

#include <QMouseEvent>
#include <QScrollBar>

// Command ids become changes to the view's mode, selection and markers, and the same ids are
// answered for menus: handled here, enabled, checked. OnCommand offers an id to the zoom and
// measurement code, then to the grid commands, and after that to its own switch, which mostly
// calls setMode, chooseMarker or selectAll. The state they share is mode_, selection_ and flags_.
// selection_ is in image pixels and counts as a selection just while the Selection flag is set;
// clearing that flag leaves the old rectangle behind. Changes are followed by a viewport update
// and, for the selection, by new status text.
QRect CScopeView::SelectionToDocRect() const {
    return SelectionToDoc(selection_, GetImageRect(), zooming_->Zoom());
}

// The leading :: is needed, as the plain name would find this member instead of the free function.
// A false result lowers the Selection flag, so callers raise the flag first and clamp afterwards.
void CScopeView::ClampSelection() {
    if (!::ClampSelection(selection_, PictureSize()))
        flags_ &= ~ViewFlags::Selection;
}

void CScopeView::showSelectionText() {
    if (frame_)
        frame_->ShowOwnStatusPanes();
}

// The flag goes up before ClampSelection, which may take it down again; the other way round a
// rejected rectangle would count as selected. Dropping RubberBand keeps a later EndMouseDrag from
// overwriting this selection with the band's corners.
void CScopeView::SetSelection(const QRectF& selection) {
    selection_ = selection;
    flags_ |= ViewFlags::Selection;
    flags_ &= ~ViewFlags::RubberBand;
    ClampSelection();
    viewport()->update();
    showSelectionText();
}

// ---- modes ---------------------------------------------------------------------------------------

// Track (panning), the pipette (still images only) and image select, which also drops the selection.
void CScopeView::setMode(ViewMode mode) {
    // A refused mode is dropped silently: OnCommand still reports the command as handled.
    if (!HasImage() || (mode == ViewMode::Pipette && IsLiveKind(kind_)))
        return;
    // Choosing the current mode again skips this block, so the cursor lines and the default mode
    // stay untouched. chooseMarker and the right mouse button set mode_ directly and do not go
    // through SetDefaultViewMode.
    if (mode_ != mode) {
        mode_ = mode;
        gridMarkers_->ForgetCursorLines();
        SetDefaultViewMode(mode_);
        viewport()->update();
    }
    // This test stands outside the block above, so choosing Image Select while already in it also
    // drops the selection.
    if (mode == ViewMode::ImageSelect && (flags_ & ViewFlags::Selection)) {
        flags_ &= ~ViewFlags::Selection;
        viewport()->update();
        showSelectionText();
    }
}

// The same marker command again switches the marker off and returns to Track; another mode command
// leaves the marker shown.
void CScopeView::chooseMarker(int kind, ViewMode mode) {
    if (kind_ != FrameKind::Video)
        return;
    // The test is on the mode, not on the marker shown. Crosshairs, Track, Crosshairs therefore
    // returns to the Crosshairs mode with the marker still on; one more Crosshairs command
    // switches it off.
    if (mode_ == mode) {
        gridMarkers_->SetMarkerMode(MarkerKind::None);
        mode_ = ViewMode::Track;
        viewport()->update();
        return;
    }
    mode_ = mode;
    // A marker of this kind that is already shown is not chosen a second time.
    if (gridMarkers_->MarkerMode() != kind)
        gridMarkers_->ChooseMarker(kind);
    viewport()->update();
}

// Sets or drops the selection without touching mode_. Dropping when nothing is selected does
// nothing, not even a repaint.
void CScopeView::selectAll(bool all) {
    if (all && HasImage()) {
        const QSize size = PictureSize();
        // A 1920 by 1080 picture gives the rectangle from 0,0 to 1920,1080, whatever the zoom, so
        // there is nothing to clamp.
        selection_ = QRectF(0, 0, size.width(), size.height());
        flags_ &= ~ViewFlags::RubberBand;
        flags_ |= ViewFlags::Selection;
        viewport()->update();
        showSelectionText();
    } else if (!all && (flags_ & ViewFlags::Selection)) {
        flags_ &= ~ViewFlags::Selection;
        viewport()->update();
        showSelectionText();
    }
}

// True means the id is used up, even if the view refused to act on it; false leaves it to the
// caller.
bool CScopeView::OnCommand(int id) {
    if (zooming_->OnCommand(id) || RunMeasureToolCommand(*this, id))
        return true;
    if (IsGridCommand(id))
        return RunGridCommand(*this, id);
    switch (id) {
    case cmd::ID_MODE_TRACK:
        setMode(ViewMode::Track);
        return true;
    case cmd::ID_MODE_PIPETTE:
        setMode(ViewMode::Pipette);
        return true;
    case cmd::ID_MODE_RECT_SELECT:
        setMode(ViewMode::ImageSelect);
        return true;
    case cmd::ID_EDIT_SELECT_ALL:
        selectAll(true);
        return true;
    case cmd::ID_EDIT_SELECT_NONE:
        selectAll(false);
        return true;
    case cmd::ID_EDIT_COPY:
        if (CopiesViewObjects(*this))
            CopyViewObjects(*this, false);
        else
            CopyViewImage(*this);
        return true;
    // Cut has no branch for the picture: it goes to the object clipboard with the flag that Copy
    // passes as false.
    case cmd::ID_EDIT_CUT:
        CopyViewObjects(*this, true);
        return true;
    case cmd::ID_EDIT_PASTE:
        PasteViewObjects(*this);
        return true;
    case cmd::ID_EDIT_DELETE:
        // A SER window's Delete drops its current frame: the file commands take it.
        if (kind_ == FrameKind::Ser)
            return false;
        DeleteViewObjects(*this);
        return true;
    case cmd::ID_CROSSHAIR:
        chooseMarker(MarkerKind::Crosshairs, ViewMode::Crosshairs);
        return true;
    case cmd::ID_CIRCLE_MARKER:
        chooseMarker(MarkerKind::Circle, ViewMode::CircleMarker);
        return true;
    case cmd::ID_CIRCLE_HOLE:
        chooseMarker(MarkerKind::CircleWithHole, ViewMode::CircleWithHole);
        return true;
    case cmd::ID_CENTER:
        if (kind_ == FrameKind::Video)
            gridMarkers_->CentreMarker();
        return true;
    case cmd::ID_VIEW_FULL_SCREEN:
        if (CanToggleFullScreen(*this))
            ToggleFullScreen(*this);
        return true;
    case cmd::ID_EXTERNAL_APPLICATION:
        OpenInExternalApplication(AsImageWindow());
        return true;
    case cmd::ID_EDIT_DEEP_COPY:
        DeepCopyViewImage(*this);
        return true;
    case cmd::ID_MEASURE_SCALE_BAR:
        InsertViewScaleBar(*this);
        return true;
    default:
        return false;
    }
}

// Judges the id alone, without a view, so it says nothing about whether the command can run now.
// An id added to OnCommand's switch needs a case here too, or it is reported as foreign.
bool IsViewCommand(int id) {
    if (ZoomPercentOfCommand(id) || IsGridCommand(id) || IsMeasureToolCommand(id))
        return true;
    switch (id) {
    case cmd::ID_ZOOM_BEST_FIT:
    case cmd::ID_ZOOM_BEST_FIT_2:
    case cmd::ID_ZOOM_FIT_WIDTH:
    case cmd::ID_ZOOM_FIT_HEIGHT:
    case cmd::ID_ZOOM_FIT_WINDOW:
    case cmd::ID_ZOOM_IN:
    case cmd::ID_ZOOM_OUT:
    case cmd::ID_MODE_TRACK:
    case cmd::ID_MODE_PIPETTE:
    case cmd::ID_MODE_RECT_SELECT:
    case cmd::ID_EDIT_SELECT_ALL:
    case cmd::ID_EDIT_SELECT_NONE:
    case cmd::ID_EDIT_COPY:
    case cmd::ID_EDIT_CUT:
    case cmd::ID_EDIT_PASTE:
    case cmd::ID_EDIT_DELETE:
    case cmd::ID_CROSSHAIR:
    case cmd::ID_CIRCLE_MARKER:
    case cmd::ID_CIRCLE_HOLE:
    case cmd::ID_CENTER:
    case cmd::ID_VIEW_FULL_SCREEN:
    case cmd::ID_EXTERNAL_APPLICATION:
    case cmd::ID_EDIT_DEEP_COPY:
    case cmd::ID_MEASURE_SCALE_BAR:
        return true;
    default:
        return false;
    }
}

bool CScopeView::IsCommandEnabled(int id) const {
    if (IsGridCommand(id))
        return IsGridCommandEnabled(*this, id);
    if (IsMeasureToolCommand(id))
        return MeasureToolCommandEnabled(*this, id);
    switch (id) {
    case cmd::ID_VIEW_ACTUAL_SIZE:
        if (IsLiveKind(kind_))
            return frame_ && SourceOrNone(frame_->Live()).IsFile();
        // Disabled at actual size. Comparing the two terms accepts any equal pair, 2/2 as well as
        // 1/1.
        return document_->Image() && !(zooming_->Zoom().num == zooming_->Zoom().den);
    case cmd::ID_ZOOM_BEST_FIT:
    case cmd::ID_ZOOM_BEST_FIT_2:
    case cmd::ID_MODE_TRACK:
    case cmd::ID_MODE_RECT_SELECT:
    case cmd::ID_MEASURE_CUSTOM_OBJECT:
        return HasImage();
    case cmd::ID_MEASURE_SCALE_BAR:
        return CanInsertViewScaleBar(*this);
    case cmd::ID_MODE_PIPETTE:
        // The same refusal of live views as in setMode; the two must agree, or an enabled command
        // would do nothing.
        return !IsLiveKind(kind_) && document_->Image();
    // With a current layer both act on its objects, so they need some.
    case cmd::ID_EDIT_SELECT_ALL:
        return CopiesViewObjects(*this) ? CanCopyViewObjects(*this) : HasImage();
    case cmd::ID_EDIT_SELECT_NONE:
        return CopiesViewObjects(*this) ? CanCopyViewObjects(*this) : bool(flags_ & ViewFlags::Selection);
    case cmd::ID_EDIT_COPY:
        return CopiesViewObjects(*this) ? CanCopyViewObjects(*this) : CanCopyViewImage(*this);
    case cmd::ID_EDIT_CUT:
    case cmd::ID_EDIT_DELETE:
        return CanCutViewObjects(*this);
    case cmd::ID_EDIT_PASTE:
        return CanPasteViewObjects(*this);
    case cmd::ID_VIEW_FULL_SCREEN:
        return CanToggleFullScreen(*this);
    case cmd::ID_CROSSHAIR:
    case cmd::ID_CIRCLE_MARKER:
    case cmd::ID_CIRCLE_HOLE:
    case cmd::ID_CENTER:
        // Matches the Video test in chooseMarker and in the ID_CENTER case.
        return kind_ == FrameKind::Video;
    case cmd::ID_EXTERNAL_APPLICATION:
        return CanOpenInExternalApplication(AsImageWindow());
    case cmd::ID_EDIT_DEEP_COPY:
        return CanDeepCopyViewImage(*this);
    default:
        // An id without a rule of its own counts as enabled.
        return true;
    }
}

// The marker entries follow mode_, so they lose their check mark after a change to Track although
// the marker may still be shown.
bool CScopeView::IsCommandChecked(int id) const {
    if (IsGridCommand(id))
        return IsGridCommandChecked(*this, id);
    if (IsMeasureToolCommand(id))
        return MeasureToolCommandChecked(*this, id);
    switch (id) {
    case cmd::ID_MODE_TRACK:
        return mode_ == ViewMode::Track;
    case cmd::ID_MODE_RECT_SELECT:
        return mode_ == ViewMode::ImageSelect;
    case cmd::ID_MODE_PIPETTE:
        return mode_ == ViewMode::Pipette;
    case cmd::ID_CROSSHAIR:
        return mode_ == ViewMode::Crosshairs;
    case cmd::ID_CIRCLE_MARKER:
        return mode_ == ViewMode::CircleMarker;
    case cmd::ID_CIRCLE_HOLE:
        return mode_ == ViewMode::CircleWithHole;
    default:
        return false;
    }
}
