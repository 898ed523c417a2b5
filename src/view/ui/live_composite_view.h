#pragma once
// The view of a live stitching or live focus-stacking window: an image view whose picture a run,
// fed by a camera window, builds. Every frame the camera hands over goes, on the capture thread, to
// the live engine, which works on a thread of its own (LiveCompositeFeed); the view takes its outcomes
// on the user-interface thread. Start/Pause holds the feed; the opening command, the camera window's
// end or an engine failure stop the run, and the same window goes on as an ordinary image window
// holding the result. The kinds (CStitchView, CEdfView) say what the picture is while live and what
// it keeps.

#include "composite/live_composite_feed.h"
#include "document/image_window.h"
#include "platform/command_state.h"
#include "sdk/capture/vcore.h"
#include "view/ui/scope_view.h"

#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <opencv2/core.hpp>

class LiveCompositeView : public CScopeView {
    Q_OBJECT
public:
    ~LiveCompositeView() override;

    LiveCompositeKind CompositeKind() const { return compositeKind_; }
    // Starts the run on the camera window's session; a view runs once.
    void StartRun(ImageWindow& camera);
    bool Live() const { return live_; }
    bool Running() const { return running_; }
    int FramesFed() const { return feed_ ? feed_->FramesTaken() : 0; }
    // The last camera frame fed; empty before one.
    cv::Mat LastFrame() const { return feed_ ? feed_->LastFrame() : cv::Mat(); }
    // The composite as it stands (the canvas's painted part for stitching when cropping); empty
    // before a frame and once stopped.
    cv::Mat Composite() const;

    void TogglePause();
    // Ends the run; with keep the window holds the result as an ordinary image. True when it does.
    bool Stop(bool keep);
    // Asked before the window closes while live: the usual question of a modified image window about
    // the composite as it stands. The feed is held while it is open; false (Cancel) lets the run go on.
    bool MayClose();
    // Start/Pause and the opening command while live; none otherwise.
    std::optional<CommandState> LiveCommandState(unsigned commandId) const;
    bool OnLiveCommand(unsigned commandId);
    // While live and the active child: the kind's own status panes.
    virtual void UpdateStatusPanes() {}

    bool CanEditImage() const override;
    bool HasOverlay() const override;

    // How a warning shows (a message box over the view); tests replace it.
    using WarningBox = std::function<void(QWidget* parent, const QString& text)>;
    static void SetWarningBoxForTesting(WarningBox box);

protected:
    LiveCompositeView(CScopeFrame* frame, std::unique_ptr<ImageDocument> document, QWidget* parent);

    LiveCompositeFeed* Feed() const { return feed_.get(); }
    bool IsActiveChild() const;
    void Warn(const QString& text);
    // A kind's destructor ends its run this way: without keeping, and with no word to the main window.
    void StopForDestruction();
    // The run started on the camera window: the view's first picture and zoom.
    virtual void BeginRun(ImageWindow& camera) = 0;
    // The engine's newest outcome, on the user-interface thread, while live.
    virtual void TakeOutcome(const LiveCompositeOutcome& outcome) = 0;
    // The run ended, with the engine's result when keeping (empty when it had none). True when the
    // window holds a result. A kind's destructor stops its run itself: this is called from Stop.
    virtual bool EndRun(bool keep, const cv::Mat& result) = 0;

private:
    // The question of MayClose: the composite is held in no document.
    bool MayDiscardComposite();
    void OnOutcomeReady();
    void WatchCamera();
    void TakeLiveCalibration(const ImageWindow& camera);
    // Once the run ended the window asks for the image window's status layout.
    void LeaveLiveLayout();

    LiveCompositeKind compositeKind_;
    QPointer<ImageWindow> camera_; // the camera window that feeds the run
    HVCORE capture_ = nullptr;     // the camera session the feed is attached to
    std::unique_ptr<LiveCompositeFeed> feed_;
    QTimer cameraWatch_;
    bool live_ = false;
    bool running_ = true;
    bool destroying_ = false;
};

// The live view of a window, if it is one.
LiveCompositeView* LiveCompositeViewOf(const QWidget* window);
