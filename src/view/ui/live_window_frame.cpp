/*
 * Forwards the live controller's requests to a scope frame and its view. A request reaches the
 * view through the frame on every call, so nothing here keeps a view pointer that could go stale.
 * Queries answer null, an empty string or a default once their target is gone, and actions are
 * then skipped. LiveWindowFrameOf makes the adapter, while SubWindowOf gives just the frame behind
 * an image window.
 */
#include "view/ui/live_window_frame.h"

#include "platform/command_ids.h"
#include "view/ui/playback_frame.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_ruler.h"
#include "view/ui/scope_view.h"
#include "view/ui/view_image_window.h"
#include "view/ui/view_measurements.h"
#include "view/ui/view_zoom.h"

#include <QPointer>

namespace {

// Over the frame, which may go first: every call then does nothing.
class ScopeLiveWindowFrame final : public LiveWindowFrame {
public:
    explicit ScopeLiveWindowFrame(CScopeFrame& frame) : frame_(&frame) {}

    QMdiSubWindow* SubWindow() const override { return frame_.data(); }
    QWidget* View() const override { return view(); }
    // Once the frame is gone there is no kind left to ask, so Video is the fallback answer.
    FrameKind Kind() const override { return frame_ ? frame_->Kind() : FrameKind::Video; }
    ImageWindow* Image() const override { return view() ? &view()->AsImageWindow() : nullptr; }
    ViewGridMarkers* GridMarkers() const override { return view() ? &view()->GridMarkers() : nullptr; }
    VcoreSession* CaptureHandle() const override { return frame_ ? frame_->CaptureHandle() : nullptr; }
    QString PlaybackDeviceName() const override {
        // The cast gives null for a frame of another kind as well as for one already destroyed;
        // both yield an empty name.
        auto* playback = qobject_cast<CPlaybackFrame*>(frame_.data());
        return playback ? playback->DeviceNameText() : QString();
    }

    void SetLiveSource(std::unique_ptr<LiveSource> source) override {
        if (frame_)
            frame_->SetLiveSource(std::move(source));
    }
    void ShowLiveTitle(const QString& title) override {
        if (frame_)
            frame_->ShowLiveTitle(title);
    }
    void SetRulerScale(double pixelsPerMetre) override {
        if (frame_)
            frame_->SetRulerScale(pixelsPerMetre);
    }
    void RefreshRulers() override {
        if (!frame_)
            return;
        if (frame_->HorizontalRuler())
            frame_->HorizontalRuler()->update();
        if (frame_->VerticalRuler())
            frame_->VerticalRuler()->update();
    }
    void LeaveMarkerModes() override {
        CScopeView* v = view();
        if (!v)
            return;
        const ViewMode mode = v->Mode();
        if (mode == ViewMode::Crosshairs || mode == ViewMode::CircleMarker ||
            mode == ViewMode::CircleWithHole)
            v->OnCommand(cmd::ID_MODE_TRACK);
    }
    void ForgetLiveZoom() override {
        if (CScopeView* v = view())
            v->Zooming().ForgetLiveZoom();
    }
    void FitLiveVideo() override {
        if (CScopeView* v = view())
            v->Zooming().FitLiveVideo();
    }
    void RestoreLiveZoom() override {
        CScopeView* v = view();
        if (!v)
            return;
        // A zero in either part of the ratio means there is no usable zoom to restore, so the
        // video is fitted instead.
        const ZoomRatio remembered = v->Zooming().RememberedLiveZoom();
        if (remembered.num != 0 && remembered.den != 0)
            v->Zooming().SetLiveZoom(remembered.den, remembered.num, false);
        else
            v->Zooming().FitLiveVideo();
    }
    void FollowFrameSize() override {
        if (CScopeView* v = view())
            v->UpdateImageLayout(1);
        RefreshRulers();
    }
    void ClampSelection() override {
        if (CScopeView* v = view(); v && !v->Selection().isEmpty())
            v->ClampSelection();
    }
    void CalibrateLiveLayers(double pixelsPerMetre) override {
        if (CScopeView* v = view())
            SetLiveLayerCalibration(*v, pixelsPerMetre);
    }
    // The leading :: in the body is needed: without it the name would find this member and not the
    // free function that takes the view.
    void ResetLiveLayers(int width, int height) override {
        if (CScopeView* v = view())
            ::ResetLiveLayers(*v, width, height);
    }

private:
    CScopeView* view() const { return frame_ ? frame_->View() : nullptr; }

    // QPointer turns null when the frame is destroyed, which is what the checks in the methods
    // above rely on. The adapter doesn't own the frame.
    QPointer<CScopeFrame> frame_;
};

} // namespace

std::unique_ptr<LiveWindowFrame> LiveWindowFrameOf(ImageWindow& window) {
    CScopeFrame* frame = ScopeFrameOf(window);
    return frame ? std::make_unique<ScopeLiveWindowFrame>(*frame) : nullptr;
}

QMdiSubWindow* SubWindowOf(ImageWindow& window) {
    return ScopeFrameOf(window);
}
