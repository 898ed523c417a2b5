/*
 * Runs one playback session at a time inside an image window. The open message stores the path and
 * queues the start, which opens a source through the module host, gives it to the base frame and
 * then sets up sizes, slider and timer. From there the timer keeps the slider, the buttons and the
 * play/pause image in step with the file, while commands and slider moves act on the source
 * directly. The play state, speed and position are read from the source when needed and not kept
 * here. EndSession undoes the session after a failed start and on destruction.
 */
#include "view/ui/playback_frame.h"

#include "document/live_geometry.h"
#include "platform/message_ids.h"
#include "platform/messages.h"
#include "platform/module_host.h"
#include "sdk/lngx/lngx.h"
#include "view/ui/scope_view.h"

#include <QAction>
#include <QFileInfo>
#include <QFrame>
#include <QMdiArea>
#include <QPointer>
#include <QSlider>
#include <QTimerEvent>
#include <QToolBar>

namespace {

// A function-local static, empty until a test sets it. An empty std::function tests false, which
// sends IconOf on to the host.
CPlaybackFrame::IconProvider& TestIcons() {
    static CPlaybackFrame::IconProvider provider;
    return provider;
}

// The image the main window shows for the command (its one icon table); none without a host.
QIcon IconOf(int commandId) {
    if (TestIcons())
        return TestIcons()(commandId);
    ModuleHost* host = ActiveModuleHost();
    const QString name = host ? host->Window().CommandIconName(unsigned(commandId)) : QString();
    return name.isEmpty() ? QIcon() : QIcon::fromTheme(name);
}

const char* ToolTipKey(int commandId) {
    switch (commandId) {
    case cmd::ID_PLAYBACK_SLOWER:
        return "ids_pbslow";
    case cmd::ID_PLAYBACK_FASTER:
        return "ids_pbfast";
    case cmd::ID_PLAYBACK_NORMAL_SPEED:
        return "ids_pb11";
    case cmd::ID_PLAYBACK_STEP:
        return "ids_pbstep";
    default:
        return "ids_pause";
    }
}

// What opens the window's video file: the camera module's.
const VideoFileSources* VideoFiles() {
    ModuleHost* host = ActiveModuleHost();
    return host ? host->Find<VideoFileSources>() : nullptr;
}

} // namespace

CPlaybackFrame::CPlaybackFrame(int resourceId, QWidget* parent)
    : CScopeFrame(FrameKind::Playback, resourceId, parent) {
    BuildPlaybackBand();
    SetSessionTitle(false);
}

CPlaybackFrame::~CPlaybackFrame() {
    // The source goes while the view it posts its frames to still exists.
    EndSession();
}

// Relies on the base constructor having made the client area and the slider. The tool bar must be
// handed over with SetPlaybackBand before UpdatePlaybackButtons runs, because the buttons are
// looked up in the frame's tool bar.
void CPlaybackFrame::BuildPlaybackBand() {
    auto* background = new QFrame(ClientArea());
    background->setObjectName(QString::number(cmd::ID_FRAME_PLAYBACK_BACKGROUND));
    background->setAutoFillBackground(true);

    auto* bar = new QToolBar(ClientArea());
    bar->setObjectName(QString::number(cmd::ID_FRAME_PLAYBACK_TOOLBAR));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setStyleSheet(QStringLiteral("QToolBar { border: 0px; }"));
    // Four fifths of the ruler's thickness: at 96 dpi the ruler is 20 pixels and the icons are 16,
    // at 144 dpi they are 30 and 24.
    bar->setIconSize(QSize(RulerThickness() * 4 / 5, RulerThickness() * 4 / 5));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    constexpr int kSeparator = 0;
    constexpr int kButtons[] = {
        cmd::ID_PLAYBACK_SLOWER, cmd::ID_PLAYBACK_FASTER, cmd::ID_PLAYBACK_NORMAL_SPEED, kSeparator,
        cmd::ID_PAUSE,           cmd::ID_PLAYBACK_STEP};
    for (int id : kButtons) {
        if (id == kSeparator) {
            bar->addSeparator();
            continue;
        }
        QAction* a = bar->addAction(IconOf(id), lngx_string(ToolTipKey(id)));
        // The command number as object name is the key PlaybackAction searches the tool bar by;
        // changing it here alone would leave the buttons without updates.
        a->setObjectName(QString::number(id));
        a->setData(id);
        a->setToolTip(lngx_string(ToolTipKey(id)));
        a->setStatusTip(a->toolTip());
        connect(a, &QAction::triggered, this, [this, id] { OnCommand(id); });
    }
    // The play/pause button shows one of two images; the play image belongs to no button.
    pauseIcon_ = IconOf(cmd::ID_PAUSE);
    playIcon_ = IconOf(cmd::ID_PLAY);

    if (QSlider* slider = PlaybackSlider()) {
        slider->setSingleStep(1);
        // While this flag is set the timer leaves the slider alone, so the handle isn't pulled
        // back to the file's position under the user's pointer.
        connect(slider, &QSlider::sliderPressed, this, [this] { sliderDragging_ = true; });
        connect(slider, &QSlider::sliderReleased, this, [this] {
            sliderDragging_ = false;
            SeekToSlider(PlaybackSlider()->value());
        });
        // Steps, pages and the ends seek at once; a drag seeks where it is let go.
        connect(slider, &QSlider::valueChanged, this, [this](int position) {
            if (!PlaybackSlider()->isSliderDown())
                SeekToSlider(position);
        });
    }
    SetPlaybackBand(bar, background);
    UpdatePlaybackButtons();
}

QObject* CPlaybackFrame::MainWindow() const {
    return mdiArea() ? mdiArea()->window() : nullptr;
}

// Null until the tool bar is in place or when it has no button for the command, so callers have to
// check.
QAction* CPlaybackFrame::PlaybackAction(int commandId) const {
    QToolBar* bar = PlaybackToolBar();
    return bar ? bar->findChild<QAction*>(QString::number(commandId)) : nullptr;
}

bool CPlaybackFrame::event(QEvent* event) {
    // This message has to be caught before the base class, which consumes every scope message it
    // is given.
    if (event->type() == ScopeMessageEvent::EventType()) {
        auto* msg = static_cast<ScopeMessageEvent*>(event);
        if (msg->message() == msg::MSG_OPEN_FILE_OR_URL) {
            if (std::unique_ptr<QString> path = msg->takePayload<QString>())
                OnOpenFileOrUrl(*path, msg->lParam() != 0);
            return true;
        }
    }
    return CScopeFrame::event(event);
}

void CPlaybackFrame::OnOpenFileOrUrl(const QString& path, bool isUrl) {
    source_ = path;
    sourceKind_ = isUrl ? CameraSourceKind::StreamUrl : CameraSourceKind::VideoFile;
    // The start is queued, so it runs after this handler has returned to the event loop. The
    // guarded pointer covers a window destroyed in between.
    QPointer<CPlaybackFrame> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self)
                self->OnStartSession();
        },
        Qt::QueuedConnection);
}

void CPlaybackFrame::OnStartSession() {
    // Nothing was requested, or a session already holds a capture handle; a second start must not
    // replace the running source.
    if (sourceKind_ == CameraSourceKind::NoSource || CaptureHandle())
        return;
    // A stream URL has no file source to open: the window then stays empty.
    std::unique_ptr<LiveSource> opened = sourceKind_ == CameraSourceKind::VideoFile && VideoFiles()
                                             ? VideoFiles()->Open(this, View(), source_)
                                             : nullptr;
    if (!opened)
        return;
    // The frame owns the source from here on and `playback` only refers to it. EndSession destroys
    // it, so the failure path must not use the reference after that call.
    SetLiveSource(std::move(opened));
    const LiveSource& playback = *Live();
    setProperty("cameraSourceKind", int(sourceKind_)); // the main window routes camera notices by it
    SetSessionTitle(true);
    const int result = playback.Start(this, msg::MSG_STILL_READY);
    if (result < 0) {
        // Copied first, because EndSession clears deviceName_ and the message still has to carry
        // the name.
        const QString name = deviceName_;
        EndSession();
        // The main window closes this window and says why.
        PostScopeMessage(MainWindow(), msg::MSG_VIDEO_START_FAILED, 0, result,
                         MakePayload(std::make_unique<QString>(name)));
        return;
    }
    ReadLiveSizes();
    if (QSlider* slider = PlaybackSlider()) {
        slider->show();
        playbackTimer_ = startTimer(kPlaybackTimerMs);
    }
    // Showing the slider doesn't move its neighbours; the layout reserves room for it only when it
    // is computed again.
    RecalcLayout();
    View()->Zooming().FitLiveVideo();
    UpdatePlaybackButtons();
    SyncPlayPauseButton();
    PostScopeMessage(MainWindow(), msg::MSG_STATUS_VIDEO, 2, 0);
}

// Can be called without a session: a timer id of zero and a missing source are both skipped. The
// timer stops first, and the source is closed before the frame lets go of it.
void CPlaybackFrame::EndSession() {
    if (playbackTimer_ != 0) {
        killTimer(playbackTimer_);
        playbackTimer_ = 0;
    }
    if (!Live())
        return;
    Live()->Close();
    SetLiveSource(nullptr);
    SetSessionTitle(false);
}

void CPlaybackFrame::SetSessionTitle(bool open) {
    const QString video = lngx_string("ids_video");
    // The file name appears only once the frame has a capture handle, so the source must be set
    // before this is called with true. Without a handle the plain title is used, and the live
    // geometry is reset only when the session closes.
    if (open && CaptureHandle()) {
        deviceName_ = QFileInfo(source_).fileName();
        ShowLiveTitle(QStringLiteral("%1 [%2]").arg(video, deviceName_));
        return;
    }
    ShowLiveTitle(video);
    deviceName_.clear();
    if (!open)
        ResetLiveGeometry();
}

void CPlaybackFrame::ReadLiveSizes() {
    LiveFrameGeometry& g = LiveGeometry();
    int w = 0, h = 0;
    // A source that reports no size, or one that isn't positive, leaves the geometry as it was.
    if (SourceOrNone(Live()).VideoSize(&w, &h) && w > 0 && h > 0) {
        g.videoWidth = g.largestWidth = w;
        g.videoHeight = g.largestHeight = h;
    }
}

bool CPlaybackFrame::IsCommandEnabled(int id) const {
    const LiveSource& playback = SourceOrNone(Live());
    switch (id) {
    case cmd::ID_PLAYBACK_SLOWER:
        // Each command moves the speed by one, so these limits keep it between -4 and 4: at -3 one
        // more step down is allowed and gives -4, where the button goes off.
        return playback.Speed() >= -3;
    case cmd::ID_PLAYBACK_FASTER:
        return playback.Speed() < 4;
    case cmd::ID_PLAYBACK_NORMAL_SPEED:
    case cmd::ID_PLAYBACK_STEP:
        return true;
    case cmd::ID_PAUSE: {
        // Paused counts too: a paused file must be able to play on.
        const int state = playback.State();
        return playback.IsFile() && (state == 1 || state == 2);
    }
    default:
        return CScopeFrame::IsCommandEnabled(id);
    }
}

// Must be called before a frame is constructed, since the icons are fetched once while the band is
// built.
void CPlaybackFrame::SetIconProviderForTesting(IconProvider provider) {
    TestIcons() = std::move(provider);
}

// The band's commands have to be claimed here as well as in OnCommand: CommandStateOf reports no
// state for a command this method denies.
bool CPlaybackFrame::HandlesCommand(int id) const {
    switch (id) {
    case cmd::ID_PLAYBACK_SLOWER:
    case cmd::ID_PLAYBACK_FASTER:
    case cmd::ID_PLAYBACK_NORMAL_SPEED:
    case cmd::ID_PLAYBACK_STEP:
    case cmd::ID_PAUSE:
        return true;
    default:
        return CScopeFrame::HandlesCommand(id);
    }
}

bool CPlaybackFrame::OnCommand(int id) {
    const LiveSource& playback = SourceOrNone(Live());
    switch (id) {
    case cmd::ID_PLAYBACK_SLOWER:
    case cmd::ID_PLAYBACK_FASTER:
        // A disabled command does nothing but still counts as handled, so it isn't passed on to
        // the main window.
        if (IsCommandEnabled(id))
            playback.SetSpeed(playback.Speed() + (id == cmd::ID_PLAYBACK_FASTER ? 1 : -1));
        break;
    case cmd::ID_PLAYBACK_NORMAL_SPEED:
        playback.SetSpeed(0);
        break;
    case cmd::ID_PLAYBACK_STEP:
        UpdateSeekBar();
        playback.Step();
        SyncPlayPauseButton();
        break;
    case cmd::ID_PAUSE:
        if (IsCommandEnabled(id))
            TogglePlayPause();
        break;
    default:
        return CScopeFrame::OnCommand(id);
    }
    UpdatePlaybackButtons();
    return true;
}

void CPlaybackFrame::TogglePlayPause() {
    const LiveSource& playback = SourceOrNone(Live());
    const int state = playback.State();
    if (state == 1) {
        playback.SetState(2);
        PostScopeMessage(MainWindow(), msg::MSG_UPDATE_COMMAND_UI, 1, 0);
    } else if (state == 2 || state == 3) {
        playback.SetState(1);
    }
    SyncPlayPauseButton();
}

void CPlaybackFrame::SyncPlayPauseButton() {
    QAction* button = PlaybackAction(cmd::ID_PAUSE);
    // With either image missing, the button keeps the icon it was built with instead of going
    // blank. States other than 1 and 2 also leave it unchanged.
    if (!button || playIcon_.isNull() || pauseIcon_.isNull())
        return;
    const int state = SourceOrNone(Live()).State();
    if (state == 2)
        button->setIcon(pauseIcon_);
    else if (state == 1)
        button->setIcon(playIcon_);
}

void CPlaybackFrame::UpdateSeekBar() {
    QSlider* slider = PlaybackSlider();
    const LiveSource& playback = SourceOrNone(Live());
    const MediaTime duration = playback.Duration();
    if (!slider || duration == 0)
        return;
    const MediaTime position = playback.Position();
    const QSignalBlocker quiet(slider); // following the file is no request to seek
    // The slider works in whole percent: position 30 of a duration of 120 gives 25. The zero check
    // above also prevents a division by zero.
    slider->setValue(int(position * 100 / duration));
    slider->update();
}

void CPlaybackFrame::SeekToSlider(int position) {
    const LiveSource& playback = SourceOrNone(Live());
    const MediaTime duration = playback.Duration();
    if (duration != 0)
        playback.SetPosition(duration * position / 100);
}

void CPlaybackFrame::UpdatePlaybackButtons() {
    for (int id : {cmd::ID_PLAYBACK_SLOWER, cmd::ID_PLAYBACK_FASTER, cmd::ID_PLAYBACK_NORMAL_SPEED,
                   cmd::ID_PLAYBACK_STEP, cmd::ID_PAUSE})
        if (QAction* a = PlaybackAction(id))
            a->setEnabled(IsCommandEnabled(id));
}

void CPlaybackFrame::timerEvent(QTimerEvent* event) {
    // Timers other than the playback one belong to the base class and would stop working if they
    // weren't passed on.
    if (event->timerId() != playbackTimer_) {
        CScopeFrame::timerEvent(event);
        return;
    }
    if (!sliderDragging_)
        UpdateSeekBar();
    // The file pauses itself at its end: the button follows.
    SourceOrNone(Live()).FollowFileState();
    SyncPlayPauseButton();
    UpdatePlaybackButtons();
}
