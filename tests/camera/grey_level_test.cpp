// The grey-level window: the mean grey level of an area of a still image (checked against OpenCV's
// own grey conversion), the texts it shows, and the live window's measurement on every frame.

#include "camera/grey_level_text.h"
#include "camera/ui/camera_window_stills.h"
#include "camera/ui/grey_level_dlg.h"
#include "document/image_document.h"
#include "document/image_window.h"
#include "image/packed_dib.h"
#include "mainframe/ui/mainframe.h"
#include "platform/command_ids.h"
#include "sdk/capture/grey_level.h"
#include "sdk/lngx/lngx.h"
#include "support/live_camera_fixture.h"
#include "support/shown_frames.h"
#include "support/test_support.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"
#include "view/ui/view_zoom.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using testsupport::WaitFor;

// The message carries the level in tenths, so 1234 is 123.4. Zero and negative numbers stand for
// no measurement, whereas GreyLevelText() takes the level itself and an empty optional for that.
TEST(GreyLevelText, OneDecimalOrNotAvailable) {
    EXPECT_EQ(GreyLevelTextOfMessage(1234), QStringLiteral("123.4"));
    EXPECT_EQ(GreyLevelTextOfMessage(5), QStringLiteral("0.5"));
    EXPECT_EQ(GreyLevelTextOfMessage(0), lngx_string("ids_na"));
    EXPECT_EQ(GreyLevelTextOfMessage(-3), lngx_string("ids_na"));
    EXPECT_EQ(GreyLevelText(123.44), QStringLiteral("123.4"));
    EXPECT_EQ(GreyLevelText(std::nullopt), lngx_string("ids_na"));
}

// A 24-bit picture of noise: the level of an area is the mean of OpenCV's grey of it.
TEST(MeanGreyLevel, ColourAreaMatchesOpenCvAndIsClampedToTheImage) {
    const int w = 37, h = 23;
    PackedDib image = PackedDib::Create(w, h, 24);
    cv::Mat bgr(h, w, CV_8UC3);
    cv::randu(bgr, 0, 256);
    // Copied row by row because the two layouts differ in padding as well as direction: 37 pixels
    // take 111 bytes, and a DIB row is filled up to 112.
    for (int y = 0; y < h; ++y) // the DIB's rows run bottom up
        std::memcpy(image.row(h - 1 - y), bgr.ptr(y), std::size_t(w) * 3);
    cv::Mat grey;
    cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY, 0);
    struct Case {
        QRect area;
        cv::Rect inside;
    };
    // The second rectangle of each case is the part inside the 37 by 23 picture: 20 by 12 pixels
    // starting at -10, -4 leave 10 by 8, and the area at 30, 20 leaves 7 by 3.
    const Case cases[] = {{QRect(5, 3, 10, 8), cv::Rect(5, 3, 10, 8)},
                          {QRect(-10, -4, 20, 12), cv::Rect(0, 0, 10, 8)},
                          {QRect(30, 20, 50, 50), cv::Rect(30, 20, 7, 3)}};
    for (const Case& c : cases) {
        const std::optional<double> level = MeanGreyLevel(image, c.area);
        ASSERT_TRUE(level.has_value());
        // OpenCV rounds the grey of each pixel to a whole number, so its mean can differ by up to
        // half a level from one taken without that rounding.
        EXPECT_NEAR(*level, cv::mean(grey(c.inside))[0], 0.6) << c.area.x();
    }
    EXPECT_FALSE(MeanGreyLevel(image, QRect(100, 100, 5, 5)).has_value()) << "nothing of it inside";
}

TEST(MeanGreyLevel, PaletteIndexesAreClampedAndDeepGreyIsRefused) {
    // Two colours in the table (biClrUsed 2): the pixels start after them, and index 200 reads as
    // the last entry.
    PackedDib indexed = PackedDib::Create(4, 2, 8);
    ASSERT_TRUE(indexed);
    BITMAPINFOHEADER* header = indexed.header();
    // A colour count of 0 means the full 256 entries in an 8-bit DIB. The picture is then rebuilt
    // with room for the header, two colours and two rows of 4 bytes, so that indexes past the
    // table can be tried.
    if (header->biClrUsed == 0 || header->biClrUsed > 2) {
        PackedDib two = PackedDib::Allocate(sizeof(BITMAPINFOHEADER) + 2 * sizeof(RGBQUAD) + 2 * 4);
        std::memcpy(two.data(), indexed.data(), sizeof(BITMAPINFOHEADER));
        // The count is set before the table and pixels are filled in, because the start of the
        // pixels depends on it.
        two.header()->biClrUsed = 2;
        indexed = std::move(two);
    }
    indexed.colorTable()[0] = RGBQUAD{10, 10, 10, 0};
    indexed.colorTable()[1] = RGBQUAD{200, 200, 200, 0};
    std::uint8_t* rows = indexed.bits();
    // The first four bytes are the bottom row. Its indexes 200 and 255 lie past the two-entry
    // table and both read as entry 1, so the mean is (10 + 3 * 200) / 4 = 152.5.
    const std::uint8_t pixels[8] = {0, 1, 200, 255, 0, 0, 0, 0};
    std::memcpy(rows, pixels, 8);
    // Bottom row (y 1 from the top): 10, 200, 200, 200.
    const std::optional<double> level = MeanGreyLevel(indexed, QRect(0, 1, 4, 1));
    ASSERT_TRUE(level.has_value());
    EXPECT_NEAR(*level, (10 + 3 * 200) / 4.0, 1e-6);

    EXPECT_FALSE(GreyLevelMeasurable(PackedDib::Create(8, 8, 16))) << "16-bit grey";
    EXPECT_TRUE(GreyLevelMeasurable(PackedDib::Create(8, 8, 48)));
    EXPECT_TRUE(GreyLevelMeasurable(PackedDib::Create(8, 8, 32)));
    EXPECT_FALSE(MeanGreyLevel(PackedDib::Create(8, 8, 16), QRect(0, 0, 8, 8)).has_value());
}

class GreyLevelWindowTest : public LiveCameraFixture {};

TEST_F(GreyLevelWindowTest, TheLiveWindowShowsEachFramesLevelAndTheCommandClosesIt) {
    CameraWindowController* c = OpenMicroscope();
    ASSERT_NE(c, nullptr);
    auto* frame = qobject_cast<CScopeFrame*>(main->mdiArea()->activeSubWindow());
    ASSERT_NE(frame, nullptr);
    main->RunCommand(cmd::ID_GRAY_CALIBRATION);
    // Of() finds the grey-level window belonging to an image window, and gives null once that has
    // been closed, as the end of this test relies on.
    CGreycalibrationDlg* dialog = CGreycalibrationDlg::Of(&frame->View()->AsImageWindow());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(frame->View()->HasOverlay()) << "the view outlines the measured area";
    // The window starts with the middle third of the frame. A QRect made from two points includes
    // both, hence the -1: a width of 640 would give x 213 to 426.
    EXPECT_EQ(dialog->area(), QRect(QPoint(LiveFrameWidth() / 3, LiveFrameHeight() / 3),
                                    QPoint(LiveFrameWidth() - LiveFrameWidth() / 3 - 1,
                                           LiveFrameHeight() - LiveFrameHeight() / 3 - 1)));
    // The level of a live picture arrives with a later frame, so the test waits for it instead of
    // reading it right after the command.
    ASSERT_TRUE(WaitFor([&] { return dialog->levelText() != lngx_string("ids_na"); }));
    bool number = false;
    const double shown = dialog->levelText().toDouble(&number);
    EXPECT_TRUE(number) << dialog->levelText().toStdString();
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, 256);

    // An area outside the frame measures nothing.
    dialog->MeasureRect(QRect(100000, 100000, 10, 10));
    ASSERT_TRUE(WaitFor([&] { return dialog->levelText() == lngx_string("ids_na"); }));

    // The QPointer turns null when the window is destroyed, so it can be examined after the second
    // command where the plain pointer would dangle.
    QPointer<CGreycalibrationDlg> open = dialog;
    main->RunCommand(cmd::ID_GRAY_CALIBRATION);
    // Deferred deletions normally wait for the event loop, which does not run here; sending them
    // now makes the check below see the destruction.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(open.isNull()) << "a second choice closes it";
    EXPECT_EQ(CGreycalibrationDlg::Of(&frame->View()->AsImageWindow()), nullptr);
    EXPECT_FALSE(frame->View()->HasOverlay()) << "and the outline goes with it";
}

TEST_F(GreyLevelWindowTest, ASnapshotIsMeasuredOnceFromItsImage) {
    CameraWindowController* c = OpenMicroscope();
    ASSERT_NE(c, nullptr);
    QMdiSubWindow* snap = testsupport::FrameOf(c->stills().SnapFromStream(false));
    ASSERT_NE(snap, nullptr);
    main->mdiArea()->setActiveSubWindow(snap);
    auto* frame = qobject_cast<CScopeFrame*>(snap);
    main->RunCommand(cmd::ID_GRAY_CALIBRATION);
    CGreycalibrationDlg* dialog = CGreycalibrationDlg::Of(&frame->View()->AsImageWindow());
    ASSERT_NE(dialog, nullptr);
    const PackedDib* image = frame->View()->Document().Image();
    ASSERT_NE(image, nullptr);
    // A still image is measured when the window opens, so the text must be right at once, without
    // waiting for a frame.
    EXPECT_EQ(dialog->levelText(), GreyLevelText(MeanGreyLevel(*image, dialog->area())));
    EXPECT_NE(dialog->levelText(), lngx_string("ids_na"));

    // A drag inside the outline moves the area, and the window measures the area it now covers.
    CScopeView* view = frame->View();
    // At 1:1 a mouse step of one pixel is one image pixel, which lets the drag below be compared
    // directly with the shift of the area.
    view->Zooming().SetZoom(1, 1);
    QCoreApplication::processEvents();
    const QRect before = dialog->area();
    // Turns an image point into a viewport point by adding where the image starts in the view and
    // taking off how far the view is scrolled.
    const QPoint inside = before.center() + view->GetImageRect().topLeft() - view->ScrollPosition();
    const auto send = [view](QEvent::Type type, QPoint client, Qt::MouseButtons buttons) {
        // A move event names no button as its cause; the one being held is passed in buttons,
        // which is empty for the release.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(client), QPointF(view->viewport()->mapToGlobal(client)), button,
                          buttons, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &event);
    };
    // The press falls at the centre of the area, away from the corners, so the drag shifts the
    // area without changing its size.
    send(QEvent::MouseButtonPress, inside, Qt::LeftButton);
    send(QEvent::MouseMove, inside - QPoint(30, 20), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, inside - QPoint(30, 20), Qt::NoButton);
    EXPECT_EQ(dialog->area(), before.translated(-30, -20));
    EXPECT_EQ(dialog->levelText(), GreyLevelText(MeanGreyLevel(*image, dialog->area())));
    dialog->close();
}

// Another image window becoming active closes the window and its outline; the program losing the
// input to another top-level window (a dialog, another program) leaves it open.
TEST_F(GreyLevelWindowTest, AnotherImageWindowBecomingActiveClosesIt) {
    CameraWindowController* c = OpenMicroscope();
    ASSERT_NE(c, nullptr);
    QMdiSubWindow* live = main->mdiArea()->activeSubWindow();
    QMdiSubWindow* snap = testsupport::FrameOf(c->stills().SnapFromStream(false));
    ASSERT_TRUE(live && snap);
    main->mdiArea()->setActiveSubWindow(snap);
    auto* frame = qobject_cast<CScopeFrame*>(snap);
    main->RunCommand(cmd::ID_GRAY_CALIBRATION);
    QPointer<CGreycalibrationDlg> dialog = CGreycalibrationDlg::Of(&frame->View()->AsImageWindow());
    ASSERT_FALSE(dialog.isNull());

    // A plain top-level widget takes the activation without touching the MDI area, whose active
    // subwindow must still be the snapshot afterwards.
    QWidget other;
    other.resize(200, 100);
    other.show();
    other.activateWindow();
    QApplication::processEvents();
    dialog->activateWindow();
    QApplication::processEvents();
    EXPECT_FALSE(dialog.isNull()) << "another top-level window took the input";
    EXPECT_EQ(main->mdiArea()->activeSubWindow(), snap);

    // This changes the active image window itself, and it alone must close the grey-level window;
    // the deletion is then carried out by the next line.
    main->mdiArea()->setActiveSubWindow(live);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    EXPECT_FALSE(frame->View()->HasOverlay());
}

} // namespace
