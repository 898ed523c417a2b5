#pragma once
// A V4L2 device layer that replays a UVC camera without hardware: a capture node at /dev/video0
// offering the configured pixel formats and frame sizes, optionally a metadata node at /dev/video1
// (no capture capability, as a real camera's second node has), memory-mapped buffers filled with a
// YUYV picture on every dequeue, and a brightness control. A test can unplug it, make it refuse to
// stream and count its stream starts. No device at all: FakeV4l2Options::NoCamera().

#include "sdk/capture/v4l2_device.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

struct FakeV4l2Format {
    std::uint32_t fourcc = 0;
    // Discrete sizes, enumerated in this order.
    std::vector<std::pair<int, int>> sizes;
};

// A driver control beyond brightness. A menu control offers the listed items only.
struct FakeV4l2Control {
    std::uint32_t id = 0;
    int minimum = 0, maximum = 0, step = 1, defaultValue = 0;
    std::vector<int> menuItems;
};

struct FakeV4l2Options {
    bool present = true;
    bool metadataNode = false;
    std::string card = "Fake UVC Camera";
    std::string busInfo = "usb-0000:00:14.0-1";
    // "vid_xxxx&pid_yyyy" of the USB device.
    std::string usbIds = "vid_046d&pid_0825";
    std::vector<FakeV4l2Format> formats;
    // Buffers granted to a request for some.
    std::uint32_t buffers = 2;
    // Luma of pixel i (counted along the rows) in every frame; chroma is neutral.
    std::function<std::uint8_t(std::size_t)> lumaAt = [](std::size_t) { return std::uint8_t(120); };
    bool brightnessControl = false;
    // Further controls. As uvcvideo does, EXPOSURE_ABSOLUTE refuses writes unless EXPOSURE_AUTO is
    // manual.
    std::vector<FakeV4l2Control> controls;

    // A machine without any video device, whatever the test machine has.
    static FakeV4l2Options NoCamera();
};

class FakeV4l2Device : public V4l2Io {
public:
    explicit FakeV4l2Device(FakeV4l2Options options);

    // Unplugged: the node disappears and cannot be opened.
    std::atomic<bool> present;
    std::atomic<bool> failStreamOn{false};
    std::atomic<int> brightness{100};
    std::atomic<int> streamOnCalls{0};

    int Open(const std::string& path) override;
    void Close(int) override {}
    int Ioctl(int fd, unsigned long request, void* arg) override;
    void* Map(int fd, std::size_t length, std::int64_t offset) override;
    void Unmap(void*, std::size_t) override {}
    bool WaitReadable(int fd, int timeoutMs) override;
    std::vector<std::string> DeviceNodes() override;
    std::string UsbIds(const std::string& path) override;

private:
    int QueryCapability(int fd, void* arg) const;
    int EnumerateFormat(void* arg) const;
    int EnumerateFrameSize(void* arg) const;
    int Dequeue(void* arg);
    int QueryControl(void* arg) const;
    const FakeV4l2Control* FindControl(std::uint32_t id) const;
    int ControlIoctl(unsigned long request, void* arg);
    int StoredValue(std::uint32_t id) const;

    const FakeV4l2Options options_;
    std::mutex mutex_;
    std::uint32_t width_ = 0, height_ = 0;
    std::vector<std::uint32_t> queued_;
    std::map<std::uint32_t, std::vector<std::uint8_t>> memory_;
    std::map<std::uint32_t, int> values_;

public:
    // The value a further control holds now (its default before any write).
    int ControlValue(std::uint32_t id);
};
