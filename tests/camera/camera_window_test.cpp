/*
 * Drives a simulated camera through the camera window: opening and closing it, grabbing frames,
 * taking snapshots, recording singly and in batches, and showing state in the status bar. Most
 * tests open the microscope camera, run a command or call the window's controller, and then check
 * the capture handle, the window, the status panes or the files written. Frames arrive in their
 * own time, so tests poll for a frame count or a state before they read results that depend on the
 * stream. The profile, capture naming and live geometry are shared by the whole process, so a test
 * that leaves a changed value behind can alter the ones after it.
 */
#include "camera/camera_list.h"
#include "camera/camera_status_texts.h"
#include "camera/capture_library.h"
#include "camera/disk_free_space.h"
#include "camera/ui/camera_commands.h"
#include "camera/ui/camera_module.h"
#include "camera/ui/camera_window.h"
#include "camera/ui/camera_window_batch.h"
#include "camera/ui/camera_window_exposure.h"
#include "camera/ui/camera_window_overlays.h"
#include "camera/ui/camera_window_recording.h"
#include "camera/ui/camera_window_stills.h"
#include "document/live_geometry.h"
#include "files/auto_names.h"
#include "files/metadata_fields.h"
#include "files/ser_file.h"
#include "mainframe/command_table.h"
#include "mainframe/main_host.h"
#include "mainframe/ui/mainframe.h"
#include "mainframe/ui/status_bar.h"
#include "platform/activity_flags.h"
#include "platform/command_ids.h"
#include "platform/profile.h"
#include "platform/status_pane_ids.h"
#include "sdk/camera/sim_camera.h"
#include "sdk/capture/vcore_overlay.h"
#include "sdk/lngx/lngx.h"
#include "support/app_bench.h"
#include "support/camera_bench.h"
#include "support/live_camera_fixture.h"
#include "support/shown_frames.h"
#include "support/test_support.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>

namespace {

using testsupport::WaitFor;

// Handed straight to the controller by the failed-start test, without going through the camera
// list. Its name must match the second line of the message expected there.
const CameraDeviceInfo kMicroscope{QStringLiteral("sim:microscope"),
                                   QStringLiteral("Simulated Microscope Camera"), 1};

// Distinct grey values over a grid of samples: the simulated scene, not a constant picture.
std::size_t DistinctSamples(const PackedDib& image) {
    // A set keeps one entry per grey value, so the result measures variety and not the number of
    // pixels looked at: a constant picture gives 1.
    std::set<int> values;
    const int w = image.header()->biWidth, h = image.header()->biHeight;
    // The step is at least 1, because for a picture under 16 rows h / 16 is 0 and the loop would
    // never end. With 100 rows the step is 6 and 17 rows are sampled, 0 to 96.
    for (int y = 0; y < h; y += std::max(1, h / 16))
        for (int x = 0; x < w; x += std::max(1, w / 16)) {
            // Three bytes a pixel, so the picture must be 24-bit; any other depth would read the
            // wrong bytes.
            const std::uint8_t* p = image.topRow(y) + x * 3;
            // Integer division merges close colours: bytes 10, 20, 31 and 10, 20, 30 both count as
            // grey 20.
            values.insert((p[0] + p[1] + p[2]) / 3);
        }
    return values.size();
}

// Adds no state to the shared fixture; the tests work with its main window, its list of failure
// messages and its OpenMicroscope.
class CameraWindowTest : public LiveCameraFixture {};

TEST_F(CameraWindowTest, CameraMenuListsTheSimulatedCamerasAndOpensOneLive) {
    // A false result is accepted as long as the list already holds cameras; the test needs rows,
    // not a change in them.
    ASSERT_TRUE(EnumerateCameras() || !Cameras().rows().empty());
    FillCameraMenu(TheMainHost());
    auto* menu = main->menuBar()->findChild<QMenu*>(QStringLiteral("mnu_camera"));
    ASSERT_NE(menu, nullptr);
    // Entries are recognised by their object name, which is the command id as decimal text. The
    // first camera must carry the first id of the camera range.
    ASSERT_EQ(menu->actions().front()->objectName(), QString::number(cmd::ID_CAMERA_FIRST));
    EXPECT_EQ(menu->actions().front()->text(), QStringLiteral("Simulated Microscope Camera"));
    FillCameraMenu(TheMainHost()); // refilling replaces, never duplicates
    int listed = 0;
    // Counted by object name, so a duplicated camera shows as 2 while other entries in the menu do
    // not disturb the count.
    for (QAction* a : menu->actions())
        listed += a->objectName() == QString::number(cmd::ID_CAMERA_FIRST);
    EXPECT_EQ(listed, 1);

    menu->actions().front()->trigger(); // the main window runs the camera module's command
    QMdiSubWindow* live = main->currentVideoFrame();
    ASSERT_NE(live, nullptr);
    CameraWindowController* c = CameraWindowController::Of(live);
    ASSERT_NE(c, nullptr);
    // The window can be there before any picture is, so wait for the first frame; the image and
    // geometry checks below rely on it.
    ASSERT_TRUE(WaitFor([&] { return vcore_frame_count(c->session().capture) >= 1; }));
    auto* frame = qobject_cast<CScopeFrame*>(live);
    EXPECT_EQ(frame->CaptureHandle(), c->session().capture);
    EXPECT_EQ(vcore_get_state(c->session().capture), 2);
    EXPECT_EQ(live->windowTitle(),
              QStringLiteral("%1 [Simulated Microscope Camera]").arg(lngx_string("ids_video")));
    EXPECT_TRUE(frame->View()->HasImage());

    int w = 0, h = 0;
    ASSERT_TRUE(vcore_video_size(c->session().capture, &w, &h));
    EXPECT_EQ(LiveGeometry().videoWidth, w);
    EXPECT_EQ(LiveGeometry().videoHeight, h);
    EXPECT_GE(LiveGeometry().largestWidth, w);
    EXPECT_GT(LiveGeometry().stillWidth, 0);
    // Clearing the lowest bit rounds an odd width down to an even one: 1281 becomes 1280, and 1280
    // stays as it is.
    EXPECT_EQ(LiveFrameWidth(), w & ~1);

    // Choosing a camera again activates the running window instead of opening another.
    EXPECT_EQ(OpenListedCamera(TheMainHost(), 1), live);
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 1);
}

// Another camera chosen while one is live is refused with a message naming both and what to do; the
// live camera runs on. The live camera chosen again only brings its window forward.
TEST_F(CameraWindowTest, AnotherCameraChosenWhileOneIsLiveIsRefusedWithAMessage) {
    // The English texts beside the test program, put away again however the test ends.
    struct EnglishTexts {
        EnglishTexts() {
            // On Linux /proc/self/exe is a link to the running program. The canonical path follows
            // it, so the texts are looked for beside the program and not depending on the folder
            // the test was started from.
            lngx_init(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + QStringLiteral("/lang"),
                      QStringLiteral("en"));
        }
        ~EnglishTexts() { lngx_init(QString(), QString()); }
    } english;
    CameraWindowController* c = OpenMicroscope();
    ASSERT_NE(c, nullptr);
    QMdiSubWindow* live = main->currentVideoFrame();
    // Kept from before the choices, so each case can tell whether the running session was
    // replaced.
    const HVCORE capture = c->session().capture;
    const auto& rows = Cameras().rows();
    // Gives the list row of a camera id, or -1 when it is not listed. The result is used as an
    // index, so each case asserts that it is not negative first.
    const auto row = [&](const char* id) {
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].id == QLatin1String(id))
                return int(i);
        return -1;
    };
    // The live camera itself must pass without a message; each of the other two must add exactly
    // one.
    const struct {
        const char* id;
        bool refused;
    } cases[] = {{"sim:microscope", false}, {"sim:astronomy", true}, {"sim:network", true}};
    for (const auto& choice : cases) {
        // Emptied for each case, since the expected number is per choice: without this the third
        // case would find two messages instead of one.
        failures.clear();
        ASSERT_GE(row(choice.id), 0) << choice.id;
        // A refused choice also returns the live window, so the return value alone does not tell a
        // refusal from an activation; the message does.
        EXPECT_EQ(OpenListedCamera(TheMainHost(), row(choice.id)), live) << choice.id;
        // Lets anything the choice has posted take effect before windows and messages are counted.
        QCoreApplication::processEvents();
        EXPECT_EQ(main->mdiArea()->subWindowList().size(), 1) << choice.id;
        EXPECT_EQ(c->session().capture, capture) << choice.id << ": the live camera runs on";
        EXPECT_EQ(vcore_get_state(capture), 2) << choice.id;
        ASSERT_EQ(failures.size(), choice.refused ? 1u : 0u) << choice.id;
        if (choice.refused) {
            const QString& text = failures.front();
            EXPECT_TRUE(text.contains(rows[std::size_t(row(choice.id))].name)) << text.toStdString();
            EXPECT_TRUE(text.contains(QLatin1String("Simulated Microscope Camera"))) << text.toStdString();
            EXPECT_TRUE(text.contains(QLatin1String("Close the camera window"))) << text.toStdString();
        }
    }
}

TEST_F(CameraWindowTest, ClosingTheWindowStopsTheSession) {
    CameraWindowController* c = OpenMicroscope();
    ASSERT_NE(c, nullptr);
    // A QPointer turns null when its window is destroyed; a plain pointer would be left dangling
    // and could not be asked.
    QPointer<QMdiSubWindow> live = main->currentVideoFrame();
    live->close();
    // Deletion through deleteLater happens only when its event is delivered. The test does not
    // return to an event loop, so it delivers those events itself before looking at the pointer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(live.isNull());
    EXPECT_EQ(main->currentVideoFrame(), nullptr);
    EXPECT_EQ(LiveGeometry().videoWidth, 0) << "the live geometry is reset with the session";
}

// Destroys the window without closing it first, so stopping the stream cannot depend on the close
// handling having run.
TEST_F(CameraWindowTest, DeletingTheWindowDirectlyStopsTheSourceFirst) {
    CameraWindowController* c = OpenMicroscope();
    ASSERT_NE(c, nullptr);
    delete main->currentVideoFrame();
    EXPECT_EQ(main->currentVideoFrame(), nullptr);
    // Frame events posted after the view had gone would reach a dead object.
    QElapsedTimer t;
    t.start();
    // Keeps delivering events for 300 ms, in rounds of at most 20 ms each. There is nothing to
    // compare afterwards: an event that reached the destroyed view would show as a crash while the
    // test still runs.
    while (t.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Two ways of not getting a picture. A device id that is not known leaves the window open without
// a session and without a message; a known camera whose start returns an error gives one message
// and closes its window.
TEST_F(CameraWindowTest, UnknownDeviceGivesNoSessionAndAFailedStartIsShown) {
    QMdiSubWindow* w = main->CreateChildFrame(ChildFrameClass::VideoFrame, 407);
    ASSERT_NE(w, nullptr);
    CameraWindowController* c = CameraWindowController::Of(w);
    c->OnOpenCamera(CameraDeviceInfo{QStringLiteral("usb#nothing"), QStringLiteral("Ghost"), 1});
    QCoreApplication::processEvents();
    EXPECT_EQ(c->session().capture, nullptr);
    EXPECT_EQ(w->windowTitle().contains(QStringLiteral("Ghost")), false);
    EXPECT_TRUE(failures.empty());
    c->OnOpenCamera(std::nullopt); // nothing requested, nothing happens
    EXPECT_EQ(c->session().capture, nullptr);

    QPointer<QMdiSubWindow> failing = main->CreateChildFrame(ChildFrameClass::VideoFrame, 407);
    // Takes the place of the real start step and returns an error without touching the capture.
    // The value has its top bit set, so as an int it is negative.
    CameraWindowController::SetStarterForTesting([](HVCORE, QObject*) { return int(0x80040216u); });
    CameraWindowController::Of(failing)->OnOpenCamera(kMicroscope);
    ASSERT_TRUE(WaitFor(
        [&] {
            // The wait has to deliver deferred deletions itself, or the closing window could stay
            // alive until the time limit. Both the message and the deletion are awaited, so their
            // order does not matter.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return !failures.empty() && failing.isNull();
        },
        5000));
    // Exactly one also shows that the unknown device above reported nothing later on, and that a
    // failed start is not reported twice.
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0],
              QStringLiteral("%1\nSimulated Microscope Camera").arg(lngx_string("ids_filenofound")));
    EXPECT_TRUE(failing.isNull()) << "a camera window whose start failed closes";
}

TEST_F(CameraWindowTest, BusySessionDropsANewRequest) {
    CameraWindowController* c = OpenMicroscope();
    ASSERT_NE(c, nullptr);
    HVCORE before = c->session().capture;
    // Goes directly to the controller, below the menu's own refusal, so the controller must itself
    // keep a running session from being replaced.
    c->OnOpenCamera(CameraDeviceInfo{QStringLiteral("sim:astronomy"), QStringLiteral("Sky"), 1});
    QCoreApplication::processEvents();
    EXPECT_EQ(c->session().capture, before);
    // The handle alone would not show a session whose source had been changed under it, so the
    // source id is compared too.
    EXPECT_EQ(c->session().source, QStringLiteral("sim:microscope"));
}

TEST_F(CameraWindowTest, GrabFrameCopiesTheSimulatedSceneWithDpiAndMetadata) {
    // The setting's number reaches the header unscaled: 300 here is expected as 300 in both
    // resolution fields of the grabbed picture.
    AppProfile().WriteInt(QStringLiteral("Settings"), QStringLiteral("CaptureDPI"), 300);
    TheMetadataFieldList().Initialize(false);
    // FindField returns a reference whatever the name, so a field that was not found is told by
    // its empty key and is not switched on. The grab is expected to fill in the model and exposure
    // because these fields are enabled.
    for (const char* key : {"model", "exptime", "gain"})
        if (MetadataField& f = TheMetadataFieldList().FindField(key); f.key)
            f.enabled = true;
    CameraWindowController* c = OpenMicroscope();
    ASSERT_NE(c, nullptr);

    FrameMetadata m{};
    // The metadata is filled in by the same call that copies the picture, through the pointer; the
    // later grabs pass null because they look at the picture alone.
    PackedDib live = GrabFrame(c->session().capture, false, kCaptureRGB24, &m, c->stills().SourceInfo());
    ASSERT_FALSE(live.empty());
    EXPECT_EQ(live.header()->biWidth, LiveFrameWidth());
    EXPECT_EQ(live.header()->biHeight, LiveFrameHeight());
    EXPECT_EQ(live.header()->biBitCount, 24);
    EXPECT_EQ(live.header()->biXPelsPerMeter, 300);
    EXPECT_EQ(live.header()->biYPelsPerMeter, 300);
    EXPECT_GT(DistinctSamples(live), 8u);
    // For an early frame either number could be zero by itself; the sum only asks that at least
    // one of them was filled in.
    EXPECT_GT(m.FrameCounter + m.TimeStamp, 0u);
    ASSERT_TRUE(TheMetadataFieldList().IsEnabled("model"));
    ASSERT_TRUE(TheMetadataFieldList().IsEnabled("exptime"));
    EXPECT_STREQ(m.CameraModel,
                 QString::fromStdWString(SimulatedCamera::MicroscopeModel().name).toUtf8().constData());
    // The exposure time is kept as a fraction over 1,000,000. Read in seconds, 20 ms would be
    // 20000 over 1000000.
    EXPECT_EQ(m.ExposureDenominator, 1000000);
    EXPECT_GT(m.ExposureNumerator, 0);
    EXPECT_EQ(m.Mono, 0);

    // Lies wholly inside the frame, covering columns 10 to 49 and rows 20 to 49, so the picture
    // must come out at exactly this size.
    const QRect sel(10, 20, 40, 30);
    PackedDib cropped =
        GrabFrame(c->session().capture, false, kCaptureRGB24, nullptr, c->stills().SourceInfo(), sel);
    ASSERT_FALSE(cropped.empty());
    EXPECT_EQ(cropped.header()->biWidth, 40);
    EXPECT_EQ(cropped.header()->biHeight, 30);
    // Starts 5 columns before the right edge and is 20 wide, so 15 columns lie outside. Such a
    // selection is dropped altogether instead of being cut down to the 5 columns that exist.
    const QRect pastRight(LiveFrameWidth() - 5, 0, 20, 20);
    PackedDib whole =
        GrabFrame(c->session().capture, false, kCaptureRGB24, nullptr, c->stills().SourceInfo(), pastRight);
    EXPECT_EQ(whole.header()->biWidth, LiveFrameWidth()) << "a selection past the edge grabs the whole frame";

    // The second argument asks for the still instead of the live frame. Without one the result is
    // empty; a live frame is not given in its place.
    EXPECT_TRUE(
        GrabFrame(c->session().capture, true, kCaptureRGB24, nullptr, c->stills().SourceInfo()).empty())
        << "no still was taken";

    // A null capture is a permitted argument and gives an empty picture, so the caller can test
    // the result alone.
    EXPECT_TRUE(GrabFrame(nullptr, false, kCaptureRGB24, nullptr, c->stills().SourceInfo()).empty());
    AppProfile().WriteInt(QStringLiteral("Settings"), QStringLiteral("CaptureDPI"), 0);
}

TEST_F(CameraWindowTest, CaptureImageOpensTheSnapshotInANewWindow) {
    RunCommand(cmd::ID_CAPTURE_IMAGE); // no camera window: nothing happens
    EXPECT_TRUE(main->mdiArea()->subWindowList().empty());

    AppProfile().WriteInt(QStringLiteral("Settings"), QStringLiteral("CaptureDPI"), 150);
    CameraWindowController* c = OpenMicroscope();
    ASSERT_NE(c, nullptr);
    // Asserted first, so that a snapshot that never appears is not mistaken for a camera that was
    // not ready to be grabbed.
    ASSERT_TRUE(c->stills().CanGrabFrame());
    // The capture-resolution group's snap size is larger than the live size, so the snapshot is the
    // camera's own still at that size.
    RunCommand(cmd::ID_CAPTURE_IMAGE);
    // The still can arrive after the command has returned, so the second window is awaited and not
    // expected at once.
    ASSERT_TRUE(WaitFor([&] { return main->mdiArea()->subWindowList().size() == 2; }));
    const QList<QMdiSubWindow*> windows = main->mdiArea()->subWindowList();
    // The list comes in order of creation, so the snapshot is the last one and the camera window
    // the first.
    auto* snap = qobject_cast<CScopeFrame*>(windows.back());
    ASSERT_NE(snap, nullptr);
    EXPECT_EQ(snap->Kind(), FrameKind::Image);
    const PackedDib* image = snap->View()->Document().Image();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->header()->biWidth, LiveGeometry().stillWidth);
    EXPECT_EQ(image->header()->biHeight, LiveGeometry().stillHeight);
    // Tells a real still from a copy of the live frame, which would have the video width.
    EXPECT_NE(image->header()->biWidth, LiveGeometry().videoWidth);
    EXPECT_EQ(image->header()->biXPelsPerMeter, 150);
    EXPECT_GT(DistinctSamples(*image), 8u);
    EXPECT_TRUE(snap->View()->Document().Captured());
    ASSERT_EQ(snap->View()->Document().FrameMetadataBytes().size(), qsizetype(sizeof(FrameMetadata)));
    FrameMetadata m{};
    // The document keeps the metadata as plain bytes. They are copied out after their size has
    // been checked, so the copy cannot read past the end and does not depend on how the bytes are
    // aligned.
    std::memcpy(&m, snap->View()->Document().FrameMetadataBytes().constData(), sizeof m);
    EXPECT_GT(m.FrameCounter + m.TimeStamp, 0u);
    AppProfile().WriteInt(QStringLiteral("Settings"), QStringLiteral("CaptureDPI"), 0);
}

// Points the record folder at a temporary folder and back; recordings are named as SER files.
class RecordFolder {
public:
    // Saves the settings before changing them, but only these three. A test that changes another
    // naming setting has to put it back itself, as the batch test does with the frame limit.
    RecordFolder() {
        CaptureNaming& n = TheCaptureNaming();
        saved_ = {n.recordFolder, n.recordSubdir, n.recordExt};
        n.recordFolder = dir_.path();
        // With no subfolder recordings land directly in the temporary folder, the one place
        // Recordings looks in.
        n.recordSubdir = 0;
        n.recordExt = 0;
    }
    // Runs when an assertion ends the test early as well. The body finishes before the temporary
    // folder member is destroyed, so the shared naming does not point at a folder already removed.
    ~RecordFolder() {
        CaptureNaming& n = TheCaptureNaming();
        n.recordFolder = saved_.folder;
        n.recordSubdir = saved_.subdir;
        n.recordExt = saved_.ext;
    }
    QString Path() const { return dir_.path(); }
    // Lists SER files with their full paths. Recordings of other types are not found here, so the
    // test of AVI and MP4 files searches the folder itself.
    QStringList Recordings() const {
        QStringList found;
        for (const QString& name : QDir(dir_.path()).entryList({QStringLiteral("*.ser")}, QDir::Files))
            found << QDir(dir_.path()).filePath(name);
        return found;
    }

private:
    // Made with the object and removed with its contents when the object goes, so recorded files
    // must be read before then.
    QTemporaryDir dir_;
    struct {
        QString folder;
        int subdir = 0;
        int ext = 0;
    } saved_;
};

// A main window without the extended bar gives an empty text, so the text checks fail instead of
// following a null pointer.
QString VideoPaneText(const CMainFrame& main) {
    CMFCStatusBarMoreClick* bar = main.statusBarEx();
    return bar ? bar->PaneText(bar->PaneIndex(status_pane::Video)) : QString();
}

TEST_F(CameraWindowTest, RecordWritesTheLiveVideoToASerFileOurReaderOpens) {
    RecordFolder folder;
    CameraWindowController* c = OpenMicroscope();
    ASSERT_NE(c, nullptr);

    // The same command starts and stops: this run begins the recording and the second one further
    // down ends it.
    RunCommand(cmd::ID_RECORD);
    HVCORE capture = c->session().capture;
    EXPECT_TRUE(c->liveSession().Recording());
    EXPECT_TRUE(main->activity() & ActivityRecording);
    // Three frames must have been written before the stop, since the finished file is later
    // required to hold at least three.
    ASSERT_TRUE(WaitFor([&] { return vcore_capture_status(capture).written >= 3; }));
    // Refreshed by hand, so the text read next reflects the frames already written and does not
    // wait for a timer.
    c->recording().UpdateRecordingStatus();
    const QString text = VideoPaneText(*main);
    // Only the start of the time is fixed; the last digit is left open, because the recording may
    // already have run for some seconds.
    EXPECT_TRUE(text.startsWith(lngx_string("ids_record") + QStringLiteral(": ") + lngx_string("ids_time") +
                                QStringLiteral("=00:0")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("; ") + lngx_string("ids_frame") + QLatin1Char('=')));
    EXPECT_TRUE(text.contains(QStringLiteral("; ") + lngx_string("ids_dropped") + QLatin1Char('=')));
    // The file's size so far and the free space of the disk it is written to.
    const QRegularExpression parts(QStringLiteral("; %1=([0-9]+\\.[0-9])M; %2=([0-9]+\\.[0-9])G; %3=[0-9]+$")
                                       .arg(QRegularExpression::escape(lngx_string("ids_file")),
                                            QRegularExpression::escape(lngx_string("ids_free")),
                                            QRegularExpression::escape(lngx_string("ids_dropped"))));
    // The size is in units of 1,048,576 bytes and is rounded to one decimal, which the later
    // comparison allows for with 0.05. A file of 2,150,000 bytes is 2.0504 and may show as 2.1,
    // which is still within 2.1004.
    const QRegularExpressionMatch match = parts.match(text);
    EXPECT_TRUE(match.hasMatch()) << text.toStdString();
    // One decimal alone can be off by 0.05, and the free space can move between the refresh and
    // this reading, so the tolerance is wider than the rounding.
    EXPECT_NEAR(match.captured(2).toDouble(), FreeGibibytes(folder.Path().toStdString()), 0.15);

    // Stopping is complete when the command returns: the file is opened below without another
    // wait.
    RunCommand(cmd::ID_RECORD);
    EXPECT_FALSE(c->liveSession().Recording());
    EXPECT_FALSE(main->activity() & ActivityRecording);
    EXPECT_TRUE(failures.empty());
    const QStringList files = folder.Recordings();
    ASSERT_EQ(files.size(), 1);
    // The size shown was read from the file while it grew: never more than it ends with.
    EXPECT_LE(match.captured(1).toDouble(), QFileInfo(files.front()).size() / 1048576.0 + 0.05);
    SerFile f;
    ASSERT_EQ(f.Open(files.front().toStdString()), SerFile::kOpened);
    EXPECT_GE(f.FrameCount(), 3u);
    EXPECT_FALSE(f.CutShort());
    int w = 0, h = 0;
    ASSERT_TRUE(vcore_video_size(capture, &w, &h));
    EXPECT_EQ(int(f.Header().Width()), w);
    EXPECT_EQ(int(f.Header().Height()), h);
    // The count is made an int before the minus sign. Three frames ask for index -3; negating an
    // unsigned 3 would wrap to a huge number.
    EXPECT_TRUE(f.ReadFrame(-int(f.FrameCount())));
}

// The camera commands are the camera module's registrations, a group each: the main window's menu
// entries run them and take their states from their rules, as a menu opened now shows them.
TEST_F(CameraWindowTest, CameraMenuEntriesRunAndFollowTheCameraWindowThroughTheMainWindow) {
    RecordFolder folder;
    // States are worked out when they are refreshed, so each look refreshes first; otherwise it
    // would see the state from before the last command.
    const auto entry = [&](unsigned id) {
        main->RefreshCommandStates();
        return main->action(id);
    };
    for (unsigned id : {unsigned(cmd::ID_CAPTURE_IMAGE), unsigned(cmd::ID_RECORD),
                        unsigned(cmd::ID_BATCH_RECORD), unsigned(cmd::ID_TIME_LAPSE)}) {
        ASSERT_NE(entry(id), nullptr) << id;
        EXPECT_FALSE(entry(id)->isEnabled()) << "no camera window: " << id;
    }
    CameraWindowController* c = OpenMicroscope();
    ASSERT_NE(c, nullptr);
    for (unsigned id : {unsigned(cmd::ID_CAPTURE_IMAGE), unsigned(cmd::ID_RECORD),
                        unsigned(cmd::ID_BATCH_RECORD), unsigned(cmd::ID_TIME_LAPSE)})
        EXPECT_TRUE(entry(id)->isEnabled()) << "a previewing USB camera: " << id;
    // The language text can carry more than the label, so it goes through SplitMenuText and only
    // the text part is compared. The same entry changes its wording between start and stop.
    EXPECT_EQ(entry(cmd::ID_RECORD)->text(), SplitMenuText(lngx_string("ids_videostartrecord")).text);

    entry(cmd::ID_RECORD)->trigger();
    EXPECT_TRUE(c->liveSession().Recording());
    EXPECT_EQ(entry(cmd::ID_RECORD)->text(), SplitMenuText(lngx_string("ids_videostoprecord")).text);
    EXPECT_TRUE(entry(cmd::ID_RECORD)->isEnabled()) << "a recording can be stopped";
    EXPECT_FALSE(entry(cmd::ID_BATCH_RECORD)->isEnabled()) << "not while a recording runs";
    // Gives the recording some frames before it is stopped, so the single file expected below is a
    // real recording.
    ASSERT_TRUE(WaitFor([&] { return vcore_capture_status(c->session().capture).written >= 2; }));

    entry(cmd::ID_RECORD)->trigger();
    EXPECT_FALSE(c->liveSession().Recording());
    EXPECT_EQ(entry(cmd::ID_RECORD)->text(), SplitMenuText(lngx_string("ids_videostartrecord")).text);
    EXPECT_TRUE(entry(cmd::ID_BATCH_RECORD)->isEnabled());
    EXPECT_EQ(folder.Recordings().size(), 1);
    EXPECT_TRUE(failures.empty());
}

// Which camera commands follow an update rule and which are enabled while registered stays as the
// camera module has always had it: the menu walk and the toolbar rely on it.
TEST_F(CameraWindowTest, TheCameraModuleRegistersEveryCameraCommandWithItsRule) {
    struct Case {
        unsigned id;
        bool ruled;
    };
    // The flag is compared in both directions: a command that gains an update rule fails just like
    // one that loses it. The two ends of the camera id range stand for the listed cameras, and the
    // video pane's id is registered as a command too.
    const Case cases[] = {{cmd::ID_CAMERA_FIRST, false},
                          {cmd::ID_CAMERA_LAST, false},
                          {cmd::ID_ACTIVATE_VIDEO_WINDOW, true},
                          {cmd::ID_CAPTURE_IMAGE, true},
                          {cmd::ID_BROADCAST, true},
                          {cmd::ID_RECORD, true},
                          {cmd::ID_BATCH_RECORD, true},
                          {cmd::ID_TIME_LAPSE, true},
                          {cmd::ID_OPEN_RECORD_FOLDER, false},
                          {cmd::ID_OPEN_IMAGE_FOLDER, false},
                          {cmd::ID_GO_TO_FOLDER, false},
                          {status_pane::Video, false},
                          {cmd::ID_ST4_GUIDING, true},
                          {cmd::ID_CAMERA_DIAGNOSE, false},
                          {cmd::ID_START_PAUSE, true},
                          {cmd::ID_PAUSE, true},
                          {cmd::ID_SERVICE_DIALOG, false},
                          {cmd::ID_VENDOR_REQUEST, false},
                          {cmd::ID_DEVICE_PROPERTIES, true},
                          {cmd::ID_DEVICE_FORMAT, true}};
    for (const Case& c : cases) {
        const CommandRegistration* command = TheMainHost().FindCommand(c.id);
        // Ends the test at a missing registration, since the checks below read through the
        // pointer.
        ASSERT_NE(command, nullptr) << c.id;
        EXPECT_TRUE(command->run) << c.id;
        // Only the presence of a rule is checked; the rule itself is not run here.
        EXPECT_EQ(bool(command->update), c.ruled) << c.id;
    }
}

TEST_F(CameraWindowTest, LongExposuresShowTheirProgressInTheExposurePane) {
    CameraWindowController* c = OpenMicroscope();
    ASSERT_NE(c, nullptr);
    CMFCStatusBarMoreClick* bar = main->statusBarEx();
    ASSERT_NE(bar, nullptr);
    const int pane = bar->PaneIndex(cmd::ID_PANE_EXPOSURE);
    ASSERT_GE(pane, 0);
    const QString head = lngx_string("ids_exposure") + QStringLiteral(": ");
    // The exposure is given in microseconds, so 3,000,000 shows as a total of 03.0 seconds. The
    // elapsed part is only required to begin with 00., which leaves room for time passing before
    // the text is read.
    c->exposure().BeginExposureProgress(3'000'000);
    const QString shown = bar->PaneText(pane);
    EXPECT_TRUE(shown.startsWith(head + QStringLiteral("00.")) && shown.endsWith(QStringLiteral(" / 03.0")))
        << shown.toStdString();
    // Shorter exposures empty the pane.
    c->exposure().BeginExposureProgress(2'500'000);
    // The 2.5 second exposure follows one of 3 seconds, so the old text must be removed and not
    // just left alone. The limit for showing progress thus lies above 2.5 seconds and at or below
    // 3.
    EXPECT_EQ(bar->PaneText(pane), QString());
}

TEST_F(CameraWindowTest, TheMarkerPaneFollowsTheWatermarkAndTheMarker) {
    CameraWindowController* c = OpenMicroscope();
    ASSERT_NE(c, nullptr);
    HVCORE capture = c->session().capture;
    // Splits a packed position into x from the low 32 bits and y from the high 32 bits, both
    // signed. For -5 and 7 the packed value is 0x7FFFFFFFB: the low half 0xFFFFFFFB reads as -5
    // and the high half as 7. Working unsigned keeps the sign of one half out of the other.
    const auto unpack = [](std::int64_t packed) {
        return std::pair{int(std::int32_t(std::uint32_t(std::uint64_t(packed)))),
                         int(std::int32_t(std::uint32_t(std::uint64_t(packed) >> 32)))};
    };
    // Both move calls take an offset and return the position reached. The returned values go into
    // the expected text, so the test need not know where the marker started.
    const auto [markerX, markerY] = unpack(vcore_markergeo_move(capture, 3, -4));
    const auto [waterX, waterY] = unpack(vcore_water_move(capture, -5, 7));
    // Angles are in thousandths of a degree: 12500 is 12.5 degrees.
    const int angle = vcore_water_rotate(capture, 12500);
    EXPECT_EQ(c->overlays().MarkerPaneText(),
              MarkerStatusText(OverlayPlacement{markerX, markerY, waterX, waterY, angle}));
    EXPECT_EQ(angle, 12500);
    EXPECT_EQ(waterX, -5);
    EXPECT_EQ(waterY, 7);
    // The video layout has no pane for it: the bar shows only the panes of its layout.
    CMFCStatusBarMoreClick* bar = main->statusBarEx();
    ASSERT_NE(bar, nullptr);
    // -1 is the answer for a pane that the present layout does not have.
    EXPECT_EQ(bar->PaneIndex(cmd::ID_PANE_MARKER), -1);
    const int panes = bar->PaneCount();
    // Updating a pane that is not there must do nothing, and above all not add one, hence the
    // comparison of the counts.
    c->overlays().UpdateMarkerStatus();
    EXPECT_EQ(bar->PaneCount(), panes);
}

// A camera that reports its sensor temperature gets a pane wide enough for the whole reading
// beside the icon, as the bar shows it.
TEST_F(CameraWindowTest, TheTemperaturePaneShowsTheWholeReading) {
    CameraWindowController* c = OpenMicroscope();
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(c->ReportsTemperature());
    CMFCStatusBarMoreClick* bar = main->statusBarEx();
    ASSERT_NE(bar, nullptr);
    const int pane = bar->PaneIndex(cmd::ID_PANE_TEMPERATURE);
    ASSERT_GE(pane, 0);
    // The first reading comes some time after the camera opens, so the pane may be empty at first;
    // ten seconds are allowed for it.
    ASSERT_TRUE(WaitFor([&] { return !bar->PaneText(pane).isEmpty(); }, 10000));
    const QString reading = bar->PaneText(pane);
    EXPECT_TRUE(reading.contains(QLatin1Char('.'))) << reading.toStdString();
    // The pane's frame is found by its object name, the pane id as decimal text.
    auto* frame = bar->findChild<QFrame*>(QString::number(cmd::ID_PANE_TEMPERATURE));
    ASSERT_NE(frame, nullptr);
    QLabel* shown = nullptr;
    // The frame can hold more than one label, so the one with the reading is picked by its text.
    for (QLabel* label : frame->findChildren<QLabel*>())
        if (label->text() == reading)
            shown = label;
    ASSERT_NE(shown, nullptr);
    // Measured with the label's own font, so the needed width is right whatever font the system
    // uses.
    const int needed = shown->fontMetrics().horizontalAdvance(reading);
    // The result is left unused on purpose: the wait only gives the layout time to settle, and the
    // check after it reports a label that is still too narrow.
    WaitFor([&] { return shown->width() >= needed; }, 2000);
    EXPECT_GE(shown->width(), needed) << reading.toStdString();
}

TEST_F(CameraWindowTest, ShiftArrowsMoveAndCtrlShiftTurnTheWatermarkOnLiveVideo) {
    CameraWindowController* c = OpenMicroscope();
    ASSERT_NE(c, nullptr);
    HVCORE capture = c->session().capture;
    QWidget* view = testsupport::FrameOf(c->subWindow())->View();
    ASSERT_NE(view, nullptr);
    // Sends the key straight to the view, so the window needs no keyboard focus. Delivery is
    // immediate, and the effect can be checked as soon as this returns.
    const auto press = [&](int key, Qt::KeyboardModifiers held) {
        QKeyEvent event(QEvent::KeyPress, key, held);
        QApplication::sendEvent(view, &event);
    };
    // Without a watermark the keys are left to the view.
    press(Qt::Key_Right, Qt::ShiftModifier);
    // Moving by nothing reads the position without changing it. A packed value of 0 means that x
    // and y are both zero, so the key had no effect.
    EXPECT_EQ(vcore_water_move(capture, 0, 0), 0);

    PackedDib picture = PackedDib::Create(8, 8, 24);
    ASSERT_TRUE(vcore_set_water(capture, VcoreWatermark{50, &picture}));
    // The rows build on each other and must stay in this order: Right gives 1, 0 and Down then
    // gives 1, 1. A move is one unit with y growing downwards, a turn is 1000 thousandths of a
    // degree, and an arrow without Shift changes nothing.
    const struct {
        int key;
        Qt::KeyboardModifiers held;
        int x, y, milliDegrees; // where the watermark is after the key
    } table[] = {
        {Qt::Key_Right, Qt::ShiftModifier, 1, 0, 0},
        {Qt::Key_Down, Qt::ShiftModifier, 1, 1, 0},
        {Qt::Key_Left, Qt::ShiftModifier, 0, 1, 0},
        {Qt::Key_Up, Qt::ShiftModifier, 0, 0, 0},
        {Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier, 0, 0, 1000},
        {Qt::Key_Up, Qt::ShiftModifier | Qt::ControlModifier, 0, 0, 1000}, // only Left/Right turn
        {Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier, 0, 0, 0},
        {Qt::Key_Right, Qt::NoModifier, 0, 0, 0},
    };
    for (const auto& row : table) {
        press(row.key, row.held);
        const std::int64_t now = vcore_water_move(capture, 0, 0);
        EXPECT_EQ(int(std::int32_t(std::uint32_t(std::uint64_t(now)))), row.x) << row.key;
        EXPECT_EQ(int(std::int32_t(std::uint32_t(std::uint64_t(now) >> 32))), row.y) << row.key;
        // Turning by 0 returns the present angle, in the same way as the move by nothing above.
        EXPECT_EQ(vcore_water_rotate(capture, 0), row.milliDegrees) << row.key;
    }
}

TEST_F(CameraWindowTest, ARecordFolderThatCannotBeWrittenIsReported) {
    RecordFolder folder;
    CameraWindowController* c = OpenMicroscope();
    ASSERT_NE(c, nullptr);
    // A file where the folder should be: neither the folder nor the recording can be made.
    const QString blocked = QDir(folder.Path()).filePath(QStringLiteral("blocked"));
    testsupport::WriteFileBytes(blocked.toStdString(), {1});
    // Set after RecordFolder has saved the real folder, so its destructor still puts that one
    // back.
    TheCaptureNaming().recordFolder = blocked;
    RunCommand(cmd::ID_RECORD);
    EXPECT_FALSE(c->liveSession().Recording());
    EXPECT_FALSE(main->activity() & ActivityRecording);
    // One message for the one attempt, although both the folder and the file inside it are
    // impossible to make.
    ASSERT_EQ(failures.size(), 1u);
}

TEST(BatchRecordPlan, CountAndIntervalAreClampedAsRead) {
    // A null text stands for a key that is missing from the profile, which is not the same as a
    // key holding 0.
    struct Case {
        const char* count;
        const char* interval;
        int expectedCount;
        int expectedInterval;
    };
    // Missing keys give 10 and 10. The count is kept between 2 and 10000, so 1 becomes 2 and 20000
    // becomes 10000. The interval may be 0 and ends at 36000 seconds; a negative one such as -1
    // also comes out as 36000, not as 0.
    const Case cases[] = {
        {nullptr, nullptr, 10, 10}, {"1", "5", 2, 5}, {"20000", "40000", 10000, 36000},
        {"7", "-1", 7, 36000},      {"2", "0", 2, 0},
    };
    Profile& profile = AppProfile();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.count ? c.count : "none") + " " + (c.interval ? c.interval : "none"));
        // Both keys are removed first, so a case with a missing key does not read what the case
        // before it wrote.
        profile.RemoveKey(QStringLiteral("BatchRecord"), QStringLiteral("Number"));
        // The key is spelled this way wherever it is written here. Under another spelling the
        // reader would not find the value and would fall back to 10.
        profile.RemoveKey(QStringLiteral("BatchRecord"), QStringLiteral("Inteval"));
        if (c.count)
            profile.WriteString(QStringLiteral("BatchRecord"), QStringLiteral("Number"),
                                QString::fromLatin1(c.count));
        if (c.interval)
            profile.WriteString(QStringLiteral("BatchRecord"), QStringLiteral("Inteval"),
                                QString::fromLatin1(c.interval));
        const BatchRecordPlan plan = ReadBatchRecordPlan(profile);
        EXPECT_EQ(plan.count, c.expectedCount);
        EXPECT_EQ(plan.intervalSeconds, c.expectedInterval);
    }
    // The profile is shared with the other tests, and a batch started later without its own
    // settings would pick up the last case.
    profile.RemoveKey(QStringLiteral("BatchRecord"), QStringLiteral("Number"));
    profile.RemoveKey(QStringLiteral("BatchRecord"), QStringLiteral("Inteval"));
}

// A batch of three recordings of four frames each, five seconds apart: after each recording ends
// by its frame limit, timer 66 waits five seconds (here fired at once); after the third the batch
// is idle.
TEST_F(CameraWindowTest, BatchRecordingWaitsOnTimer66BetweenItsRecordings) {
    RecordFolder folder;
    CaptureNaming& naming = TheCaptureNaming();
    // The frame limit lets each recording end by itself, without a command from the test.
    naming.recordLimitFrameOn = true;
    naming.recordLimitFrame = 4;
    AppProfile().WriteInt(QStringLiteral("BatchRecord"), QStringLiteral("Number"), 3);
    AppProfile().WriteInt(QStringLiteral("BatchRecord"), QStringLiteral("Inteval"), 5);
    CameraWindowController* c = OpenMicroscope();
    ASSERT_NE(c, nullptr);

    RunCommand(cmd::ID_BATCH_RECORD);
    EXPECT_TRUE(c->session().batchRecordingActive);
    EXPECT_EQ(c->batch().BatchPlan().count, 3);
    EXPECT_EQ(c->batch().BatchPlan().intervalSeconds, 5);
    for (int done = 1; done <= 3; ++done) {
        SCOPED_TRACE(done);
        // The second condition ends the wait at once if the batch stops too early. The checks
        // after it then fail at the right place, without waiting for the time limit.
        ASSERT_TRUE(WaitFor(
            [&] { return c->batch().BatchRecordingsDone() == done || !c->session().batchRecordingActive; }));
        EXPECT_FALSE(c->liveSession().Recording());
        if (done < 3) {
            EXPECT_TRUE(c->session().batchRecordingActive);
            // The timer must be running before it is fired by hand; otherwise the call below would
            // start a recording that the batch itself had not planned.
            EXPECT_TRUE(c->TimerRunning(CameraTimer::BatchRecord));
            c->OnTimer(CameraTimer::BatchRecord);
            EXPECT_TRUE(c->liveSession().Recording());
        }
    }
    EXPECT_FALSE(c->session().batchRecordingActive);
    EXPECT_FALSE(c->TimerRunning(CameraTimer::BatchRecord));
    EXPECT_TRUE(failures.empty());
    const QStringList files = folder.Recordings();
    ASSERT_EQ(files.size(), 3);
    // The limit is an upper bound: each file must open whole with at least one frame and at most
    // four.
    for (const QString& file : files) {
        SerFile f;
        ASSERT_EQ(f.Open(file.toStdString()), SerFile::kOpened);
        EXPECT_GE(f.FrameCount(), 1u);
        EXPECT_LE(f.FrameCount(), 4u);
    }
    // RecordFolder does not save the frame limit, so it is switched off here; left on, it would
    // cut later recordings short.
    naming.recordLimitFrameOn = false;
    AppProfile().RemoveKey(QStringLiteral("BatchRecord"), QStringLiteral("Number"));
    AppProfile().RemoveKey(QStringLiteral("BatchRecord"), QStringLiteral("Inteval"));
}

TEST_F(CameraWindowTest, ABatchRecordingStoppedWithRecordCountsAsDone) {
    RecordFolder folder;
    CameraWindowController* c = OpenMicroscope();
    ASSERT_NE(c, nullptr);
    RunCommand(cmd::ID_BATCH_RECORD);
    ASSERT_TRUE(c->liveSession().Recording());
    ASSERT_TRUE(WaitFor([&] { return vcore_capture_status(c->session().capture).written >= 2; }));
    // Record during a batch ends only the recording in progress. That recording counts as done and
    // the batch goes on to its interval timer.
    RunCommand(cmd::ID_RECORD);
    EXPECT_FALSE(c->liveSession().Recording());
    EXPECT_EQ(c->batch().BatchRecordingsDone(), 1);
    EXPECT_TRUE(c->session().batchRecordingActive);
    EXPECT_TRUE(c->TimerRunning(CameraTimer::BatchRecord));
    // Pressed between two recordings, the batch command has no recording to stop, but must still
    // cancel the waiting timer.
    RunCommand(cmd::ID_BATCH_RECORD);
    EXPECT_FALSE(c->session().batchRecordingActive);
    EXPECT_FALSE(c->TimerRunning(CameraTimer::BatchRecord));
}

TEST_F(CameraWindowTest, BatchRecordPressedAgainEndsTheBatchAndItsRecording) {
    RecordFolder folder;
    CameraWindowController* c = OpenMicroscope();
    ASSERT_NE(c, nullptr);
    RunCommand(cmd::ID_BATCH_RECORD);
    ASSERT_TRUE(c->liveSession().Recording());
    ASSERT_TRUE(WaitFor([&] { return vcore_capture_status(c->session().capture).written >= 2; }));
    // Pressed while a recording runs, the batch command ends both and leaves no timer behind. What
    // was recorded so far is kept as a file.
    RunCommand(cmd::ID_BATCH_RECORD);
    EXPECT_FALSE(c->session().batchRecordingActive);
    EXPECT_FALSE(c->liveSession().Recording());
    EXPECT_FALSE(c->TimerRunning(CameraTimer::BatchRecord));
    EXPECT_EQ(folder.Recordings().size(), 1);
}

// Record follows the record settings' file type: an MP4 or an uncompressed AVI of the live video.
TEST_F(CameraWindowTest, RecordWritesTheFileTypeTheSettingsName) {
    if (!testsupport::HaveTool("ffprobe"))
        GTEST_SKIP() << "ffprobe is not installed";
    RecordFolder folder;
    CameraWindowController* c = OpenMicroscope();
    ASSERT_NE(c, nullptr);
    AppProfile().WriteInt(QStringLiteral("Record"), QStringLiteral("AviCodec"), 0);
    struct Case {
        int extension;
        const char* suffix;
        const char* codec;
    };
    // The number is the file type setting: 1 gives an AVI and 2 an MP4, while RecordFolder uses 0
    // for SER. The suffix finds the file, and the codec proves that its contents match the type
    // and not only the name.
    for (const Case k : {Case{1, "avi", "rawvideo"}, Case{2, "mp4", "h264"}}) {
        SCOPED_TRACE(k.suffix);
        // Changed while RecordFolder is alive, so the original type comes back when it goes.
        TheCaptureNaming().recordExt = k.extension;
        RunCommand(cmd::ID_RECORD);
        ASSERT_TRUE(WaitFor([&] { return vcore_capture_status(c->session().capture).written >= 3; }));
        RunCommand(cmd::ID_RECORD);
        const QStringList files =
            QDir(folder.Path()).entryList({QStringLiteral("*.") + QLatin1String(k.suffix)}, QDir::Files);
        ASSERT_EQ(files.size(), 1);
        // Asks for nothing but the codec name of the first video stream, printed without a section
        // prefix. The path stands in single quotes because the command goes through the shell.
        const std::string command =
            "ffprobe -v error -select_streams v:0 -show_entries stream=codec_name -of "
            "csv=p=0 '" +
            QDir(folder.Path()).filePath(files.front()).toStdString() + "'";
        FILE* pipe = ::popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        char codec[64] = {};
        // No output at all, as from a file that cannot be read as video, gives null here and ends
        // the test.
        ASSERT_NE(std::fgets(codec, sizeof codec, pipe), nullptr);
        ::pclose(pipe);
        // fgets keeps the line end, so the expected name carries one as well.
        EXPECT_EQ(std::string(codec), std::string(k.codec) + "\n");
    }
    EXPECT_TRUE(failures.empty());
    AppProfile().RemoveKey(QStringLiteral("Record"), QStringLiteral("AviCodec"));
}

} // namespace
