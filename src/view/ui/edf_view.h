#pragma once
// The live focus-stacking (EDF) window's view. Its picture is the composite, an image of the live
// frame's size (first the frame the camera shows when the run starts, black when none can be
// grabbed) into which each new composite is copied; it zooms and scrolls as any image. The live frame
// is drawn as an inset in a corner of the window, placed in window coordinates whatever the scroll
// position, and the user drags it to another corner (LiveEdfInsetView). Once stopped the last
// composite stays the window's picture.

#include "view/ui/live_composite_view.h"

#include <QImage>

#include <memory>

class LiveEdfInsetView;

class CEdfView final : public LiveCompositeView {
    Q_OBJECT
public:
    CEdfView(CScopeFrame* frame, std::unique_ptr<ImageDocument> document, QWidget* parent);
    ~CEdfView() override;

    // The live frame's inset; null before the run.
    LiveEdfInsetView* Inset() const { return inset_.get(); }

    int GetLiveRect(QRect& rect) const override;
    void DrawLive(QPainter& painter, const QRect& imageRect) override;

protected:
    bool event(QEvent* event) override;
    void BeginRun(ImageWindow& camera) override;
    void TakeOutcome(const LiveCompositeOutcome& outcome) override;
    bool EndRun(bool keep, const cv::Mat& result) override;

private:
    // Copies the composite into the picture; a composite of another size replaces it.
    void ShowComposite(const cv::Mat& composite);

    std::unique_ptr<LiveEdfInsetView> inset_;
    QImage liveFrame_;
};
