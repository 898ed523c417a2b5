#pragma once
// The capture library's session as the image windows' live source (document/live_source.h): a video
// file's or a camera's session painted, played and fed through the camera session's own views on
// the handle. The camera window hands one to its frame; the playback windows open theirs through
// CaptureVideoFiles.

#include "document/live_source.h"

class CaptureLiveSource final : public LiveSource {
public:
    // A view on an open session (never null).
    explicit CaptureLiveSource(HVCORE capture) : capture_(capture) {}

    HVCORE Handle() const override { return capture_; }
    bool IsFile() const override;
    void SetDisplaySize(QSize shown) const override;
    void Draw(QPainter* painter, const QRect& rect, int liveWidth, int liveHeight) const override;
    std::uint64_t FrameCount() const override;
    PackedDib GrabFrame(const QRect& crop, FrameMetadata* metadata) const override;
    int Start(QObject* frameWindow, int stillMessage) const override;
    void Close() const override;
    int State() const override;
    int SetState(int state) const override;
    bool VideoSize(int* width, int* height) const override;
    MediaTime Duration() const override;
    MediaTime Position() const override;
    int SetPosition(MediaTime position) const override;
    int Speed() const override;
    int SetSpeed(int speed) const override;
    int Step() const override;
    void FollowFileState() const override;
    void AttachFrameFeed(VcoreFrameFeed feed) const override;

private:
    HVCORE capture_;
};

class CaptureVideoFiles final : public VideoFileSources {
public:
    std::unique_ptr<LiveSource> Open(QObject* frameWindow, QObject* viewWindow,
                                     const QString& path) const override;
};
