#pragma once
// V4L2 cameras (UVC devices under /dev/video*): enumeration, format choice, streaming through
// memory-mapped buffers with conversion of YUYV, MJPEG, grey and RGB frames, and the controls that
// map to the UVC ones. Every device call goes through V4l2Io so that tests can replay a device.

#include "sdk/camera/frame_ring.h"
#include "sdk/capture/frame_source.h"
#include "sdk/capture/v4l2_controls.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class V4l2Io {
public:
    virtual ~V4l2Io() = default;
    virtual int Open(const std::string& path) = 0;
    virtual void Close(int fd) = 0;
    virtual int Ioctl(int fd, unsigned long request, void* arg) = 0;
    virtual void* Map(int fd, std::size_t length, std::int64_t offset) = 0;
    virtual void Unmap(void* address, std::size_t length) = 0;
    // Waits until a frame can be dequeued; false on timeout or error.
    virtual bool WaitReadable(int fd, int timeoutMs) = 0;
    // Device nodes to look at.
    virtual std::vector<std::string> DeviceNodes() = 0;
    // "vid_xxxx&pid_yyyy" of the USB device behind a node; empty when it is no USB device.
    virtual std::string UsbIds(const std::string& path) = 0;
};

// The real device layer (libv4l2 over the kernel interface).
std::shared_ptr<V4l2Io> SystemV4l2Io();

struct V4l2DeviceInfo {
    std::string path;
    std::string card;
    std::string busInfo;
};

std::vector<V4l2DeviceInfo> EnumerateV4l2Devices(V4l2Io& io);

struct V4l2Format {
    std::uint32_t fourcc = 0;
    int width = 0;
    int height = 0;
};

// The format to stream: the largest size of the first supported pixel format in order of preference
// (uncompressed first: they cost no decoding).
std::optional<V4l2Format> ChooseV4l2Format(V4l2Io& io, int fd);

// The frame sizes the driver lists for a pixel format (the largest of a stepwise range).
struct V4l2FrameSize {
    int width = 0;
    int height = 0;
};
std::vector<V4l2FrameSize> V4l2FrameSizes(V4l2Io& io, int fd, std::uint32_t fourcc);
// Whether ConvertV4l2Buffer converts frames of the pixel format.
bool IsConvertedV4l2Format(std::uint32_t fourcc);

// Converts one captured buffer into a 24-bit blue-green-red frame; false for a damaged buffer.
bool ConvertV4l2Buffer(const V4l2Format& format, const std::uint8_t* data, std::size_t bytes,
                       CameraFrame& out);

struct V4l2ControlRange {
    int min = 0, max = 0, step = 1, def = 0;
};

class V4l2Source : public FrameSource, public VideoFormatList {
public:
    V4l2Source(std::shared_ptr<V4l2Io> io, std::string path);
    ~V4l2Source() override;

    bool Open();
    bool Start(FrameCallback onFrame) override;
    void Stop() override;
    Resolution VideoSize() const override { return {format_.width, format_.height}; }

    bool GetControl(std::uint32_t id, int* value);
    bool SetControl(std::uint32_t id, int value);
    bool ControlRange(std::uint32_t id, V4l2ControlRange* range);
    // Whether a menu control offers the item.
    bool MenuHasItem(std::uint32_t id, int index);
    VideoDeviceControls* VideoControls() override { return &controls_; }
    VideoFormatList* VideoFormats() override { return this; }
    // The formats whose frames the source converts, each at every size the driver lists (the
    // largest of a stepwise range).
    std::vector<VideoFormatChoice> Formats() override;
    VideoFormatChoice Current() override { return {format_.fourcc, format_.width, format_.height}; }
    bool Choose(const VideoFormatChoice& choice) override;

private:
    struct Buffer {
        void* address = nullptr;
        std::size_t length = 0;
    };
    bool SetFormat(const V4l2Format& wanted);
    bool MapBuffers();
    void UnmapBuffers();
    void StreamLoop();

    std::shared_ptr<V4l2Io> io_;
    std::string path_;
    int fd_ = -1;
    V4l2Format format_;
    std::vector<Buffer> buffers_;
    FrameRing ring_{4};
    FrameCallback onFrame_;
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::uint64_t frameNumber_ = 0;
    V4l2VideoControls controls_{*this};
};
