/*
 * Generates a short clip in a temporary folder, opens it in a playback window inside a bare MDI
 * host and saves a grab of that host. The open request travels as a posted message, so the event
 * loop has to run until the frame holds a capture handle; only then is the window paused, given a
 * slider position and drawn. The icon provider is set before the frame is built and cleared after
 * it is deleted, and vcore_init and vcore_fini enclose the frame's life in the same way.
 */
#include "shots.h"

#include "platform/command_ids.h"
#include "platform/messages.h"
#include "sdk/capture/vcore.h"
#include "sdk/capture/vcore_playback.h"
#include "view/ui/playback_frame.h"

#include <QIcon>
#include <QMdiArea>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include <cstdio>
#include <map>

namespace {

// Stands in for the main window: holds the MDI area and takes the messages the window sends up.
class MainWindowStandIn : public QWidget {
public:
    QMdiArea* area = new QMdiArea(this);
    MainWindowStandIn() {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(area);
    }
    // Returning true marks a scope message as handled without reading it; other events keep
    // QWidget's behaviour.
    bool event(QEvent* e) override {
        return e->type() == ScopeMessageEvent::EventType() || QWidget::event(e);
    }
};

// A clip of a yellow disc crossing a green field.
bool WriteClip(const QString& path) {
    cv::VideoWriter writer(path.toStdString(), cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 10,
                           cv::Size(640, 480));
    if (!writer.isOpened())
        return false;
    // The disc's centre runs from x = 80 to 80 + 24 * 19 = 536; with radius 60 it covers 20 to 596
    // and stays inside the 640-pixel frame. Twenty frames at 10 a second last two seconds.
    for (int k = 0; k < 20; ++k) {
        cv::Mat m(480, 640, CV_8UC3, cv::Scalar(60, 90, 30));
        cv::circle(m, cv::Point(80 + 24 * k, 240), 60, cv::Scalar(40, 200, 250), -1);
        writer.write(m);
    }
    // The writer's destructor closes the file on return, before the caller opens the clip.
    return true;
}

} // namespace

bool ShootPlaybackWindow(const QString& path) {
    QIcon::setThemeSearchPaths({QStringLiteral("/usr/share/icons")});
    QIcon::setThemeName(QStringLiteral("breeze"));
    const std::map<int, const char*> names = {{cmd::ID_PLAYBACK_SLOWER, "media-seek-backward"},
                                              {cmd::ID_PLAYBACK_FASTER, "media-seek-forward"},
                                              {cmd::ID_PLAYBACK_NORMAL_SPEED, "media-playlist-normal"},
                                              {cmd::ID_PLAYBACK_STEP, "media-skip-forward"},
                                              {cmd::ID_PLAY, "media-playback-start"},
                                              {cmd::ID_PAUSE, "media-playback-pause"}};
    // The lambda holds names by reference, so the provider must be cleared before this function
    // returns. A command id without an entry makes at() throw.
    CPlaybackFrame::SetIconProviderForTesting(
        [&](int id) { return QIcon::fromTheme(QString::fromLatin1(names.at(id))); });
    vcore_init({});
    QTemporaryDir dir;
    const QString clip = dir.filePath(QStringLiteral("shot.avi"));
    bool written = false;
    if (!WriteClip(clip)) {
        std::fprintf(stderr, "screenshots: cannot write the clip\n");
    } else {
        MainWindowStandIn main;
        auto* frame = new CPlaybackFrame();
        main.area->addSubWindow(frame);
        main.resize(900, 700);
        main.show();
        frame->showMaximized();
        PostScopeMessage(frame, PlaybackMessage::OpenFileOrUrl, 0, 0,
                         MakePayload(std::make_unique<QString>(clip)));
        if (!QTest::qWaitForWindowExposed(&main) ||
            !WaitUntil([&] { return frame->CaptureHandle() != nullptr; })) {
            std::fprintf(stderr, "screenshots: the playback window did not open the clip\n");
        } else {
            frame->OnCommand(cmd::ID_PAUSE);
            frame->PlaybackSlider()->setValue(40);
            PostScopeMessage(frame, msg::MSG_FRAME_CREATED);
            QTest::qWait(600);
            written = main.grab().save(path);
            if (!written)
                std::fprintf(stderr, "screenshots: cannot write %s\n", qPrintable(path));
        }
        // Deleting the frame while main still lives takes it out of its Qt parent, so main's
        // destructor does not delete it again.
        delete frame;
    }
    CPlaybackFrame::SetIconProviderForTesting(nullptr);
    vcore_fini();
    return written;
}
