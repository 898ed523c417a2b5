#pragma once
// A live window's source (a camera or a video file) as the image windows see it: the newest frame
// painted at the size the view shows it, whether it plays a file, how many frames it delivered, a
// video file's playback, and the per-frame feed of live stitching and focus stacking. The camera
// module makes them over the capture library (`camera/capture_live_source.h`), which no image window
// names; a window without a source holds none.

#include "document/frame_metadata.h"
#include "image/packed_dib.h"
#include "sdk/capture/capture_frame_tap.h"
#include "sdk/capture/vcore.h"
#include "sdk/capture/video_file_reader.h"

#include <QRect>
#include <QString>

#include <cstdint>
#include <memory>

class QObject;
class QPainter;
class QSize;

class LiveSource {
public:
    virtual ~LiveSource() = default;

    // The capture library's session, for the camera side; null for no source.
    virtual HVCORE Handle() const = 0;

    // The source plays a file rather than a camera (it may be paused).
    virtual bool IsFile() const = 0;
    // The size the view shows the live frame at; later display pictures are made at that size.
    virtual void SetDisplaySize(QSize shown) const = 0;
    // Paints the newest frame into the rectangle, scaled from the live frame's size.
    virtual void Draw(QPainter* painter, const QRect& rect, int liveWidth, int liveHeight) const = 0;
    virtual std::uint64_t FrameCount() const = 0;
    // The frame shown now at live size in 24-bit RGB, narrowed to the crop (live-frame pixels; an
    // invalid one keeps the whole frame), with its description when asked; empty when none can be had.
    virtual PackedDib GrabFrame(const QRect& crop, FrameMetadata* metadata) const = 0;

    // A video file's playback; for any other source the calls do nothing and answer 0.
    // Starts playing; negative on failure (a VideoFileError code). A still is announced to the frame
    // window with stillMessage.
    virtual int Start(QObject* frameWindow, int stillMessage) const = 0;
    // Stops and closes the source; the source is gone afterwards.
    virtual void Close() const = 0;
    // 1 paused, 2 running, 0 or 3 stopped.
    virtual int State() const = 0;
    virtual int SetState(int state) const = 0;
    // The video's size; false when unknown.
    virtual bool VideoSize(int* width, int* height) const = 0;
    // Length and position in units of 100 ns (a length of 0: it cannot be positioned).
    virtual MediaTime Duration() const = 0;
    virtual MediaTime Position() const = 0;
    virtual int SetPosition(MediaTime position) const = 0;
    // Speed -4..4 (0 normal); a failed query answers 0.
    virtual int Speed() const = 0;
    virtual int SetSpeed(int speed) const = 0;
    // Pauses on the next frame and takes the file's own play state into the library's.
    virtual int Step() const = 0;
    // Takes the file's own play state (it pauses itself after a step and at its end) into the library's.
    virtual void FollowFileState() const = 0;

    // Hands every live frame to the feed on the capture thread; a null feed detaches and returns once
    // no feed call runs any more.
    virtual void AttachFrameFeed(VcoreFrameFeed feed) const = 0;
};

// The source, or one that answers as no source does (nothing done, every answer 0).
const LiveSource& SourceOrNone(const LiveSource* source);

// Opens video files as live sources for the playback windows. Offered by the camera module through
// the module host (`host.Find<VideoFileSources>()`).
class VideoFileSources {
public:
    virtual ~VideoFileSources() = default;
    // The file as a source whose messages go to the frame and view windows; null when it cannot be
    // opened. The file is read from Start on.
    virtual std::unique_ptr<LiveSource> Open(QObject* frameWindow, QObject* viewWindow,
                                             const QString& path) const = 0;
};
