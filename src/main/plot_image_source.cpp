/*
 * Answers the plots' questions about the active image by looking up the ActiveDocument service on
 * each call, so no answer outlives a change of window. The host, the service or the document may
 * be missing, and the answer is then null or false. Live windows are sampled through their capture
 * handle.
 */
#include "main/plot_image_source.h"

#include "camera/capture_pixels.h"
#include "counting/profile_sampling.h"
#include "files/active_document.h"
#include "files/image_document.h"
#include "platform/module_host.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

namespace {

ImageDocument* ActiveImageDocument() {
    ModuleHost* host = ActiveModuleHost();
    ActiveDocument* active = host ? host->Find<ActiveDocument>() : nullptr;
    return active ? active->Document() : nullptr;
}

// The capture behind the active window when it is a live one: a camera's or a playing video file's.
HVCORE ActiveCapture() {
    // A document window that is not a CScopeView, or not of a live kind, has no capture.
    ImageDocument* document = ActiveImageDocument();
    auto* view = document ? qobject_cast<CScopeView*>(document->Window()) : nullptr;
    CScopeFrame* frame = view && IsLiveKind(view->Kind()) ? view->Frame() : nullptr;
    return frame ? frame->CaptureHandle() : nullptr;
}

} // namespace

QObject* ActiveDocumentPlotSource::ActiveWindow() {
    ImageDocument* document = ActiveImageDocument();
    return document ? document->Window() : nullptr;
}

const PackedDib* ActiveDocumentPlotSource::ActiveImage() {
    ImageDocument* document = ActiveImageDocument();
    const PackedDib* image = document ? document->Image() : nullptr;
    // An empty bitmap is reported as null, so callers need only one test.
    return image && !image->empty() ? image : nullptr;
}

LayerSet* ActiveDocumentPlotSource::ActiveLayers() {
    ImageDocument* document = ActiveImageDocument();
    return document ? &document->Layers() : nullptr;
}

bool ActiveDocumentPlotSource::ActiveIsLive() {
    return ActiveCapture() != nullptr;
}

bool ActiveDocumentPlotSource::SampleLive(const std::vector<QPoint>& walk, ProfileSamples* samples) {
    const HVCORE capture = ActiveCapture();
    std::vector<COLORREF16> pixels;
    std::uint16_t maximum = 0;
    *samples = {};
    // The samples are cleared before this test, so a false return leaves no values from an earlier
    // walk. A walk needs at least two points.
    if (!capture || walk.size() < 2 || !SampleCapturePixels(capture, walk, &pixels, &maximum))
        return false;
    samples->values.reserve(pixels.size());
    for (const COLORREF16& p : pixels)
        samples->values.push_back({p.red, p.green, p.blue});
    // With no pixels the maximum is 0, whatever the sampler reported.
    samples->maximum = samples->values.empty() ? 0 : maximum;
    return true;
}
