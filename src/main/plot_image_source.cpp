#include "main/plot_image_source.h"

#include "counting/profile_sampling.h"
#include "files/active_document.h"
#include "files/image_document.h"
#include "files/live_camera_frames.h"
#include "files/live_save.h"
#include "platform/module_host.h"
#include "sdk/capture/frame_pixels.h"

namespace {

ImageDocument* ActiveImageDocument() {
    ModuleHost* host = ActiveModuleHost();
    ActiveDocument* active = host ? host->Find<ActiveDocument>() : nullptr;
    return active ? active->Document() : nullptr;
}

LiveCameraFrames* LiveCameras() {
    ModuleHost* host = ActiveModuleHost();
    return host ? host->Find<LiveCameraFrames>() : nullptr;
}

} // namespace

QObject* ActiveDocumentPlotSource::ActiveWindow() {
    ImageDocument* document = ActiveImageDocument();
    return document ? document->Window() : nullptr;
}

const PackedDib* ActiveDocumentPlotSource::ActiveImage() {
    ImageDocument* document = ActiveImageDocument();
    const PackedDib* image = document ? document->Image() : nullptr;
    return image && !image->empty() ? image : nullptr;
}

LayerSet* ActiveDocumentPlotSource::ActiveLayers() {
    ImageDocument* document = ActiveImageDocument();
    return document ? &document->Layers() : nullptr;
}

bool ActiveDocumentPlotSource::ActiveIsLive() {
    ImageDocument* document = ActiveImageDocument();
    LiveCameraFrames* cameras = document ? LiveCameras() : nullptr;
    LiveFrameSource frames;
    return cameras && cameras->FrameSource(*document, &frames);
}

bool ActiveDocumentPlotSource::SampleLive(const std::vector<QPoint>& walk, ProfileSamples* samples) {
    ImageDocument* document = ActiveImageDocument();
    LiveCameraFrames* cameras = document ? LiveCameras() : nullptr;
    std::vector<COLORREF16> pixels;
    std::uint16_t maximum = 0;
    *samples = {};
    if (!cameras || walk.size() < 2 || !cameras->SamplePixels(*document, walk, &pixels, &maximum))
        return false;
    samples->values.reserve(pixels.size());
    for (const COLORREF16& p : pixels)
        samples->values.push_back({p.red, p.green, p.blue});
    samples->maximum = samples->values.empty() ? 0 : maximum;
    return true;
}
