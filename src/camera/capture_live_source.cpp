/*
 * Serves the image windows' live-source interface by building a short-lived view on the stored
 * handle for each call: painting, playback and the frame feed each have their own view, and grabs
 * go to the free GrabFrame. Those views hold just the handle, so nothing is remembered between
 * calls. Opening a video file yields such a source, which does not own the session: it has to be
 * closed explicitly.
 */
#include "camera/capture_live_source.h"

#include "camera/capture_display.h"
#include "camera/capture_frame_feed.h"
#include "camera/capture_playback.h"
#include "camera/frame_grab.h"

#include <QRect>
#include <QSize>

#include <utility>

bool CaptureLiveSource::IsFile() const {
    return CaptureDisplay(capture_).IsFile();
}

void CaptureLiveSource::SetDisplaySize(QSize shown) const {
    CaptureDisplay(capture_).SetDisplaySize(shown);
}

void CaptureLiveSource::Draw(QPainter* painter, const QRect& rect, int liveWidth, int liveHeight) const {
    CaptureDisplay(capture_).Draw(painter, rect, liveWidth, liveHeight);
}

std::uint64_t CaptureLiveSource::FrameCount() const {
    return CaptureDisplay(capture_).FrameCount();
}

PackedDib CaptureLiveSource::GrabFrame(const QRect& crop, FrameMetadata* metadata) const {
    // The leading :: reaches the free function; the unqualified name would find this member
    // instead. The format is fixed to RGB24.
    return ::GrabFrame(capture_, false, kCaptureRGB24, metadata, FrameSourceInfo{}, crop);
}

int CaptureLiveSource::Start(QObject* frameWindow, int stillMessage) const {
    return CapturePlayback(capture_).Start(frameWindow, stillMessage);
}

void CaptureLiveSource::Close() const {
    // The stored handle is not cleared, so nothing more may be called on this object or on other
    // views of the same session.
    CapturePlayback(capture_).Close();
}

int CaptureLiveSource::State() const {
    return CapturePlayback(capture_).State();
}

int CaptureLiveSource::SetState(int state) const {
    return CapturePlayback(capture_).SetState(state);
}

bool CaptureLiveSource::VideoSize(int* width, int* height) const {
    return CapturePlayback(capture_).VideoSize(width, height);
}

MediaTime CaptureLiveSource::Duration() const {
    return CapturePlayback(capture_).Duration();
}

MediaTime CaptureLiveSource::Position() const {
    return CapturePlayback(capture_).Position();
}

int CaptureLiveSource::SetPosition(MediaTime position) const {
    return CapturePlayback(capture_).SetPosition(position);
}

int CaptureLiveSource::Speed() const {
    // Uses the default fallback, so a failed query reads as 0, the normal speed.
    return CapturePlayback(capture_).Speed();
}

int CaptureLiveSource::SetSpeed(int speed) const {
    return CapturePlayback(capture_).SetSpeed(speed);
}

int CaptureLiveSource::Step() const {
    // The playback view also takes over the file's play state here, so no separate FollowFileState
    // is needed after a step.
    return CapturePlayback(capture_).Step();
}

void CaptureLiveSource::FollowFileState() const {
    CapturePlayback(capture_).FollowFileState();
}

void CaptureLiveSource::AttachFrameFeed(VcoreFrameFeed feed) const {
    CaptureFrameFeed(capture_).Attach(std::move(feed));
}

std::unique_ptr<LiveSource> CaptureVideoFiles::Open(QObject* frameWindow, QObject* viewWindow,
                                                    const QString& path) const {
    const CapturePlayback playback = CapturePlayback::Open(frameWindow, viewWindow, path);
    // Stops a failed open here, because CaptureLiveSource expects an open session.
    if (!playback.handle())
        return nullptr;
    return std::make_unique<CaptureLiveSource>(playback.handle());
}
