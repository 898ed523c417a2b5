/*
 * Builds an image window from a view, two rulers and, for playback and SER windows, a slider, all
 * inside one client widget. Commands and scope messages reach the frame directly or through that
 * client; commands are offered to the view first, while origin, zoom and pointer messages are
 * passed to the rulers. layoutReady_ marks the time in which the children can be laid out, from
 * the end of construction to the start of destruction. The status panes are shared with other
 * windows, so the frame writes them only while it is active. The functions at the end pick the
 * frame class for a kind and register its factories.
 */
#include "view/ui/scope_frame.h"
#include "document/save_modified_prompt.h"

#include "document/image_window.h"
#include "document/live_geometry.h"
#include "files/document_factory.h"
#include "measure/objects/measure_event_types.h"
#include "platform/message_ids.h"
#include "platform/messages.h"
#include "platform/module_host.h"
#include "sdk/lngx/lngx.h"
#include "view/frame_layout.h"
#include "view/ui/image_status_panes.h"
#include "view/ui/image_window_services.h"
#include "view/ui/live_composite_frame.h"
#include "view/ui/playback_frame.h"
#include "view/ui/scope_ruler.h"
#include "view/ui/scope_view.h"
#include "view/ui/scope_view_support.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabBar>
#include <QToolBar>

namespace {

// The frame's client area; it lays the rulers, the view and the slider out whenever it changes size.
class FrameClient : public QWidget {
public:
    explicit FrameClient(CScopeFrame* frame) : frame_(frame) {}

protected:
    void resizeEvent(QResizeEvent*) override { frame_->RecalcLayout(); }
    // The main window addresses a child's commands to its content widget; the frame answers them.
    bool event(QEvent* event) override {
        // The same event object is passed on, so the accepted flag the frame sets for a command is
        // what the sender reads afterwards.
        if (event->type() == ScopeMessageEvent::EventType())
            return QCoreApplication::sendEvent(frame_, event);
        return QWidget::event(event);
    }

private:
    CScopeFrame* frame_;
};

} // namespace

namespace {

CScopeView* MakePlainView(CScopeFrame* frame, std::unique_ptr<ImageDocument> document, QWidget* client) {
    return new CScopeView(frame, std::move(document), client);
}

} // namespace

CScopeFrame::CScopeFrame(FrameKind kind, int resourceId, QWidget* parent)
    : CScopeFrame(kind, resourceId, &MakePlainView, nullptr, parent) {}

// Kind() is read in the same argument list that passes the document on. That works because the
// target constructor takes an rvalue reference: std::move alone moves nothing, so the document is
// still there whichever argument is evaluated first.
CScopeFrame::CScopeFrame(std::unique_ptr<ImageDocument> document, int resourceId, QWidget* parent)
    : CScopeFrame(document->Kind(), resourceId, &MakePlainView, std::move(document), parent) {}

CScopeFrame::CScopeFrame(FrameKind kind, int resourceId, const ViewMaker& makeView,
                         std::unique_ptr<ImageDocument>&& document, QWidget* parent)
    : QMdiSubWindow(parent), kind_(kind), resourceId_(resourceId) {
    setAttribute(Qt::WA_DeleteOnClose);
    // Done before the view is made, so a new live window doesn't begin with the geometry of an
    // earlier one.
    if (IsLiveKind(kind_))
        ResetLiveGeometry();
    auto client = std::make_unique<FrameClient>(this);
    client_ = client.get();
    // The maker gets a frame that is still being built: the rulers and slider don't exist yet.
    // Without a document passed in, a new one of the window's kind is made.
    view_ = makeView(this, document ? std::move(document) : NewImageDocument(kind_), client_);
    hRuler_ = new CScopeRuler(0, kind_, this, view_, client_);
    vRuler_ = new CScopeRuler(1, kind_, this, view_, client_);
    if (kind_ == FrameKind::Playback || kind_ == FrameKind::Ser) {
        slider_ = new QSlider(Qt::Horizontal, client_);
        slider_->setObjectName(QString::number(cmd::ID_FRAME_SLIDER));
        slider_->setTickPosition(QSlider::TicksBothSides);
        slider_->setRange(0, 100);
        slider_->setPageStep(10);
        // Hidden until there is something to position in; the layout gives a hidden slider no
        // room.
        slider_->hide();
        // A SER window's commands follow the user's choice of frame through its image window.
        if (kind_ == FrameKind::Ser)
            connect(slider_, &QSlider::valueChanged, this,
                    [this](int position) { emit view_->AsImageWindow().playbackPositionChosen(position); });
    }
    // Ownership passes to the sub-window here; client_ stays behind as a plain pointer.
    setWidget(client.release());
    // The name, the size and the selection panes follow the picture and the title.
    connect(view_, &CScopeView::titleChanged, this, [this] { ShowOwnStatusPanes(); });
    connect(&view_->Document(), &ImageDocument::imageChanged, this, [this] { ShowOwnStatusPanes(); });
    connect(this, &QMdiSubWindow::windowStateChanged, this,
            [this](Qt::WindowStates before, Qt::WindowStates now) {
                // The exclusive or keeps only the bits that changed, so maximizing a window that
                // is already active reports no activation change.
                if ((before ^ now) & Qt::WindowActive)
                    emit activationChanged(now & Qt::WindowActive);
                // After the main window has put up this window's status layout.
                if ((now & ~before) & Qt::WindowActive)
                    QMetaObject::invokeMethod(
                        this, [this] { ShowOwnStatusPanes(); }, Qt::QueuedConnection);
            });
    // Set only when the view and both rulers exist, because RecalcLayout uses them without
    // checking. Resizes that came earlier were ignored, hence the layout right after.
    layoutReady_ = true;
    RecalcLayout();
}

CScopeFrame::~CScopeFrame() {
    // The view and rulers go while the frame is still whole: they send it messages until they are gone.
    layoutReady_ = false;
    // Removing the widget from the sub-window doesn't delete it; the local pointer does so at the
    // end of this body. By then the members are null, so ShowOwnStatusPanes returns early if the
    // dying view still triggers it.
    std::unique_ptr<QWidget> client(widget());
    setWidget(nullptr);
    view_ = nullptr;
    hRuler_ = vRuler_ = nullptr;
    slider_ = nullptr;
    playbackBar_ = nullptr;
    playbackBackground_ = nullptr;
}

void CScopeFrame::changeEvent(QEvent* event) {
    QMdiSubWindow::changeEvent(event);
    // The area has written its tab text from the title by now.
    if (event->type() == QEvent::WindowTitleChange)
        showTabTitle();
}

void CScopeFrame::ShowLiveTitle(const QString& title) {
    if (view_)
        view_->SetLiveTitle(title);
    else
        setWindowTitle(title);
}

void CScopeFrame::showTabTitle() {
    // Tabs keep the windows' order.
    QMdiArea* area = mdiArea();
    // There is a tab bar only in the area's tabbed mode. Searching direct children alone keeps tab
    // bars inside the documents from being found.
    auto* tabs = area ? area->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    const int index = area ? int(area->subWindowList(QMdiArea::CreationOrder).indexOf(this)) : -1;
    // A single & in tab text marks a shortcut letter and isn't shown, so "A & B" is written as "A
    // && B".
    if (tabs && index >= 0 && index < tabs->count())
        tabs->setTabText(index, windowTitle().replace(QLatin1Char('&'), QStringLiteral("&&")));
}

// Passing null drops the current source. The old source is destroyed by the assignment, before the
// repaint is requested, and the view must still exist.
void CScopeFrame::SetLiveSource(std::unique_ptr<LiveSource> source) {
    live_ = std::move(source);
    view_->viewport()->update();
    ShowOwnStatusPanes();
}

int CScopeFrame::RulerThickness() const {
    // Twenty pixels at 96 dpi, scaled with the screen: 30 at 144 dpi.
    return MulDiv(20, logicalDpiY(), 96);
}

void CScopeFrame::RecalcLayout() {
    if (!layoutReady_ || !client_)
        return;
    FrameLayoutInput in;
    in.client = client_->size();
    in.ruler = RulerThickness();
    in.slider = in.ruler; // the slider is as high as a ruler is thick
    if (playbackBar_)
        in.toolbar = playbackBar_->sizeHint();
    // isHidden rather than isVisible: a slider that was shown inside a window not yet on screen
    // isn't visible, but it still needs its place.
    in.sliderShown = slider_ && !slider_->isHidden();
    const FrameLayout out = ComputeFrameLayout(in);
    hRuler_->setGeometry(out.horizontalRuler);
    vRuler_->setGeometry(out.verticalRuler);
    if (out.toolbar && playbackBar_)
        playbackBar_->setGeometry(*out.toolbar);
    if (out.background && playbackBackground_)
        playbackBackground_->setGeometry(*out.background);
    if (out.slider && slider_)
        slider_->setGeometry(*out.slider);
    // A view shown full screen is a window of its own until it comes back.
    if (!view_->isWindow())
        view_->setGeometry(out.view);
}

// The frame positions these widgets but doesn't take them over; they should be children of the
// client area, as the layout is in its coordinates.
void CScopeFrame::SetPlaybackBand(QToolBar* toolbar, QWidget* background) {
    playbackBar_ = toolbar;
    playbackBackground_ = background;
    // The slider sits in front of the empty child behind it.
    if (playbackBackground_)
        playbackBackground_->lower();
    RecalcLayout();
}

void CScopeFrame::SetRulerScale(double calibration) {
    hRuler_->SetCalibration(calibration);
    vRuler_->SetCalibration(calibration);
}

void CScopeFrame::ShowPlaybackSlider(int frames) {
    if (!slider_)
        return;
    // Frames count from 1, and the upper end never falls below 1, so a count of zero gives the
    // range 1 to 1. A value outside the new range is moved into it, which can emit valueChanged.
    slider_->setRange(1, std::max(1, frames));
    slider_->show();
    RecalcLayout();
}

void CScopeFrame::ShowPlaybackPosition(int frames, int position) {
    if (!slider_)
        return;
    // Blocks before the range is set, not just before the value: going from 0 to 100 to a range
    // starting at 1 lifts a value of 0 to 1, and a SER window would report that as the user's
    // choice.
    const QSignalBlocker quiet(slider_);
    ShowPlaybackSlider(frames);
    slider_->setValue(position);
}

void CScopeFrame::ShowZoomText(int num, int den) {
    emit zoomTextChanged(num, den);
    ShowOwnStatusPanes();
}

void CScopeFrame::ShowOwnStatusPanes() {
    // An inactive window must not overwrite the panes of the active one. It catches up when it is
    // activated.
    if (!view_ || !(windowState() & Qt::WindowActive))
        return;
    // A window that asks for a layout of its own (a live composite run) writes its panes itself,
    // the zoom aside.
    const QVariant own = property(msg::kStatusMessageProperty);
    if (own.isValid() && own.toInt() != msg::MSG_STATUS_IMAGE)
        ShowImageZoomPane(*view_);
    else
        ShowImageStatusPanes(*view_);
}

// The view has the first say; the frame itself adds only closing. False tells the caller that
// neither took the command.
bool CScopeFrame::OnCommand(int id) {
    if (view_->OnCommand(id))
        return true;
    if (id == cmd::ID_FILE_CLOSE) {
        close();
        return true;
    }
    return false;
}

bool CScopeFrame::IsCommandEnabled(int id) const {
    return id == cmd::ID_FILE_CLOSE ? true : view_->IsCommandEnabled(id);
}

bool CScopeFrame::HandlesCommand(int id) const {
    // A SER window's Delete belongs to the file commands (it drops the current frame).
    if (id == cmd::ID_EDIT_DELETE && kind_ == FrameKind::Ser)
        return false;
    return id == cmd::ID_FILE_CLOSE || IsViewCommand(id);
}

// No value means the command isn't this window's, which differs from a command that is its own but
// currently disabled.
std::optional<CommandState> CScopeFrame::CommandStateOf(unsigned commandId) const {
    const int id = int(commandId);
    if (!HandlesCommand(id))
        return std::nullopt;
    return CommandState{IsCommandEnabled(id), view_ && view_->IsCommandChecked(id), {}};
}

void CScopeFrame::repaintAll() {
    hRuler_->update();
    vRuler_->update();
    // A scroll area paints its content in the viewport, so the update has to go there and not to
    // the view itself.
    view_->viewport()->update();
}

namespace {
constexpr std::uintptr_t kCurrentUnitChanged = std::uintptr_t(MeasureEvent::LengthUnitChanged);

// The image-window services a module offers; null without them.
ImageWindowServices* Services() {
    ModuleHost* host = ActiveModuleHost();
    return host ? host->Find<ImageWindowServices>() : nullptr;
}

// Kept replaceable so that a test can catch the text instead of being stopped by a modal box.
CScopeFrame::ErrorBox& errorBox() {
    static CScopeFrame::ErrorBox box = [](QWidget* parent, const QString& text) {
        QMessageBox::critical(parent, QString(), text);
    };
    return box;
}
} // namespace

void CScopeFrame::UpdateVideoScaleBar() {
    if (ImageWindowServices* services = Services(); services && view_)
        services->UpdateVideoScaleBar(view_->AsImageWindow());
}

void CScopeFrame::SetErrorBoxForTesting(ErrorBox box) {
    errorBox() = std::move(box);
}

bool CScopeFrame::HasView() const {
    return view_ != nullptr;
}

std::uint32_t CScopeFrame::ViewFlags() const {
    return view_ ? view_->Flags() : 0;
}

QString CScopeFrame::ViewPath() const {
    return view_ ? view_->Document().Path() : QString();
}

bool CScopeFrame::event(QEvent* event) {
    if (event->type() == ScopeMessageEvent::EventType()) {
        auto* msg = static_cast<ScopeMessageEvent*>(event);
        if (msg->message() == msg::MSG_COMMAND) {
            // Accepted only when the view or the frame took it, so the main window runs the rest.
            msg->setAccepted(OnCommand(int(msg->wParam())));
            // The event counts as delivered even when the command was refused; the accepted flag
            // alone carries the answer.
            return true;
        }
        handleMessage(msg->message(), std::uintptr_t(msg->wParam()), msg->lParam());
        return true;
    }
    return QMdiSubWindow::event(event);
}

void CScopeFrame::handleMessage(int message, std::uintptr_t wparam, std::intptr_t lparam) {
    switch (message) {
    case msg::MSG_FRAME_CREATED:
        created_ = true;
        showTabTitle(); // the tab was made from a title given before it existed
        repaintAll();
        break;
    case msg::MSG_REPAINT_RULERS:
        repaintAll();
        break;
    case msg::MSG_STATUS_PANES_BUILT:
        ShowOwnStatusPanes();
        break;
    case msg::MSG_UNITS_CHANGED:
        repaintAll();
        ShowOwnStatusPanes();
        if (IsLiveKind(kind_))
            UpdateVideoScaleBar();
        // Other unit changes repaint the rulers and panes, but only a changed length unit relabels
        // the counting.
        if (ImageWindowServices* services = Services(); services && wparam == kCurrentUnitChanged)
            services->RelabelCounting(view_->AsImageWindow());
        break;
    case msg::MSG_DARK_FIELD_PROGRESS:
        if (ImageWindowServices* services = Services())
            services->ShowDarkFieldProgress(unsigned(wparam), unsigned(lparam));
        break;
    case msg::MSG_CLOSE_FRAME:
        // Set before close(), because closeEvent reads it and then skips both the composite lock
        // and the question about unsaved changes.
        closeWithoutPrompt_ = true;
        close();
        break;
    case msg::MSG_IMAGE_ORIGIN:
        // Origins that arrive while the window is still being built describe no final layout.
        if (layoutReady_) {
            // The cast through the signed type brings a negative origin back: -5 arrives as a huge
            // unsigned number and becomes -5 again.
            hRuler_->SetOrigin(int(std::intptr_t(wparam)), int(lparam));
            vRuler_->SetOrigin(int(std::intptr_t(wparam)), int(lparam));
        }
        break;
    case msg::MSG_RULER_MOUSE:
        if (layoutReady_) {
            // A zero wparam means there is no pointer position, and the rulers are given an empty
            // value instead of a point.
            const std::optional<QPoint> at =
                wparam ? std::optional<QPoint>(UnpackRulerPoint(lparam)) : std::nullopt;
            hRuler_->SetMouse(at);
            vRuler_->SetMouse(at);
        }
        break;
    case msg::MSG_ZOOM_RATIO: {
        ZoomRatio z{int(wparam), int(lparam)};
        // For a live window the ratio carried by the message is ignored; the shared live geometry
        // holds the zoom that counts.
        if (IsLiveKind(kind_))
            z = LiveGeometry().displayZoom;
        hRuler_->SetZoom(z.num, z.den);
        vRuler_->SetZoom(z.num, z.den);
        if (IsLiveKind(kind_))
            UpdateVideoScaleBar();
        ShowZoomText(z.num, z.den);
        break;
    }
    default:
        break;
    }
}

void CScopeFrame::closeEvent(QCloseEvent* event) {
    // The colour composite still writes into this window's view.
    if (!closeWithoutPrompt_ && view_->Document().IsCompositeOutput()) {
        // Checked ahead of the save question, so the user isn't asked about saving an image whose
        // window can't close yet. Ignoring the event keeps the window open; an accepted close
        // deletes it.
        errorBox()(this, lngx_string("ids_filelock"));
        event->ignore();
        return;
    }
    if (!closeWithoutPrompt_ && !SaveModifiedPrompt::MayClose(view_->Document())) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
}

// Stitch, Edf and Playback have frame classes of their own; the remaining kinds share the plain
// frame. The caller owns the result.
std::unique_ptr<CScopeFrame> CreateImageFrame(FrameKind kind, int resourceId) {
    if (kind == FrameKind::Stitch || kind == FrameKind::Edf)
        return std::make_unique<LiveCompositeFrame>(kind, resourceId);
    if (kind == FrameKind::Playback)
        return std::make_unique<CPlaybackFrame>(resourceId);
    return std::make_unique<CScopeFrame>(kind, resourceId);
}

void RegisterImageFrameFactories(const ImageFrameRegistrar& registrar) {
    if (!registrar)
        return;
    for (FrameKind kind : {FrameKind::Image, FrameKind::Video, FrameKind::Playback, FrameKind::Ser,
                           FrameKind::Stitch, FrameKind::Edf}) {
        // The kind is captured by value, since the factory is called with the loop variable long
        // gone.
        registrar(kind, [kind](int resourceId) -> std::unique_ptr<QMdiSubWindow> {
            return CreateImageFrame(kind, resourceId);
        });
    }
}
