/*
 * Lets code that knows just the ImageWindow interface work on a scope view, by passing each call
 * to the view, to its viewport or to its frame. The object holds a reference to the view and no
 * image state of its own, so each answer is read afresh. A view may stand without a frame: calls
 * that need one then do nothing, return null or fall back on the view. Client coordinates here are
 * those of the viewport, not of the whole view widget with its scroll bars.
 */
#include "view/ui/view_image_window.h"

#include "document/ui/screen_scale.h"
#include "platform/message_ids.h"
#include "platform/messages.h"
#include "platform/module_host.h"
#include "view/ui/active_image_window.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

#include <QMdiArea>

// The view is passed on as the base's parent and also kept as a reference, so the two share one
// lifetime. The activation signal is relayed from the frame the view has at this moment; a view
// without one gets its full-screen signal relayed alone.
ViewImageWindow::ViewImageWindow(CScopeView& view) : ImageWindow(&view), view_(view) {
    connect(&view, &CScopeView::fullScreenEntering, this, &ImageWindow::fullScreenEntering);
    if (CScopeFrame* frame = view.Frame())
        connect(frame, &CScopeFrame::activationChanged, this, &ImageWindow::activationChanged);
}

// Const for callers that merely read, yet the window made here needs a changeable view, hence the
// cast.
ImageWindow& CScopeView::AsImageWindow() const {
    // Made on first use, as a child of the view: it goes with the view.
    if (!imageWindow_)
        imageWindow_ = new ViewImageWindow(const_cast<CScopeView&>(*this));
    return *imageWindow_;
}

// Null has two causes: the window is another kind of ImageWindow, so the cast fails, or its view
// has no frame.
CScopeFrame* ScopeFrameOf(ImageWindow& window) {
    auto* own = qobject_cast<ViewImageWindow*>(&window);
    return own ? own->ScopeView().Frame() : nullptr;
}

const CScopeFrame* ScopeFrameOf(const ImageWindow& window) {
    auto* own = qobject_cast<const ViewImageWindow*>(&window);
    return own ? own->ScopeView().Frame() : nullptr;
}

FrameKind ViewImageWindow::Kind() const {
    return view_.Kind();
}

ImageDocument& ViewImageWindow::Document() const {
    return view_.Document();
}

bool ViewImageWindow::HasImage() const {
    return view_.HasImage();
}

bool ViewImageWindow::CanEditImage() const {
    return view_.CanEditImage();
}

const LiveSource* ViewImageWindow::Live() const {
    return view_.Frame() ? view_.Frame()->Live() : nullptr;
}

QString ViewImageWindow::Title() const {
    return view_.Frame() ? view_.Frame()->windowTitle() : view_.windowTitle();
}

// The frame is asked by a posted message instead of being closed from within this call.
void ViewImageWindow::CloseWithoutPrompt() {
    if (CScopeFrame* frame = view_.Frame())
        PostScopeMessage(frame, msg::MSG_CLOSE_FRAME);
}

// Events name the view, not this adapter: the measurement code compares an event's window with the
// view's address.
QObject* ViewImageWindow::EventObject() const {
    return &view_;
}

void ViewImageWindow::TakeFocus() {
    view_.setFocus();
}

// The leading :: is needed, as the member of the same name would otherwise hide the free function
// with two arguments.
int ViewImageWindow::ScaleForDpi(int pixels) const {
    return ::ScaleForDpi(&view_, pixels);
}

int ViewImageWindow::LogicalDpiX() const {
    return view_.logicalDpiX();
}

int ViewImageWindow::LogicalDpiY() const {
    return view_.logicalDpiY();
}

void ViewImageWindow::SetCursor(const QCursor& cursor) {
    view_.viewport()->setCursor(cursor);
}

void ViewImageWindow::UnsetCursor() {
    view_.viewport()->unsetCursor();
}

QSize ViewImageWindow::ClientSize() const {
    return view_.viewport()->size();
}

QPoint ViewImageWindow::ClientToGlobal(QPoint client) const {
    return view_.viewport()->mapToGlobal(client);
}

// Qt sends moves without a held button just to widgets that track the mouse, so tracking goes on
// with the filter. The filter stays the caller's, and Qt runs the filter installed last first.
void ViewImageWindow::WatchMouse(QObject* filter) {
    view_.viewport()->installEventFilter(filter);
    view_.viewport()->setMouseTracking(true);
}

void ViewImageWindow::Activate() {
    CScopeFrame* frame = view_.Frame();
    if (!frame)
        return;
    // The main window activates across its tab groups; a window in an area of its own (a test's)
    // activates there.
    if (ModuleHost* host = ActiveModuleHost(); host && host->Window().Children().contains(frame))
        host->Window().ActivateChild(frame);
    else if (frame->mdiArea())
        frame->mdiArea()->setActiveSubWindow(frame);
}

void ViewImageWindow::ShowPlaybackPosition(int frames, int position) {
    if (CScopeFrame* frame = view_.Frame())
        frame->ShowPlaybackPosition(frames, position);
}

DocumentMapping ViewImageWindow::Mapping() const {
    return MappingOf(view_);
}

ZoomRatio ViewImageWindow::Zoom() const {
    return view_.Zooming().Zoom();
}

QRect ViewImageWindow::ImageRect() const {
    return view_.GetImageRect();
}

QPoint ViewImageWindow::ScrollPosition() const {
    return view_.ScrollPosition();
}

QSize ViewImageWindow::PictureSize() const {
    return view_.PictureSize();
}

bool ViewImageWindow::ClientToImagePoint(QPoint& point) const {
    return view_.ClientToImagePoint(point);
}

bool ViewImageWindow::HitImage(QPoint client) const {
    return view_.HitImage(client);
}

// The flag decides, not the rectangle, so ask this before using Selection().
bool ViewImageWindow::HasSelection() const {
    return (view_.Flags() & ViewFlags::Selection) != 0;
}

QRectF ViewImageWindow::Selection() const {
    return view_.Selection();
}

void ViewImageWindow::SetSelection(const QRectF& selection) {
    view_.SetSelection(selection);
}

QRectF ViewImageWindow::GreyArea() const {
    return view_.GreyArea();
}

void ViewImageWindow::SetImage(std::unique_ptr<PackedDib> image) {
    view_.SetImage(std::move(image));
}

QPoint ViewImageWindow::ImageOrigin() const {
    return view_.ImageOrigin();
}

void ViewImageWindow::SetImageCalibration(double pixelsPerMetre) {
    view_.SetImageCalibration(pixelsPerMetre);
}

void ViewImageWindow::SetResolution(double pixelsPerMetre) {
    view_.SetResolution(pixelsPerMetre);
}

void ViewImageWindow::SetOverlay(ViewOverlay::Slot slot, std::shared_ptr<ViewOverlay> overlay) {
    view_.SetOverlay(slot, std::move(overlay));
}

bool ViewImageWindow::IsCommandEnabled(int id) const {
    return view_.IsCommandEnabled(id);
}

bool ViewImageWindow::IsCommandChecked(int id) const {
    return view_.IsCommandChecked(id);
}
