/*
 * Lets other modules read pixels from a live image window without knowing its capture. Each
 * request looks the window up again and goes from window to image to live source to capture
 * handle, so no handle is kept between calls.
 */
#include "camera/ui/live_window_pixels_service.h"

#include "camera/capture_pixels.h"
#include "counting/live_window_pixels.h"
#include "counting/profile_sampling.h"
#include "document/image_window.h"
#include "document/live_source.h"
#include "platform/module_host.h"

namespace {

// The capture behind a live window: a camera's or a playing video file's.
HVCORE CaptureOf(QObject* window) {
    ImageWindows* windows = FindImageWindows();
    ImageWindow* image = windows && window ? windows->Of(window) : nullptr;
    return image && IsLiveKind(image->Kind()) ? SourceOrNone(image->Live()).Handle() : nullptr;
}

class CaptureWindowPixels final : public LiveWindowPixels {
public:
    bool IsLive(QObject* window) override { return CaptureOf(window) != nullptr; }

    // The result is emptied before the checks, so a failed call never leaves old samples behind. A
    // walk needs at least two points.
    bool Sample(QObject* window, const std::vector<QPoint>& walk, ProfileSamples* samples) override {
        const HVCORE capture = CaptureOf(window);
        std::vector<COLORREF16> pixels;
        std::uint16_t maximum = 0;
        *samples = {};
        if (!capture || walk.size() < 2 || !SampleCapturePixels(capture, walk, &pixels, &maximum))
            return false;
        samples->values.reserve(pixels.size());
        for (const COLORREF16& p : pixels)
            samples->values.push_back({p.red, p.green, p.blue});
        samples->maximum = samples->values.empty() ? 0 : maximum;
        return true;
    }
};

} // namespace

void OfferLiveWindowPixels(ModuleHost& host) {
    // The host is given the object's address, so the object is static and outlives this call.
    static CaptureWindowPixels pixels;
    host.Offer<LiveWindowPixels>(&pixels);
}
