// Quick Save and Save As of the live camera window as the running program routes them: the main
// window's command, the simulated camera's frame with its metadata, and the files read back.

#include "camera/camera_list.h"
#include "camera/capture_library.h"
#include "camera/ui/camera_commands.h"
#include "camera/ui/camera_window.h"
#include "camera/ui/camera_window_stills.h"
#include "config/app_identity.h"
#include "document/live_geometry.h"
#include "document/save_modified_prompt.h"
#include "files/auto_names.h"
#include "files/fits_file.h"
#include "files/live_save.h"
#include "files/metadata_fields.h"
#include "files/outside_python.h"
#include "files/ui/document_save.h"
#include "files/ui/file_command_dialogs.h"
#include "image/sample_bits.h"
#include "main/scope_app.h"
#include "main/startup_foundation.h"
#include "mainframe/main_host.h"
#include "mainframe/ui/mainframe.h"
#include "mainframe/ui/status_bar.h"
#include "measure/model/layer_set.h"
#include "measure/model/measurement_image_renderer.h"
#include "measure/model/ui/layer_commands_module.h"
#include "measure/objects/magnification_table.h"
#include "measure/objects/point_shape.h"
#include "platform/app_settings.h"
#include "platform/command_ids.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "platform/status_pane_ids.h"
#include "sdk/imagefile/fotrix.h"
#include "sdk/lngx/lngx.h"
#include "support/app_bench.h"
#include "support/camera_bench.h"
#include "support/live_windows.h"
#include "support/main_app_fixture.h"
#include "support/shell_output.h"
#include "support/shown_frames.h"
#include "support/test_support.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QThread>

#include <fitsio.h>
#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

using testsupport::HaveTool;
using testsupport::Pump;
using testsupport::WaitFor;

using testsupport::ShellOutput;

class LiveSaveCommandsTest : public MainAppFixture {
protected:
    LiveSaveCommandsTest() : MainAppFixture("ScopeLiveSaveTest") {}

    void SetUp() override {
        Configure();
        answers().rename = QString(); // the rename step keeps the name
        ASSERT_TRUE(StartApplication());
        // Start-up reads the profile afresh: the test's settings go in afterwards.
        AppProfile().WriteString(QStringLiteral("QuickSave"), QStringLiteral("Path"),
                                 dir_.filePath(QStringLiteral("quick")));
        AppProfile().WriteInt(QStringLiteral("Settings"), QStringLiteral("CaptureDPI"), 300);
        // Names by the counter style: the file name is known before it is written.
        CaptureNaming& n = TheCaptureNaming();
        n.prefix = QStringLiteral("live-");
        n.nameStyle = 6;
        n.extension = QStringLiteral("tif");
        n.counter = 0;
        n.subdirMode = 0;
    }
    void TearDown() override {
        MutableAppSettings().externalProgram.clear();
        MainAppFixture::TearDown();
        TheCaptureNaming().prefix.clear();
        TheCaptureNaming().nameStyle = 4;
    }

    // The live window of a listed camera (by default the simulated microscope camera), active, with
    // frames arriving.
    CScopeView* OpenCamera(int row = 0) {
        camera_ = testsupport::OpenLiveCamera(main(), row);
        return camera_ ? testsupport::FrameOf(camera_->subWindow())->View() : nullptr;
    }
    QString Quick(const QString& name) const { return dir_.filePath(QStringLiteral("quick/") + name); }
    // Runs a command that takes a snapshot and waits for the camera's still to arrive: the simulated
    // microscope camera's capture-resolution group snaps at a larger size than the live one, so the
    // snapshot is the camera's own still.
    bool RunAndWaitForStill(unsigned id) {
        Run(id);
        const bool arrived = WaitFor([&] { return !camera_->session().stillPending; });
        testsupport::Pump();
        return arrived;
    }

    CameraBench cameras_; // small sensors, the network camera's too
    testsupport::SmallCameras smallCameras_;
    QTemporaryDir dir_;
    CameraWindowController* camera_ = nullptr;
};

TEST_F(LiveSaveCommandsTest, QuickSaveOfTheLiveWindowWritesTheFrameWithItsMetadata) {
    CScopeView* live = OpenCamera();
    ASSERT_NE(live, nullptr);
    ASSERT_TRUE(CanQuickSave(DescribeDocument(live->Document()), false));
    // Ctrl+Q, as the menu entry and its shortcut reach the program.
    QAction* quickSave = main().action(cmd::ID_FILE_QUICK_SAVE);
    ASSERT_NE(quickSave, nullptr);
    EXPECT_EQ(quickSave->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
    quickSave->trigger();
    ASSERT_TRUE(WaitFor([&] { return !camera_->session().stillPending; }));
    Pump();
    ASSERT_TRUE(answers().warnings.empty()) << answers().warnings[0].toStdString();

    const QString expected =
        Quick(QStringLiteral("live-%1.tif")
                  .arg(std::max(live->Document().UntitledNumber(), 1u), 4, 10, QLatin1Char('0')));
    const QStringList files = QDir(Quick(QString())).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1) << ShellOutput("find '" + dir_.path().toStdString() + "'");
    EXPECT_EQ(Quick(files[0]), expected);
    EXPECT_TRUE(live->Document().Path().isEmpty()) << "the live window keeps no file";
    EXPECT_EQ(answers().renames, 0) << "the rename step is off by default";

    const cv::Mat back = cv::imread(expected.toStdString(), cv::IMREAD_UNCHANGED);
    EXPECT_EQ(back.cols, LiveGeometry().stillWidth) << "the still at the group's snap size";
    EXPECT_EQ(back.rows, LiveGeometry().stillHeight);
    EXPECT_NE(back.cols, LiveFrameWidth());
    ImageFileInfo info{};
    const PackedDib image = Fotrix_Open(expected.toStdString(), &info);
    ASSERT_TRUE(image);
    EXPECT_EQ(image.header()->biXPelsPerMeter, 300) << "the capture resolution travels with the frame";
    EXPECT_EQ(InfoText(info.CameraModel), "Simulated Microscope Camera");
    EXPECT_GT(info.ExposureDenominator, 0);
    EXPECT_GT(info.ExposureNumerator, 0);

    if (!HaveTool("exiftool"))
        GTEST_SKIP() << "exiftool is not installed";
    const std::string tags =
        ShellOutput("exiftool -s -s -s -Model -ExposureTime '" + expected.toStdString() + "'");
    EXPECT_NE(tags.find("Simulated Microscope Camera"), std::string::npos) << tags;
    EXPECT_EQ(std::count(tags.begin(), tags.end(), '\n'), 2) << tags;
}

TEST_F(LiveSaveCommandsTest, QuickSaveOfASnapshotWritesTheCameraMetadataItCarries) {
    ASSERT_NE(OpenCamera(), nullptr);
    ASSERT_TRUE(RunAndWaitForStill(cmd::ID_CAPTURE_IMAGE));
    ASSERT_EQ(main().mdiArea()->subWindowList().size(), 2);
    QMdiSubWindow* snapshot = main().mdiArea()->subWindowList().back();
    auto* frame = qobject_cast<CScopeFrame*>(snapshot);
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->Kind(), FrameKind::Image);
    main().mdiArea()->setActiveSubWindow(snapshot);
    Pump();
    Run(cmd::ID_FILE_QUICK_SAVE);
    ASSERT_TRUE(answers().warnings.empty()) << answers().warnings[0].toStdString();

    const QStringList files = QDir(Quick(QString())).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1) << ShellOutput("find '" + dir_.path().toStdString() + "'");
    ImageFileInfo info{};
    ASSERT_TRUE(Fotrix_Open(Quick(files[0]).toStdString(), &info));
    EXPECT_EQ(InfoText(info.CameraModel), "Simulated Microscope Camera");
    EXPECT_GT(info.ExposureDenominator, 0);
    EXPECT_GT(info.ExposureNumerator, 0);
}

// Exit with a full-size camera live and several image windows open: the close stops the source and
// frees every frame without the event loop running again. The time it took goes to the test's
// record (a speed goal is no test's business).
TEST_F(LiveSaveCommandsTest, ExitWithALiveCameraAndImageWindowsStopsTheSourceAndClosesEverything) {
    vcore_set_simulated_sensor_divisor(CameraBench::kBuiltSensors);
    CameraWindowController::SetStarterForTesting(
        [](HVCORE h, QObject* frame) { return vcore_start(h, frame, 2125, 0, 0, 0, 0); });
    ASSERT_NE(OpenCamera(), nullptr);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(RunAndWaitForStill(cmd::ID_CAPTURE_IMAGE));
    ASSERT_EQ(main().mdiArea()->subWindowList().size(), 4);
    const HVCORE capture = camera_->session().capture;
    ASSERT_NE(capture, nullptr);
    const std::uint64_t before = vcore_frame_count(capture);
    ASSERT_TRUE(WaitFor([&] { return vcore_frame_count(capture) >= before + 2; })) << "frames keep arriving";

    // The snapshots are unsaved: the close discards them instead of asking.
    main().setPromptSaveHook([] { return PromptSaveAnswer::No; });
    SaveModifiedPrompt::Install([](ImageDocument&) { return true; });
    const QSize frameSize(LiveFrameWidth(), LiveFrameHeight());
    QElapsedTimer timer;
    timer.start();
    main().close();
    const qint64 closeMs = timer.elapsed();
    RecordProperty("exit_ms", int(closeMs));
    std::printf("close with a live %dx%d camera and 3 image windows: %lld ms\n", frameSize.width(),
                frameSize.height(), static_cast<long long>(closeMs));
    EXPECT_TRUE(main().mdiArea()->subWindowList().empty());
    EXPECT_EQ(main().currentVideoFrame(), nullptr) << "the camera window is gone and its source stopped";
    SaveModifiedPrompt::Install(nullptr);
    vcore_set_simulated_sensor_divisor(CameraBench::kSmallSensors);
}

TEST_F(LiveSaveCommandsTest, QuickSaveAsksForTheNameWhenTheRenameStepIsOn) {
    AppProfile().WriteInt(QStringLiteral("QuickSave"), QStringLiteral("ShowRenameDlg"), 1);
    TheFileCommandDialogs().quickSaveRename = [this](QString* name, const QString&) {
        ++answers().renames;
        *name = QStringLiteral("slide 4");
        return true;
    };
    ASSERT_NE(OpenCamera(), nullptr);
    ASSERT_TRUE(RunAndWaitForStill(cmd::ID_FILE_QUICK_SAVE));
    EXPECT_EQ(answers().renames, 1);
    EXPECT_TRUE(QFileInfo::exists(Quick(QStringLiteral("slide 4.tif"))));
}

TEST_F(LiveSaveCommandsTest, SaveAsOfTheLiveWindowWritesWhereTheDialogSays) {
    CScopeView* live = OpenCamera();
    ASSERT_NE(live, nullptr);
    answers().saveAsPath = dir_.filePath(QStringLiteral("frame.png"));
    ASSERT_TRUE(RunAndWaitForStill(cmd::ID_FILE_SAVE_AS));
    EXPECT_EQ(answers().saveAsShown, 1);
    ASSERT_TRUE(answers().warnings.empty());
    const cv::Mat back = cv::imread(answers().saveAsPath.toStdString(), cv::IMREAD_UNCHANGED);
    EXPECT_EQ(back.cols, LiveGeometry().stillWidth) << "the still at the group's snap size";
    EXPECT_EQ(back.rows, LiveGeometry().stillHeight);
    ImageFileInfo info{};
    ASSERT_TRUE(Fotrix_Open(answers().saveAsPath.toStdString(), &info));
    EXPECT_EQ(InfoText(info.CameraModel), "Simulated Microscope Camera");
    EXPECT_TRUE(live->Document().Path().isEmpty());

    // FITS through the same road carries the frame's metadata as keywords.
    answers().saveAsPath = dir_.filePath(QStringLiteral("frame.fits"));
    ASSERT_TRUE(RunAndWaitForStill(cmd::ID_FILE_SAVE_AS));
    ASSERT_TRUE(answers().warnings.empty());
    fitsfile* f = nullptr;
    int status = 0;
    ASSERT_EQ(fits_open_diskfile(&f, answers().saveAsPath.toStdString().c_str(), READONLY, &status), 0);
    char model[FLEN_VALUE] = {};
    double exposure = 0;
    fits_read_key(f, TSTRING, "INSTRUME", model, nullptr, &status);
    fits_read_key(f, TDOUBLE, "EXPTIME", &exposure, nullptr, &status);
    fits_close_file(f, &status);
    EXPECT_EQ(status, 0);
    EXPECT_STREQ(model, "Simulated Microscope Camera");
    EXPECT_GT(exposure, 0);

    // Cancel writes nothing.
    answers().saveAsPath.clear();
    ASSERT_TRUE(RunAndWaitForStill(cmd::ID_FILE_SAVE_AS));
    EXPECT_EQ(answers().saveAsShown, 3);
    EXPECT_EQ(QDir(dir_.path()).entryList({QStringLiteral("*.png")}, QDir::Files).size(), 1);
}

// The astronomy camera's name is longer than the file record's 31-character model field; every
// format keeps it whole, as this program and outside readers see it.
TEST_F(LiveSaveCommandsTest, LongCameraModelNamesSurviveEveryFormat) {
    const std::string model = "Simulated Cooled Astronomy Camera";
    const std::vector<CameraDeviceInfo>& rows = Cameras().rows();
    const auto row = std::find_if(rows.begin(), rows.end(), [](const CameraDeviceInfo& r) {
        return r.id == QStringLiteral("sim:astronomy");
    });
    ASSERT_NE(row, rows.end());
    ASSERT_NE(OpenCamera(int(row - rows.begin())), nullptr);
    for (const char* name : {"long.tif", "long.png", "long.jpg", "long.fits"}) {
        answers().saveAsPath = dir_.filePath(QString::fromUtf8(name));
        Run(cmd::ID_FILE_SAVE_AS);
        ASSERT_TRUE(answers().warnings.empty()) << name << ": " << answers().warnings[0].toStdString();
        const std::string path = answers().saveAsPath.toStdString();
        if (QFileInfo(answers().saveAsPath).suffix() == QStringLiteral("fits")) {
            fitsfile* f = nullptr;
            int status = 0;
            ASSERT_EQ(fits_open_diskfile(&f, path.c_str(), READONLY, &status), 0);
            char instrument[FLEN_VALUE] = {};
            fits_read_key(f, TSTRING, "INSTRUME", instrument, nullptr, &status);
            fits_close_file(f, &status);
            EXPECT_EQ(status, 0);
            EXPECT_EQ(std::string(instrument), model);
            if (const std::string python = outside::PythonWith("astropy"); !python.empty()) {
                EXPECT_TRUE(outside::RunPython(python, dir_.path().toStdString(), R"(import sys
from astropy.io import fits
sys.exit(0 if fits.getheader(sys.argv[1])['INSTRUME'] == sys.argv[2] else 1)
)",
                                               "'" + path + "' '" + model + "'"))
                    << "astropy reads another INSTRUME";
            }
            continue;
        }
        ImageFileInfo info{};
        ASSERT_TRUE(Fotrix_Open(path, &info)) << name;
        EXPECT_EQ(InfoCameraModel(info), model) << name;
        if (HaveTool("exiftool")) {
            EXPECT_EQ(ShellOutput("exiftool -s -s -s -Model '" + path + "'"), model + "\n") << name;
        }
    }
}

TEST_F(LiveSaveCommandsTest, UnwritableQuickSaveFolderSaysSoAndWritesNothing) {
    QFile blocker(dir_.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    AppProfile().WriteString(QStringLiteral("QuickSave"), QStringLiteral("Path"),
                             dir_.filePath(QStringLiteral("blocker/quick")));
    ASSERT_NE(OpenCamera(), nullptr);
    ASSERT_TRUE(RunAndWaitForStill(cmd::ID_FILE_QUICK_SAVE));
    ASSERT_EQ(answers().warnings.size(), 1u);
    EXPECT_EQ(answers().warnings[0], lngx_string("ids_savefilefail3"));
    EXPECT_EQ(QFileInfo(dir_.filePath(QStringLiteral("blocker"))).size(), 0);
}

// Raw frames of the simulated camera through the live quick-save road: DNG in the microscope mode,
// FITS in the astronomy mode, the samples as the capture library holds them.
class RawLiveFramesTest : public LiveSaveCommandsTest, public ::testing::WithParamInterface<int> {};

TEST_P(RawLiveFramesTest, RawFramesReadBackAsTheCaptureLibraryHoldsThem) {
    const int pixelFormat = GetParam(); // 0 RAW8, 2 RAW16 at 12 bits
    AppProfile().WriteInt(QStringLiteral("QuickSave"), QStringLiteral("ShowRenameDlg"), 1);
    CScopeView* live = OpenCamera();
    ASSERT_NE(live, nullptr);
    HVCORE h = camera_->session().capture;
    ASSERT_EQ(vcore_get_interface(h)->PutOption(CameraOption::PixelFormatId, pixelFormat), 0);
    const std::uint64_t before = vcore_frame_count(h);
    ASSERT_TRUE(WaitFor([&] { return vcore_frame_count(h) >= before + 2; }));
    vcore_set_state(h, 1); // paused: every grab sees the same frame
    // A frame the camera was making when the pause came may still arrive: wait until none does.
    for (auto count = vcore_frame_count(h), tries = decltype(count)(0); tries < 20; ++tries) {
        QThread::msleep(150);
        Pump();
        const auto now = vcore_frame_count(h);
        if (now == count)
            break;
        count = now;
    }

    // What the capture library hands out: header, then the samples.
    const int w = LiveFrameWidth(), hgt = LiveFrameHeight();
    std::vector<std::uint8_t> block(40 + std::size_t(w) * hgt * 2 + 4096);
    ASSERT_TRUE(vcore_grabber(h, block.data(), nullptr, block.size() - 40, kCaptureRAW, 0, 0, 0, 0, 0));
    BITMAPINFOHEADER header{};
    std::memcpy(&header, block.data(), sizeof header);
    ASSERT_TRUE(dib_is_bayer_fourcc(header.biCompression));
    const std::size_t stride = dib_stride(header);
    const std::size_t rowBytes = std::size_t(header.biWidth) * (header.biBitCount > 8 ? 2 : 1);

    for (const bool astro : {false, true}) {
        SCOPED_TRACE(astro);
        MutableAppIdentity().astronomyMode = astro;
        LiveFrameSource source;
        source.captureFormat = kCaptureRAW;
        source.grab = [&](bool still, int format, FrameMetadata* m) {
            return GrabFrame(h, still, format, m, camera_->stills().SourceInfo());
        };
        LiveQuickSaveRequest request;
        request.rename = [&](QString*) {
            ++answers().renames;
            return true;
        };
        const LiveSaveOutcome out =
            QuickSaveLiveFrame(MakeSaveEnvironment(live->Document()), source, request, astro);
        ASSERT_TRUE(out.written);
        EXPECT_EQ(answers().renames, 0);
        EXPECT_TRUE(out.path.endsWith(astro ? QStringLiteral(".fit") : QStringLiteral(".dng")))
            << out.path.toStdString();
        if (!astro) {
            ImageFileInfo info{};
            const PackedDib back = Fotrix_Open(out.path.toStdString(), &info);
            ASSERT_TRUE(back);
            EXPECT_EQ(back.bitCount(), header.biBitCount);
            EXPECT_EQ(back.header()->biCompression, header.biCompression);
            for (int y = 0; y < hgt; ++y)
                ASSERT_EQ(std::memcmp(back.row(y), block.data() + 40 + std::size_t(y) * stride, rowBytes), 0)
                    << y;
            EXPECT_EQ(InfoText(info.CameraModel), "Simulated Microscope Camera");
            continue;
        }
        fitsfile* f = nullptr;
        int status = 0;
        ASSERT_EQ(fits_open_diskfile(&f, out.path.toStdString().c_str(), READONLY, &status), 0);
        char model[FLEN_VALUE] = {};
        fits_read_key(f, TSTRING, "INSTRUME", model, nullptr, &status);
        EXPECT_STREQ(model, "Simulated Microscope Camera");
        // FITS row 1 is the frame's top row, which is the capture library's last row in memory.
        std::vector<std::uint16_t> top(std::size_t(header.biWidth));
        long first[2] = {1, 1};
        fits_read_pix(f, TUSHORT, first, header.biWidth, nullptr, top.data(), nullptr, &status);
        fits_close_file(f, &status);
        ASSERT_EQ(status, 0);
        const std::uint8_t* lastRow = block.data() + 40 + std::size_t(hgt - 1) * stride;
        // Deep samples are widened to the full range by repeating their top bits (full white stays
        // full white).
        const bool widened = header.biBitCount > 8 && header.biBitCount < 16;
        for (int x = 0; x < header.biWidth; ++x) {
            const unsigned sample =
                header.biBitCount > 8 ? reinterpret_cast<const std::uint16_t*>(lastRow)[x] : lastRow[x];
            ASSERT_EQ(top[std::size_t(x)],
                      widened ? WidenSampleBits(std::uint16_t(sample), header.biBitCount) : sample)
                << x;
        }
        if (HaveTool("fitsverify")) {
            EXPECT_EQ(
                std::system(("fitsverify -q -e '" + out.path.toStdString() + "' >/dev/null 2>&1").c_str()),
                0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(PixelFormats, RawLiveFramesTest, ::testing::Values(0, 2));

} // namespace

// A network camera takes its own stills: Ctrl+Q asks for one, and the still that arrives on the
// camera's thread is written by the same quick-save road as every other image.
TEST_F(LiveSaveCommandsTest, QuickSaveOfANetworkCameraWritesTheArrivingStill) {
    EnumerateCameras();
    const auto& rows = Cameras().rows();
    const auto row = std::find_if(rows.begin(), rows.end(), [](const CameraDeviceInfo& r) {
        return r.id == QStringLiteral("sim:network");
    });
    ASSERT_NE(row, rows.end());
    camera_ = testsupport::OpenLiveCamera(main(), int(row - rows.begin()));
    ASSERT_NE(camera_, nullptr);
    ASSERT_TRUE(camera_->stills().UsesCameraStill());

    Run(cmd::ID_FILE_QUICK_SAVE);
    ASSERT_TRUE(WaitFor([&] { return !camera_->session().stillPending; }));
    Pump();
    ASSERT_TRUE(answers().warnings.empty()) << answers().warnings[0].toStdString();
    const QStringList files = QDir(Quick(QString())).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    ImageFileInfo info{};
    const PackedDib still = Fotrix_Open(Quick(files[0]).toStdString(), &info);
    ASSERT_TRUE(still);
    EXPECT_EQ(still.header()->biBitCount, 24);
    EXPECT_GT(still.width(), 0);
    EXPECT_EQ(main().mdiArea()->subWindowList().size(), 1) << "a quick-saved still opens no window";
}

// F7 on a live window: the frame is quick-saved (here the camera's still) and the saved file opens
// in the external program, its path one argument.
TEST_F(LiveSaveCommandsTest, ExternalApplicationQuickSavesTheLiveFrameAndOpensIt) {
    ASSERT_NE(OpenCamera(), nullptr);
    const auto enabled = [this] {
        main().RefreshCommandStates();
        return main().action(cmd::ID_EXTERNAL_APPLICATION)->isEnabled();
    };
    EXPECT_FALSE(enabled()) << "no program set";
    const QString out = dir_.filePath(QStringLiteral("args.txt"));
    const QString stub = dir_.filePath(QStringLiteral("stub.sh"));
    ASSERT_TRUE(testsupport::WriteArgumentRecorder(stub, out));
    MutableAppSettings().externalProgram = stub;
    ASSERT_TRUE(enabled());

    ASSERT_TRUE(RunAndWaitForStill(cmd::ID_EXTERNAL_APPLICATION));
    ASSERT_TRUE(answers().warnings.empty()) << answers().warnings[0].toStdString();
    const QStringList files = QDir(Quick(QString())).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1) << "quick-saved before the program ran";
    const QStringList lines = testsupport::RecordedArguments(out);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("1"));
    EXPECT_EQ(lines[1], Quick(files[0]));
}

// A measurement drawn on a live window marks its camera title, which stays.
TEST_F(LiveSaveCommandsTest, ALiveWindowsTitleKeepsTheCameraNameWithTheModifiedSign) {
    CScopeView* live = OpenCamera();
    ASSERT_NE(live, nullptr);
    const QString title = live->Frame()->windowTitle();
    ASSERT_TRUE(title.startsWith(lngx_string("ids_video") + QStringLiteral(" ["))) << title.toStdString();
    CLayer* layer = live->Document().Layers().AddLayer(nullptr);
    layer->AddShape(std::make_unique<Point>(POINT{5, 6}));
    Pump();
    EXPECT_EQ(live->Frame()->windowTitle(), title + QLatin1Char('*'));
}

// Merge to Image (F2) on a live window grabs the current frame and opens it with the objects drawn.
TEST_F(LiveSaveCommandsTest, MergeToImageOnALiveWindowTakesTheCurrentFrame) {
    CScopeView* live = OpenCamera();
    ASSERT_NE(live, nullptr);
    CLayer* layer = live->Document().Layers().AddLayer(nullptr);
    auto point = std::make_unique<Point>(POINT{5, 6});
    point->pen = LOGPEN{0, {1, 0}, 0x00FF00};
    layer->AddShape(std::move(point));
    auto* module = dynamic_cast<LayerCommandsModule*>(ActiveModuleHost()->Find<RenderMeasurementImage>());
    ASSERT_NE(module, nullptr);
    module->runExportOptionsDialog = [](CExportOptionsDlg&) { return true; };
    const std::size_t before = main().mdiArea()->subWindowList().size();
    main().RefreshCommandStates();
    ASSERT_TRUE(main().action(cmd::ID_LAYER_MERGE_TO_IMAGE)->isEnabled());
    Run(cmd::ID_LAYER_MERGE_TO_IMAGE);
    const auto windows = main().mdiArea()->subWindowList();
    ASSERT_EQ(windows.size(), before + 1) << "a new image window";
    auto* merged = qobject_cast<CScopeFrame*>(windows.back());
    ASSERT_NE(merged, nullptr);
    const PackedDib* picture = merged->View()->Document().Image();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width(), LiveFrameWidth());
    EXPECT_EQ(picture->height(), LiveFrameHeight());
    EXPECT_EQ(picture->bitCount(), 24);
    EXPECT_EQ(merged->View()->Kind(), FrameKind::Image);
}

// Merge to Image on a live window with a selection marked: the cut-out carries the objects at their
// places on it, not at their places on the whole frame.
TEST_F(LiveSaveCommandsTest, MergeToImageOfALiveSelectionKeepsTheObjectsOnTheCutOut) {
    CScopeView* live = OpenCamera();
    ASSERT_NE(live, nullptr);
    const QRect part(40, 30, 64, 48);
    live->SetSelection(QRectF(part));
    ASSERT_FALSE(live->Selection().isEmpty());
    CLayer* layer = live->Document().Layers().AddLayer(nullptr);
    const QPoint onFrame = part.topLeft() + QPoint(20, 16);
    auto point = std::make_unique<Point>(POINT{onFrame.x(), onFrame.y()});
    point->pen = LOGPEN{0, {1, 0}, 0x00FF00};
    point->size = 4;
    layer->AddShape(std::move(point));
    auto* module = dynamic_cast<LayerCommandsModule*>(ActiveModuleHost()->Find<RenderMeasurementImage>());
    ASSERT_NE(module, nullptr);
    module->runExportOptionsDialog = [](CExportOptionsDlg&) { return true; };
    const std::size_t before = main().mdiArea()->subWindowList().size();
    main().RefreshCommandStates();
    Run(cmd::ID_LAYER_MERGE_TO_IMAGE);
    const auto windows = main().mdiArea()->subWindowList();
    ASSERT_EQ(windows.size(), before + 1);
    auto* merged = qobject_cast<CScopeFrame*>(windows.back());
    ASSERT_NE(merged, nullptr);
    const PackedDib* picture = merged->View()->Document().Image();
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(QSize(picture->width(), picture->height()), part.size());
    const auto isGreen = [picture](QPoint p) {
        const std::uint8_t* bgr = picture->topRow(p.y()) + 3 * p.x();
        return bgr[0] == 0 && bgr[1] == 0xFF && bgr[2] == 0;
    };
    const QPoint onCutOut = onFrame - part.topLeft();
    // The cross's centre and its arms, on the cut-out.
    for (const QPoint& p : {onCutOut, onCutOut + QPoint(2, 0), onCutOut + QPoint(0, 2)})
        EXPECT_TRUE(isGreen(p)) << p.x() << "," << p.y();
    // Where the whole frame's place would have put it: nothing drawn there.
    EXPECT_FALSE(isGreen(onFrame));
}

// Crop on a live window needs no selection: it takes the frame into a new image window, as Capture
// Image does, and the live window runs on.
TEST_F(LiveSaveCommandsTest, CropOnALiveWindowTakesTheFrameIntoANewImageWindow) {
    CScopeView* live = OpenCamera();
    ASSERT_NE(live, nullptr);
    main().RefreshCommandStates();
    ASSERT_TRUE(main().action(cmd::ID_IMAGE_CROP)->isEnabled());
    const auto before = main().mdiArea()->subWindowList().size();
    ASSERT_TRUE(RunAndWaitForStill(cmd::ID_IMAGE_CROP));
    ASSERT_TRUE(WaitFor([&] { return main().mdiArea()->subWindowList().size() == before + 1; }));
    auto* snapshot = qobject_cast<CScopeFrame*>(main().mdiArea()->subWindowList().back());
    ASSERT_NE(snapshot, nullptr);
    EXPECT_EQ(snapshot->Kind(), FrameKind::Image);
    ASSERT_NE(snapshot->View()->Document().Image(), nullptr);
    EXPECT_GT(snapshot->View()->Document().Image()->width(), 0);
    EXPECT_TRUE(IsLiveKind(live->Kind())) << "the live window stays live";
}

// A live window's status panes: its frame size, the current magnification and the ruler unit.
TEST_F(LiveSaveCommandsTest, ALiveWindowFillsItsStatusPanes) {
    Magnifications().Clear();
    ASSERT_NE(OpenCamera(), nullptr);
    Pump();
    CMFCStatusBarMoreClick* bar = main().statusBarEx();
    const auto pane = [bar](unsigned id) { return bar->PaneText(bar->PaneIndex(id)); };
    EXPECT_EQ(
        pane(status_pane::LiveSize),
        QStringLiteral("%1 %2 %3").arg(LiveFrameWidth()).arg(lngx_string("ids_mul")).arg(LiveFrameHeight()));
    EXPECT_EQ(pane(cmd::ID_PANE_MAGNIFICATION), lngx_string("ids_pixel") + QStringLiteral(": 0"));
    EXPECT_FALSE(pane(cmd::ID_PANE_UNIT).isEmpty());
}
