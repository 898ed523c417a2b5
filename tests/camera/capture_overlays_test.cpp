/*
 * Checks what a snapshot takes along from the live view: measurement objects, attached as layers
 * or burnt into the pixels, and grid lines burnt in by setting. Settings go into the shared
 * profile, objects or lines onto the live view, and then the grabbed frame's document or pixels
 * are compared. Grid drawing is also tested on bare bitmaps without a window. Further tests cover
 * how layers and zoom react to calibration and size messages, snapshots of a playing video file,
 * and metadata fields. Because the settings are shared, TearDown removes them for the next test.
 */
#include "camera/camera_list.h"
#include "camera/capture_library.h"
#include "camera/ui/camera_commands.h"
#include "camera/ui/camera_module.h"
#include "camera/ui/camera_pane.h"
#include "camera/ui/camera_window.h"
#include "camera/ui/camera_window_stills.h"
#include "document/live_geometry.h"
#include "files/metadata_fields.h"
#include "mainframe/main_host.h"
#include "mainframe/ui/mainframe.h"
#include "measure/model/layer_set.h"
#include "measure/model/ui/layer_commands_module.h"
#include "measure/objects/rect_shape.h"
#include "platform/app_settings.h"
#include "platform/command_ids.h"
#include "platform/main_messages.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "sdk/camera/sim_camera.h"
#include "support/app_bench.h"
#include "support/camera_bench.h"
#include "support/live_camera_fixture.h"
#include "support/shown_frames.h"
#include "support/test_support.h"
#include "view/grid_lines.h"
#include "view/ui/playback_frame.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"
#include "view/ui/view_measurements.h"
#include "view/ui/view_module.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include <opencv2/videoio.hpp>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using testsupport::WaitFor;

const QString kSettings = QStringLiteral("Settings");

// Fills whole rows byte by byte, padding included. In a 48-bit picture both bytes of a sample get
// the value, so grey 90 (0x5A) becomes the sample 0x5A5A.
PackedDib Flat(int w, int h, std::uint8_t grey, int bits = 24) {
    PackedDib dib = PackedDib::Create(w, h, bits);
    for (int y = 0; y < h; ++y)
        std::memset(dib.row(y), grey, dib.stride());
    return dib;
}

// Blue, green, red of the pixel at (x, y) from the top.
std::array<int, 3> Bgr(const PackedDib& dib, int x, int y) {
    // The offset is the column times the bytes per pixel. Reading single bytes as channels suits
    // 24-bit pictures; a 48-bit one has two bytes per sample and is read separately in these
    // tests.
    const std::uint8_t* p = dib.topRow(y) + std::size_t(x) * std::size_t(dib.bitCount() / 8);
    return {p[0], p[1], p[2]};
}

class CaptureOverlaysTest : public LiveCameraFixture {
protected:
    void SetUp() override {
        LiveCameraFixture::SetUp();
        // The pane state is shared between tests, so it starts from its defaults.
        CameraPane() = CameraPaneState{};
        CameraWindowController::SetStarterForTesting([](HVCORE h, QObject* frame) {
            vcore_set_esize(h, 2, 0);
            return vcore_start(h, frame, 2125, 0, 0, 0, 0);
        });
    }
    // Puts shared state back: profile keys, the grid mode and the current magnification. Image
    // windows are deleted before the base class closes the rest; subWindowList returns its own
    // copy of the list, so deleting inside the loop does not disturb it. The last call delivers
    // messages still queued, which would otherwise reach the next test.
    void TearDown() override {
        for (const char* key : {"CaptureWithMeasurement", "CaptureWithGrid"})
            AppProfile().RemoveKey(kSettings, QString::fromLatin1(key));
        AppProfile().RemoveSection(QStringLiteral("ExportOptions"));
        AppProfile().WriteInt(QStringLiteral("Ruler"), QStringLiteral("Grid"), 0);
        // Snapshots with measurements would ask to be saved: they go without asking.
        for (QMdiSubWindow* w : main->mdiArea()->subWindowList())
            if (auto* f = qobject_cast<CScopeFrame*>(w); f && f->Kind() == FrameKind::Image)
                delete w;
        LiveCameraFixture::TearDown();
        Magnifications().SetCurrentIndex(-1);
        QCoreApplication::sendPostedEvents();
    }

    // Hides the base version to add a short wait: the predicate is never true, so WaitFor runs its
    // full time and lets messages through. A late size message would empty the layers and with
    // them the objects a test had just placed.
    CameraWindowController* OpenMicroscope() {
        CameraWindowController* c = LiveCameraFixture::OpenMicroscope();
        // Let the size message of the start pass before the test places its objects.
        if (c)
            WaitFor([] { return false; }, 60);
        return c;
    }

    // Uses the first layer, or adds one if the set is empty, so repeated calls collect their
    // objects in a single layer. The rectangle is given as left, top, right, bottom in image
    // pixels.
    static void AddRectangle(CScopeView& view, RECT r) {
        LayerSet& set = view.Document().Layers();
        CLayer* layer = set.layers().empty() ? set.AddLayer(nullptr) : set.layers().front().get();
        layer->AddShape(std::make_unique<Rect>(kRectRectangle, r));
    }
};

TEST_F(CaptureOverlaysTest, AttachedMeasurementsTravelWithTheSnapshot) {
    CameraWindowController* c = OpenMicroscope();
    ASSERT_NE(c, nullptr);
    CScopeView* live = testsupport::FrameOf(c->subWindow())->View();

    // No object: the snapshot window gets no layers.
    QMdiSubWindow* empty = testsupport::FrameOf(c->stills().SnapFromStream(false));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(MeasurementObjectCount(qobject_cast<CScopeFrame*>(empty)->View()->Document()), 0);

    AddRectangle(*live, {10, 10, 60, 40});
    AddRectangle(*live, {5, 30, 25, 45});
    // Taken from the live document before the snapshot. Comparing the serialised bytes afterwards
    // shows that the objects arrived unchanged, not merely in the right number.
    const std::unique_ptr<QByteArray> expected = SerializeMeasurementsForCapture(live->Document());
    ASSERT_NE(expected, nullptr);
    QMdiSubWindow* snap = testsupport::FrameOf(c->stills().SnapFromStream(false));
    ASSERT_NE(snap, nullptr);
    CScopeView* view = qobject_cast<CScopeFrame*>(snap)->View();
    EXPECT_EQ(MeasurementObjectCount(view->Document()), 2);
    const std::unique_ptr<QByteArray> carried = SerializeMeasurementsForCapture(view->Document());
    ASSERT_NE(carried, nullptr);
    EXPECT_EQ(*carried, *expected);

    // A still never carries the objects.
    PackedDib still = Flat(LiveFrameWidth(), LiveFrameHeight(), 90);
    // The second argument marks a still. A null result means that nothing is to be attached,
    // although the live view holds two rectangles at this point.
    EXPECT_EQ(c->stills().ApplyCaptureOverlays(still, true), nullptr);
}

TEST_F(CaptureOverlaysTest, BurntInMeasurementsChangeThePixelsOnTheirOutline) {
    // 0 burns the objects into the pixels. In the test above, where the key is absent, they are
    // attached.
    AppProfile().WriteInt(kSettings, QStringLiteral("CaptureWithMeasurement"), 0);
    AppProfile().WriteInt(QStringLiteral("ExportOptions"), QStringLiteral("ShowDlg"), 0);
    app.Start<LayerCommandsModule>(); // the measurement renderer
    CameraWindowController* c = OpenMicroscope();
    ASSERT_NE(c, nullptr);
    CScopeView* live = testsupport::FrameOf(c->subWindow())->View();
    const int w = LiveFrameWidth(), h = LiveFrameHeight();
    // The rectangle reaches to (60, 40). The frame has to be clearly larger, or the "far away"
    // sample near the corner could fall on the outline.
    ASSERT_GT(w, 80);
    ASSERT_GT(h, 60);

    PackedDib untouched = Flat(w, h, 90);
    EXPECT_EQ(c->stills().ApplyCaptureOverlays(untouched, false), nullptr);
    EXPECT_EQ(Bgr(untouched, 10, 25), (std::array<int, 3>{90, 90, 90})) << "no object: nothing burnt";

    AddRectangle(*live, {10, 10, 60, 40});
    PackedDib image = Flat(w, h, 90);
    EXPECT_EQ(c->stills().ApplyCaptureOverlays(image, false), nullptr) << "burnt in, not attached";
    ASSERT_EQ(image.width(), w);
    // Column 10 is the left edge, and row 25 lies halfway between the top at 10 and the bottom at
    // 40, away from the corners.
    EXPECT_NE(Bgr(image, 10, 25), (std::array<int, 3>{90, 90, 90})) << "left edge";
    bool bottomEdge = false;
    // Accepts a burnt pixel in any of rows 38 to 41, as the exact row of the bottom edge at 40
    // depends on how the outline is drawn. Column 35 is the middle between 10 and 60.
    for (int y = 38; y <= 41; ++y)
        bottomEdge = bottomEdge || Bgr(image, 35, y) != std::array<int, 3>{90, 90, 90};
    EXPECT_TRUE(bottomEdge);
    EXPECT_EQ(Bgr(image, 35, 25), (std::array<int, 3>{90, 90, 90})) << "inside the outline";
    EXPECT_EQ(Bgr(image, w - 3, h - 3), (std::array<int, 3>{90, 90, 90})) << "far away";

    // Deep colour cannot take the overlay.
    PackedDib deep = Flat(w, h, 90, 48);
    c->stills().ApplyCaptureOverlays(deep, false);
    EXPECT_EQ(deep.bitCount(), 48);
    // Six bytes make a pixel at 48 bits, so this byte belongs to column 10 on the left edge, where
    // a 24-bit picture was changed.
    EXPECT_EQ(deep.topRow(25)[10 * 6], 90);

    // The snapshot window shows the burnt frame and holds no objects of its own.
    QMdiSubWindow* snap = testsupport::FrameOf(c->stills().SnapFromStream(false));
    ASSERT_NE(snap, nullptr);
    EXPECT_EQ(MeasurementObjectCount(qobject_cast<CScopeFrame*>(snap)->View()->Document()), 0);
}

TEST_F(CaptureOverlaysTest, GridLinesAreBurntIntoTheSnapshot) {
    AppProfile().WriteInt(QStringLiteral("Ruler"), QStringLiteral("Grid"), 2);
    AppProfile().WriteInt(kSettings, QStringLiteral("CaptureWithGrid"), 1);
    CameraWindowController* c = OpenMicroscope();
    ASSERT_NE(c, nullptr);
    CScopeView* live = testsupport::FrameOf(c->subWindow())->View();
    // The grid mode was written to the profile before the window opened. This makes sure the view
    // took it over before lines are placed.
    ASSERT_EQ(live->GridMarkers().GridMode(), 2);
    // One vertical line at column 20 and, without the flag, a horizontal one at row 15.
    live->GridMarkers().SetGridLines({{GridLineFlags::Vertical, 20, 0}, {0, 15, 0}});

    QMdiSubWindow* snap = testsupport::FrameOf(c->stills().SnapFromStream(false));
    ASSERT_NE(snap, nullptr);
    const PackedDib* image = qobject_cast<CScopeFrame*>(snap)->View()->Document().Image();
    ASSERT_NE(image, nullptr);
    const std::uint32_t colour = Settings().gridColor;
    // The setting holds red in the lowest byte and blue in the third, so the channels are taken
    // from the top down to match the blue, green, red order of Bgr.
    const std::array<int, 3> grid{int((colour >> 16) & 0xFF), int((colour >> 8) & 0xFF), int(colour & 0xFF)};
    // ASSERT ends the test at the first wrong pixel instead of reporting a whole column of them.
    for (int y = 0; y < image->height(); ++y)
        ASSERT_EQ(Bgr(*image, 20, y), grid) << "column 20, row " << y;
    for (int x = 0; x < image->width(); ++x)
        ASSERT_EQ(Bgr(*image, x, 15), grid) << "row 15, column " << x;

    // Without the setting nothing is burnt.
    AppProfile().WriteInt(kSettings, QStringLiteral("CaptureWithGrid"), 0);
    PackedDib plain = Flat(LiveFrameWidth(), LiveFrameHeight(), 90);
    c->stills().ApplyCaptureOverlays(plain, false);
    EXPECT_EQ(Bgr(plain, 20, 30), (std::array<int, 3>{90, 90, 90}));
}

TEST(GridBurn, DividedMetricAndAutomaticGrids) {
    const std::array<int, 3> red{0, 0, 255}, grey{90, 90, 90};
    {
        PackedDib dib = Flat(45, 25, 90);
        GridBurner burner(dib, 0x0000FF);
        // A pitch of 10 on 45 x 25 pixels puts lines on columns 10, 20, 30 and 40 and on rows 10
        // and 20. The colour 0x0000FF is pure red, as the lowest byte is red.
        BurnGridLines(burner, {{GridLineFlags::Divided, 10, 0}}, 0, false);
        for (int x : {10, 20, 30, 40})
            EXPECT_EQ(Bgr(dib, x, 3), red) << x;
        EXPECT_EQ(Bgr(dib, 0, 3), grey) << "the edge is no line";
        EXPECT_EQ(Bgr(dib, 15, 3), grey);
        EXPECT_EQ(Bgr(dib, 3, 20), red);
    }
    {
        // 10 um at 1e6 pixels per metre: every 10 pixels; in astronomy mode the position field (0)
        // is used and nothing is drawn.
        const GridLine metric{GridLineFlags::Divided | GridLineFlags::Metric, 0, 10e-6};
        PackedDib dib = Flat(45, 25, 90);
        GridBurner burner(dib, 0x0000FF);
        BurnGridLines(burner, {metric}, 1e6, false);
        EXPECT_EQ(Bgr(dib, 30, 3), red);
        PackedDib sky = Flat(45, 25, 90);
        GridBurner skyBurner(sky, 0x0000FF);
        BurnGridLines(skyBurner, {metric}, 1e6, true);
        EXPECT_EQ(Bgr(sky, 30, 3), grey);
        // With a scale of 0 a pitch in metres has no length in pixels, so the metric grid draws
        // nothing.
        PackedDib uncalibrated = Flat(45, 25, 90);
        GridBurner u(uncalibrated, 0x0000FF);
        BurnGridLines(u, {metric}, 0, false);
        EXPECT_EQ(Bgr(uncalibrated, 30, 3), grey);
    }
    {
        // An uncalibrated automatic grid: every 100 frame pixels.
        PackedDib dib = Flat(250, 120, 90);
        GridBurner burner(dib, 0x0000FF);
        LiveAutoGridBurn in;
        // The video and largest sizes equal the bitmap's, so a frame pixel is one bitmap pixel and
        // the lines fall on columns 100 and 200.
        in.videoWidth = in.largestWidth = 250;
        in.videoHeight = in.largestHeight = 120;
        BurnLiveAutoGrid(burner, in);
        EXPECT_EQ(Bgr(dib, 100, 5), red);
        EXPECT_EQ(Bgr(dib, 200, 5), red);
        EXPECT_EQ(Bgr(dib, 5, 100), red);
        EXPECT_EQ(Bgr(dib, 150, 50), grey);
    }
    {
        // 48-bit pictures take the colour in their own samples.
        PackedDib dib = Flat(30, 20, 0, 48);
        GridBurner burner(dib, 0x0000FF);
        BurnGridLines(burner, {{GridLineFlags::Vertical, 5, 0}}, 0, false);
        std::uint16_t samples[3];
        // Six bytes per pixel lead to column 5. Copying into an array avoids reading 16-bit
        // samples through a byte pointer. The red byte 255 widens to the full 65535, as 255 * 257.
        std::memcpy(samples, dib.topRow(7) + 5 * 6, sizeof samples);
        EXPECT_EQ(samples[0], 0);
        EXPECT_EQ(samples[2], 65535);
        PackedDib grey8 = Flat(30, 20, 0, 8);
        // Eight-bit pictures are refused through usable, which a caller can ask before drawing.
        EXPECT_FALSE(GridBurner(grey8, 0xFF).usable());
    }
}

TEST_F(CaptureOverlaysTest, LiveLayersFollowCalibrationAndSizeChanges) {
    CameraWindowController* c = OpenMicroscope();
    ASSERT_NE(c, nullptr);
    CScopeView* live = testsupport::FrameOf(c->subWindow())->View();
    EXPECT_EQ(live->Document().Layers().calibration(), 0);

    Magnifications()[3] = {QStringLiteral("10x"), 2e6};
    Magnifications().SetCurrentIndex(3);
    // The message is posted and not sent, so the new calibration appears only after the event loop
    // has run; hence the wait that follows.
    PostScopeMessage(main.get(), msg::MSG_MAGNIFICATION_CHANGED);
    ASSERT_TRUE(WaitFor([&] { return live->Document().Layers().calibration() > 0; }, 5000));
    const ResolutionPair pair = c->GetLiveResolution();
    EXPECT_DOUBLE_EQ(live->Document().Layers().calibration(), GetCalibrationScale(&pair));

    // A size change empties the layers and keeps them calibrated on the new size.
    AddRectangle(*live, {10, 10, 60, 40});
    ASSERT_EQ(MeasurementObjectCount(live->Document()), 1);
    // Sent and not posted, so the layers can be checked on the next line. Both sizes are 0, which
    // leaves the frame size as it is, and the scale computed from the earlier resolution pair
    // still applies at the end.
    SendScopeMessage(live, CameraMsg::LiveSizeChanged, 0, 0);
    EXPECT_EQ(MeasurementObjectCount(live->Document()), 0);
    const RECT r = live->Document().Layers().imageRect();
    EXPECT_EQ(r.right, LiveFrameWidth());
    EXPECT_EQ(r.bottom, LiveFrameHeight());
    EXPECT_DOUBLE_EQ(live->Document().Layers().calibration(), GetCalibrationScale(&pair));
}

TEST_F(CaptureOverlaysTest, TheLiveZoomIsRememberedUntilTheFrameSizeChanges) {
    CameraWindowController* c = OpenMicroscope();
    ASSERT_NE(c, nullptr);
    CScopeView* live = testsupport::FrameOf(c->subWindow())->View();
    // The arguments run in the opposite order to ZoomRatio: 1 and 2 here become {2, 1}.
    live->Zooming().SetLiveZoom(1, 2, false); // 2:1
    ASSERT_EQ(LiveGeometry().displayZoom, (ZoomRatio{2, 1}));
    SendScopeMessage(live, CameraMsg::LiveSizeChanged, 0, 0);
    EXPECT_EQ(LiveGeometry().displayZoom, (ZoomRatio{2, 1})) << "the remembered zoom comes back";

    int w = 0, h = 0;
    ASSERT_TRUE(vcore_video_size(c->session().capture, &w, &h));
    // A size in the message counts as a new frame size, even though it is the one the stream
    // already has. The zoom of 2:1 is dropped for the fitted one, which is then remembered in its
    // place.
    SendScopeMessage(live, CameraMsg::LiveSizeChanged, w, h);
    const ZoomRatio fit = ViewZoom::ComputeFitZoom(*live, LiveFrameWidth(), LiveFrameHeight(), false, false);
    EXPECT_EQ(LiveGeometry().displayZoom, ClampZoom(fit)) << "a new size fits the window";
    EXPECT_EQ(live->Zooming().RememberedLiveZoom(), ClampZoom(fit));
}

TEST_F(CaptureOverlaysTest, SnapshotHotKeyAndCaptureImageGrabTheVideoFileFrame) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString clip = dir.filePath(QStringLiteral("clip.avi"));
    // Every frame is the same picture (left red, right blue, a grey bar), so whichever frame is on
    // screen the decoded frame is known.
    cv::Mat picture(120, 160, CV_8UC3, cv::Scalar(0, 0, 200));
    picture(cv::Rect(80, 0, 80, 120)).setTo(cv::Scalar(200, 0, 0));
    picture(cv::Rect(0, 50, 160, 20)).setTo(cv::Scalar(128, 128, 128));
    {
        // The inner scope closes the writer, so the file is complete before it is read.
        cv::VideoWriter writer(clip.toStdString(), cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 20,
                               picture.size());
        ASSERT_TRUE(writer.isOpened());
        for (int k = 0; k < 10; ++k)
            writer.write(picture);
    }
    cv::Mat decoded;
    {
        // Motion JPEG is lossy, so the snapshot is compared with a frame decoded from the file and
        // not with the painted picture.
        cv::VideoCapture reader(clip.toStdString());
        ASSERT_TRUE(reader.read(decoded));
    }

    QMdiSubWindow* w = main->CreateChildFrame(ChildFrameClass::PlaybackFrame, kPlaybackFrameResource);
    auto* playback = qobject_cast<CPlaybackFrame*>(w);
    ASSERT_NE(playback, nullptr);
    // Makes the playback window the current video window, which is how the controller is found
    // below and how the hot key and command get their source.
    main->setCurrentVideoFrame(w);
    playback->OnOpenFileOrUrl(clip, false);
    ASSERT_TRUE(WaitFor(
        [&] { return playback->CaptureHandle() && vcore_frame_count(playback->CaptureHandle()) >= 1; }));
    CameraWindowController* c = CameraWindowController::Current();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->session().sourceKind, 4);
    EXPECT_TRUE(c->stills().CanGrabFrame());

    // Counts the windows besides the playback window. Each way of grabbing has to add exactly one.
    const auto snapshots = [&] { return main->mdiArea()->subWindowList().size() - 1; };
    main->OnHotKey(0); // the snapshot hot key
    ASSERT_EQ(snapshots(), 1);
    RunCommand(cmd::ID_CAPTURE_IMAGE);
    ASSERT_EQ(snapshots(), 2);

    // Qt lists the subwindows in order of creation by default, so the last one is the snapshot
    // made by the command.
    const PackedDib* image =
        qobject_cast<CScopeFrame*>(main->mdiArea()->subWindowList().back())->View()->Document().Image();
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->width(), decoded.cols);
    ASSERT_EQ(image->height(), decoded.rows);
    double difference = 0;
    for (int y = 0; y < decoded.rows; ++y)
        for (int x = 0; x < decoded.cols; ++x) {
            const cv::Vec3b expected = decoded.at<cv::Vec3b>(y, x); // blue, green, red
            const std::array<int, 3> got = Bgr(*image, x, y);
            for (int k = 0; k < 3; ++k)
                difference += std::abs(got[std::size_t(k)] - expected[k]);
        }
    // The mean difference per channel. 160 x 120 pixels with three channels are 57600 samples, so
    // the sum has to stay below 115200, which leaves room for small differences between two
    // decoding paths.
    EXPECT_LT(difference / (decoded.total() * 3), 2.0) << "the snapshot is the decoded frame";

    // The playback window keeps its own file when the controller goes away with it.
    HVCORE handle = playback->CaptureHandle();
    EXPECT_EQ(c->session().capture, handle);
}

TEST(CaptureMetadata, SerialNumberObjectAndImageType) {
    // The field list is shared, so it is initialised here and again at the end, which keeps the
    // fields enabled below from leaking into other tests.
    TheMetadataFieldList().Initialize(false);
    for (const char* key : {"sn", "object", "imagetype"})
        if (MetadataField& f = TheMetadataFieldList().FindField(key); f.key)
            f.enabled = true;
    ASSERT_TRUE(TheMetadataFieldList().IsEnabled("sn"));
    SimulatedCamera camera(SimulatedCamera::MicroscopeModel(), SimSceneKind::MicroscopeSlide);
    FrameSourceInfo source;
    source.sourceKind = 1;
    source.camera = &camera;
    FrameMetadata m{};
    FillFrameMetadata(&m, nullptr, false, source);
    EXPECT_GT(std::strlen(m.SerialNumber), 3u);
    // The serial number is read a second time straight from the camera, so the test needs no fixed
    // number.
    char again[32] = {};
    camera.GetSerialNumber(again);
    EXPECT_STREQ(m.SerialNumber, again);
    EXPECT_EQ(m.Object[0], 0) << "the target belongs to the astronomy mode";

    source.astronomy = true;
    source.targetName = QStringLiteral("M31 \u00e9");
    source.imageType = QStringLiteral("Light");
    FrameMetadata sky{};
    FillFrameMetadata(&sky, nullptr, false, source);
    // The accented letter arrives as the two bytes C3 A9, so the text is written as UTF-8.
    EXPECT_STREQ(sky.Object, "M31 \xc3\xa9");
    EXPECT_STREQ(sky.ImageType, "Light");
    TheMetadataFieldList().Initialize(false);
}

} // namespace
