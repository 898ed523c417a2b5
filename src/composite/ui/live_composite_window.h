#pragma once
// The live stitching and live focus-stacking windows: an MDI child fed by the camera window it was
// opened on. Every frame the camera hands over goes, on the capture thread, to the live engine, which
// works on a thread of its own (LiveCompositeFeed); the window only shows the outcomes: the growing
// composite (with the live frame's place and match state for stitching, the live frame as an inset
// for focus stacking). Start/Pause holds the feed; the opening command stops the run, keeping the
// composite as an ordinary image window. Closing the window or its camera ends the run.

#include "composite/live_composite_feed.h"
#include "platform/command_state.h"
#include "sdk/capture/vcore.h"

#include <QImage>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <opencv2/core.hpp>

class LiveEdfInsetView;
class CScopeFrame;

class LiveCompositeView final : public QWidget, public ChildCommandTarget {
    Q_OBJECT
public:
    LiveCompositeView(LiveCompositeKind kind, CScopeFrame& camera, QWidget* parent);
    ~LiveCompositeView() override;

    LiveCompositeKind Kind() const { return kind_; }
    // The live frame's inset of focus stacking; null for stitching.
    LiveEdfInsetView* Inset() const { return inset_.get(); }
    bool Live() const { return live_; }
    bool Running() const { return running_; }
    int FramesFed() const { return feed_->FramesTaken(); }
    // The last camera frame fed; empty before one.
    cv::Mat LastFrame() const { return feed_->LastFrame(); }
    // The composite as it stands (the canvas's painted part for stitching); empty before a frame.
    cv::Mat Composite() const;
    // The newest outcome's match state (LiveStitchStatus) and the composite's full size (the canvas for
    // stitching); empty before the first composite.
    int Status() const { return status_; }
    QSize CompositeSize() const { return shownFrom_; }
    // The scale the composite is shown at, in percent; 0 before the first composite.
    int DisplayPercent() const;
    // While live and the active child: the stitching state's icon, the canvas size and the display
    // scale in the main window's status bar.
    void UpdateStatusPanes();

    void TogglePause();
    // Ends the run; with keep a composite opens in an image window of its own. True when one opened.
    bool Stop(bool keep);
    // Asked before the window closes while live: the usual question of a modified image window about
    // the composite as it stands. The feed is held while it is open; false (Cancel) lets the run go on.
    bool MayClose();

    std::optional<CommandState> CommandStateOf(unsigned commandId) const override;
    bool OnCommand(unsigned commandId);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void TakeOutcome();
    void WatchCamera();
    QMdiSubWindow* Frame() const;
    bool IsActiveChild() const;
    // Once the run ended the window asks for the image window's status layout.
    void LeaveLiveLayout();
    QRect FitRect(QSize image) const;

    LiveCompositeKind kind_;
    std::unique_ptr<LiveEdfInsetView> inset_;
    QPointer<CScopeFrame> camera_; // the camera window that feeds the run
    HVCORE capture_ = nullptr;     // the camera session the feed is attached to
    std::unique_ptr<LiveCompositeFeed> feed_;
    QTimer cameraWatch_;
    QImage shown_;     // the composite at display size
    QSize shownFrom_;  // the composite's own size
    QImage liveFrame_; // the last camera frame (focus stacking's inset)
    QRect frameOnCanvas_;
    int status_ = 0;
    double match_ = -1;
    bool live_ = true;
    bool running_ = true;
};

class LiveCompositeWindow final : public QMdiSubWindow {
    Q_OBJECT
public:
    LiveCompositeWindow(LiveCompositeKind kind, CScopeFrame& camera);
    LiveCompositeView* View() const { return view_; }

    // The live window of the kind that is running, if any.
    static LiveCompositeWindow* Running(LiveCompositeKind kind);
    // Whether any live composite window runs (stitching and focus stacking never run together).
    static bool AnyRunning();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    LiveCompositeView* view_;
};
