#pragma once
// The MDI child frame of every image window: owns the view and the two rulers along its top and left
// edges (and the position slider of video and SER windows), lays them out, relays the view's origin,
// mouse and zoom messages to the rulers and offers every command to the view first.

#include "document/live_source.h"
#include "document/view_types.h"
#include "platform/child_view_state.h"
#include "platform/command_ids.h"
#include "platform/command_state.h"
#include "sdk/capture/vcore.h"

#include <QMdiSubWindow>

#include <functional>
#include <memory>

class ImageDocument;
class CScopeView;
class CScopeRuler;
class QSlider;
class QToolBar;
class QWidget;

class CScopeFrame : public QMdiSubWindow, public ChildViewState, public ChildCommandTarget {
    Q_OBJECT
public:
    // The live scale bar follows zoom and unit changes through the image-window services a module
    // offers (view/ui/image_window_services.h); nothing without them.
    void UpdateVideoScaleBar();

    // Shows an error box over the frame; tests replace it.
    using ErrorBox = std::function<void(QWidget* parent, const QString& text)>;
    static void SetErrorBoxForTesting(ErrorBox box);

    // What the main window's close checks ask of an image window.
    bool HasView() const override;
    std::uint32_t ViewFlags() const override;
    int LayerCount() const override;
    QString ViewPath() const override;

    CScopeFrame(FrameKind kind, int resourceId, QWidget* parent = nullptr);
    // A window over a document made beforehand (a file read, a capture); the window owns it.
    CScopeFrame(std::unique_ptr<ImageDocument> document, int resourceId, QWidget* parent = nullptr);
    ~CScopeFrame() override;

    FrameKind Kind() const { return kind_; }
    int ResourceId() const { return resourceId_; }
    CScopeView* View() const { return view_; }
    CScopeRuler* HorizontalRuler() const { return hRuler_; }
    CScopeRuler* VerticalRuler() const { return vRuler_; }
    QSlider* PlaybackSlider() const { return slider_; }
    // The playback band of a video-file window: its toolbar and the empty child behind the slider.
    QToolBar* PlaybackToolBar() const { return playbackBar_; }
    QWidget* PlaybackBackground() const { return playbackBackground_; }
    bool IsCreated() const { return created_; }
    bool IsLayoutReady() const { return layoutReady_; }

    // The source of a live window (a camera's session or a video file; null while none is open) and
    // its capture handle for the camera side.
    const LiveSource* Live() const { return live_.get(); }
    HVCORE CaptureHandle() const { return live_ ? live_->Handle() : nullptr; }
    // Takes the window's source (null: none); the window repaints and shows its status panes.
    void SetLiveSource(std::unique_ptr<LiveSource> source);

    // Gives both rulers the image calibration (pixels per metre) and repaints them.
    void SetRulerScale(double calibration);
    // Shows the position slider of a SER file with the range 1..frames.
    void ShowPlaybackSlider(int frames);
    // The slider shown with the range 1..frames at the position, quietly (no valueChanged).
    void ShowPlaybackPosition(int frames, int position);
    // A live window's title, its source's: the view adds the unsaved sign when it has measurements to save.
    void ShowLiveTitle(const QString& title);
    // Shows the zoom in the main window's zoom box.
    void ShowZoomText(int num, int den);
    // The image panes of the status bar (zoom, bits and resolution) while this window is active.
    void ShowOwnStatusPanes();

    // Ruler thickness at the screen's density.
    int RulerThickness() const;
    void RecalcLayout();

    // Commands reach the view first, then the frame's own.
    virtual bool OnCommand(int id);
    virtual bool IsCommandEnabled(int id) const;
    // Whether OnCommand takes the command.
    virtual bool HandlesCommand(int id) const;
    std::optional<CommandState> CommandStateOf(unsigned commandId) const override;

signals:
    void zoomTextChanged(int num, int den);
    void activationChanged(bool active);

protected:
    // The view of a kind that brings its own (the live stitching and focus-stacking views).
    // Makes the frame's view, handing it the document the frame had made for it.
    using ViewMaker = std::function<CScopeView*(CScopeFrame* frame, std::unique_ptr<ImageDocument> document,
                                                QWidget* client)>;
    // Without a document the frame makes an empty one of its kind.
    CScopeFrame(FrameKind kind, int resourceId, const ViewMaker& makeView,
                std::unique_ptr<ImageDocument>&& document = nullptr, QWidget* parent = nullptr);

    bool event(QEvent* event) override;
    // The area the frame's children live in.
    QWidget* ClientArea() const { return client_; }
    // Installs the playback band (children of the client area) and lays it out.
    void SetPlaybackBand(QToolBar* toolbar, QWidget* background);
    void closeEvent(QCloseEvent* event) override;
    // The MDI tab shows the title as it is: an "&" in a file name is no mnemonic there.
    void changeEvent(QEvent* event) override;

private:
    void showTabTitle();
    void handleMessage(int message, std::uintptr_t wparam, std::intptr_t lparam);
    void repaintAll();

    FrameKind kind_;
    int resourceId_;
    QWidget* client_ = nullptr;
    CScopeView* view_ = nullptr;
    CScopeRuler* hRuler_ = nullptr;
    CScopeRuler* vRuler_ = nullptr;
    QSlider* slider_ = nullptr;
    QToolBar* playbackBar_ = nullptr;
    QWidget* playbackBackground_ = nullptr;
    std::unique_ptr<LiveSource> live_;
    bool created_ = false;
    bool layoutReady_ = false;
    bool closeWithoutPrompt_ = false;
};

// A new image window of a kind (image 0, video 1, playback 2, SER 3, stitch 4, EDF 5).
std::unique_ptr<CScopeFrame> CreateImageFrame(FrameKind kind, int resourceId);

// What the main window's child-frame factory table takes.
using ChildFrameFactory = std::function<std::unique_ptr<QMdiSubWindow>(int resourceId)>;
using ImageFrameRegistrar = std::function<void(FrameKind kind, ChildFrameFactory factory)>;
// Hands one factory per image-window kind to the main window's table.
void RegisterImageFrameFactories(const ImageFrameRegistrar& registrar);
