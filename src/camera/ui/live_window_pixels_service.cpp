#include "camera/ui/live_window_pixels_service.h"

#include "camera/capture_pixels.h"
#include "camera/live_window_pixels.h"
#include "counting/profile_sampling.h"
#include "platform/module_host.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

namespace {

// The capture behind a live window: a camera's or a playing video file's.
HVCORE CaptureOf(QObject* window) {
    auto* view = qobject_cast<CScopeView*>(window);
    CScopeFrame* frame = view && IsLiveKind(view->Kind()) ? view->Frame() : nullptr;
    return frame ? frame->CaptureHandle() : nullptr;
}

class CaptureWindowPixels final : public LiveWindowPixels {
public:
    bool IsLive(QObject* window) override { return CaptureOf(window) != nullptr; }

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
    static CaptureWindowPixels pixels;
    host.Offer<LiveWindowPixels>(&pixels);
}
