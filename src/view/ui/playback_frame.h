#pragma once
// The window of a video file: an image window of the playback kind whose source is the file, with
// the playback band at its bottom (speed and step buttons, play/pause, and the position slider).

#include "platform/camera_source_kind.h"
#include "platform/command_ids.h"
#include "platform/message_ids.h"
#include "view/ui/scope_frame.h"

#include <QIcon>
#include <QString>

#include <functional>

class QAction;

// Messages of the playback window under the names the main window's video code knows them by.
namespace PlaybackMessage {
constexpr int OpenFileOrUrl = msg::MSG_OPEN_FILE_OR_URL;
constexpr int VideoStartFailed = msg::MSG_VIDEO_START_FAILED;
constexpr int StatusVideo = msg::MSG_STATUS_VIDEO;
constexpr int UpdateCommandUi = msg::MSG_UPDATE_COMMAND_UI;
} // namespace PlaybackMessage

constexpr int kPlaybackTimerId = 63;
constexpr int kPlaybackTimerMs = 500;
constexpr int kPlaybackFrameResource = 119;

class CPlaybackFrame : public CScopeFrame {
    Q_OBJECT
public:
    // The playback buttons take the main window's images of their commands through the module host;
    // a test gives its own instead.
    using IconProvider = std::function<QIcon(int commandId)>;
    static void SetIconProviderForTesting(IconProvider provider);

    explicit CPlaybackFrame(int resourceId = kPlaybackFrameResource, QWidget* parent = nullptr);
    ~CPlaybackFrame() override;

    // Takes the file as the window's source and starts it from the event loop.
    void OnOpenFileOrUrl(const QString& path, bool isUrl);
    // Opens and starts the requested source; a failure goes to the main window.
    void OnStartSession();
    // The name shown in the title: the file's name without its folder.
    QString DeviceNameText() const { return deviceName_; }
    // The video file the window plays (its file commands act on it); empty for a stream.
    QString VideoFilePath() const { return sourceKind_ == CameraSourceKind::VideoFile ? source_ : QString(); }

    bool OnCommand(int id) override;
    bool IsCommandEnabled(int id) const override;
    bool HandlesCommand(int id) const override;

    // Moves the slider to the position as a percentage of the duration (nothing without one).
    void UpdateSeekBar();
    // The play/pause button shows pause while playing and play while paused.
    void SyncPlayPauseButton();
    void TogglePlayPause();
    // Enables the band's buttons from the current state (their update handlers).
    void UpdatePlaybackButtons();
    QAction* PlaybackAction(int commandId) const;
    bool IsSliderDragging() const { return sliderDragging_; }

protected:
    bool event(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void BuildPlaybackBand();
    void SetSessionTitle(bool open);
    void ReadLiveSizes();
    void EndSession();
    void SeekToSlider(int position);
    QObject* MainWindow() const;

    QString source_;
    QString deviceName_;
    CameraSourceKind sourceKind_ = CameraSourceKind::NoSource;
    QIcon playIcon_;
    QIcon pauseIcon_;
    bool sliderDragging_ = false;
    int playbackTimer_ = 0;
};
