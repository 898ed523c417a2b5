// The file commands on a playback window of a video file act on that file: Copy Full Path copies
// it, Open Containing Folder and File Properties are offered and File Properties names it; Browse
// Containing Folder stays off, as it follows an image window's own path only.

#include "files/ui/open_video.h"
#include "platform/command_ids.h"
#include "platform/messages.h"
#include "support/main_app_fixture.h"
#include "support/test_images.h"
#include "view/ui/playback_frame.h"
#include "when_modal.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>

namespace {

using testsupport::WaitFor;

class VideoFileCommandsTest : public MainAppFixture {
protected:
    VideoFileCommandsTest() : MainAppFixture("VideoFileCommandsTest") {}

    QString Clip() { return testsupport::WriteGreyRampClip(dir_.filePath(QStringLiteral("clip.avi"))); }
    // As the active window's tab menu shows the command.
    bool EnabledInTabMenu(unsigned id) {
        const std::unique_ptr<QMenu> menu = main().TabContextMenu();
        return Enabled(id);
    }

    QTemporaryDir dir_;
};

TEST_F(VideoFileCommandsTest, CommandsActOnThePlayingFile) {
    for (unsigned id : {cmd::ID_COPY_FULL_PATH, cmd::ID_OPEN_CONTAINING_FOLDER, cmd::ID_FILE_PROPERTIES,
                        cmd::ID_BROWSE_CONTAINING_FOLDER})
        EXPECT_FALSE(EnabledInTabMenu(id)) << id << " without a window";

    const QString clip = Clip();
    PostScopeMessage(&main(), MSG_OPEN_VIDEO, 0, 0, MakePayload(std::make_unique<QString>(clip)));
    ASSERT_TRUE(WaitFor([&] { return main().currentVideoFrame() != nullptr; }));
    auto* playback = qobject_cast<CPlaybackFrame*>(main().currentVideoFrame());
    ASSERT_NE(playback, nullptr);
    ASSERT_TRUE(WaitFor([&] { return playback->CaptureHandle() != nullptr; }));
    main().mdiArea()->setActiveSubWindow(playback);

    for (unsigned id : {cmd::ID_COPY_FULL_PATH, cmd::ID_OPEN_CONTAINING_FOLDER, cmd::ID_FILE_PROPERTIES})
        EXPECT_TRUE(EnabledInTabMenu(id)) << id << " on a video file";
    EXPECT_FALSE(EnabledInTabMenu(cmd::ID_BROWSE_CONTAINING_FOLDER));

    QGuiApplication::clipboard()->clear();
    Run(cmd::ID_COPY_FULL_PATH);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), clip);

    // Without a file manager on the session bus the program's own box shows the file.
    QString shown;
    WhenModal<QMessageBox>([&shown](QMessageBox& box) {
        shown = box.text();
        box.accept();
    });
    Run(cmd::ID_FILE_PROPERTIES);
    EXPECT_TRUE(WaitFor([&] { return !shown.isEmpty(); }, 5000));
    EXPECT_TRUE(shown.contains(QStringLiteral("clip.avi"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QDir::toNativeSeparators(dir_.path()))) << shown.toStdString();
}

} // namespace
