// The video overlay sheet: the marker page's fields per type, the records each page's Apply hands
// the capture library, and the main window's notice of the change.

#include "camera/overlay_records.h"
#include "camera/ui/camera_notice.h"
#include "camera/ui/video_capture_page.h"
#include "camera/ui/video_overlay_sheet.h"
#include "platform/message_ids.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/lngx/lngx.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Collects the messages the pages post to the main window.
class MessageLog final : public QObject {
public:
    // Holds the wParam of every overlay notice in order of arrival. The tests compare the whole
    // vector, so a missing, doubled or misordered notice fails. The marker page sends 1, the text
    // page 2 and the capture options page 3.
    std::vector<std::intptr_t> overlayChanges;

protected:
    // Swallows each ScopeMessageEvent, whichever message it carries, but records only the overlay
    // change, so another message from a page can't upset the comparisons.
    bool event(QEvent* e) override {
        if (e->type() == ScopeMessageEvent::EventType()) {
            // The comparison of event types just above is what permits this static cast.
            auto* m = static_cast<ScopeMessageEvent*>(e);
            if (m->message() == msg::MSG_OVERLAY_CHANGED)
                overlayChanges.push_back(m->wParam());
            return true;
        }
        // Whatever isn't a scope message still needs QObject's own handling, such as timers and
        // deferred deletion.
        return QObject::event(e);
    }
};

// The pages write to marker records that outlive a single test and post to one global message
// target. This fixture saves the records, puts its own log in as the target, and undoes both
// afterwards, so the tests don't depend on their order.
class VideoOverlaySheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Copies are taken before any page exists, because Apply overwrites the shared records in
        // place.
        geo = CurrentMarkerGeo();
        txt = CurrentMarkerTxt();
        SetCameraMessageTarget(&log);
    }
    void TearDown() override {
        // The log is a member and dies with the fixture, so the global target must let go of it
        // here or it would be left pointing at a destroyed object.
        SetCameraMessageTarget(nullptr);
        CurrentMarkerGeo() = geo;
        CurrentMarkerTxt() = txt;
    }
    // Controls carry their numeric id as object name, so 1077 is looked up as "1077". The result
    // is null when the page has no such child of type T, which the astronomy check below relies
    // on.
    template <class T> static T* Child(QWidget& page, int id) {
        return page.findChild<T*>(QString::number(id));
    }
    // The page itself is never shown, so isVisible would be false for all its children. isHidden
    // reports whether the field was hidden on its own account. The id must exist, since the
    // pointer is used unchecked.
    static bool Shown(QWidget& page, int id) { return !Child<QWidget>(page, id)->isHidden(); }

    MarkerGeoRecord geo;
    MarkerTxtRecord txt;
    MessageLog log;
};

TEST_F(VideoOverlaySheetTest, EachMarkerTypeShowsItsOwnFields) {
    CMarkerGeoPage page;
    struct Case {
        int type;
        std::vector<bool> sizes; // 1077, 1084, 1090, 1094
        bool offsets, rotation;
    };
    const Case cases[] = {{MarkerType::None, {false, false, false, false}, false, false},
                          {MarkerType::Cross, {true, true, false, false}, true, true},
                          {MarkerType::Rectangle, {true, true, false, false}, true, true},
                          {MarkerType::Circle, {true, false, false, false}, true, false},
                          {MarkerType::CrossRectangle, {true, true, true, true}, true, true},
                          {MarkerType::CrossCircle, {true, true, true, false}, true, true}};
    // One page goes through all the types in turn, so each step must also bring back or hide what
    // the type before it left. From Circle to CrossRectangle, for example, three more size fields
    // and the rotation have to appear.
    for (const Case& c : cases) {
        // The marker type doubles as the index in the combo box, so the list must stay in the
        // order of the MarkerType values.
        Child<QComboBox>(page, 1143)->setCurrentIndex(c.type);
        std::vector<bool> sizes;
        for (int id : {1077, 1084, 1090, 1094})
            sizes.push_back(Shown(page, id));
        EXPECT_EQ(sizes, c.sizes) << c.type;
        EXPECT_EQ(Shown(page, 1275), c.offsets) << c.type;
        EXPECT_EQ(Shown(page, 1279), c.offsets) << c.type;
        EXPECT_EQ(Shown(page, 1298), c.rotation) << c.type;
        EXPECT_EQ(Shown(page, 1321), c.rotation) << c.type;
        EXPECT_EQ(Child<QWidget>(page, 1071)->isEnabled(), c.type != MarkerType::None) << c.type;
    }
    // The loop ended on CrossCircle, so this is a real change of type. The label 1104 must then
    // lead to 1077, the one size field a circle shows.
    Child<QComboBox>(page, 1143)->setCurrentIndex(MarkerType::Circle);
    EXPECT_EQ(Child<QLabel>(page, 1104)->buddy(), Child<QWidget>(page, 1077));
}

TEST_F(VideoOverlaySheetTest, MarkerApplyStoresTheRecordAndTellsTheMainWindow) {
    CMarkerGeoPage page;
    Child<QComboBox>(page, 1143)->setCurrentIndex(MarkerType::Rectangle);
    // Sizes and offsets are entered as percentages of the frame, the rotation in whole degrees.
    // The record keeps the percentages as they are and multiplies only the rotation by 1000.
    Child<QSpinBox>(page, 1077)->setValue(50);
    Child<QSpinBox>(page, 1084)->setValue(25);
    Child<QSpinBox>(page, 1275)->setValue(10);
    Child<QSpinBox>(page, 1279)->setValue(-20);
    Child<QSpinBox>(page, 1298)->setValue(45);
    Child<QCheckBox>(page, 1059)->setChecked(true);
    page.Apply();
    const MarkerGeoRecord& r = CurrentMarkerGeo();
    EXPECT_EQ(r.type, MarkerType::Rectangle);
    EXPECT_EQ(r.rotation, 45000) << "thousandths of a degree";
    EXPECT_EQ(r.flags, 1);
    EXPECT_EQ(r.size[0], 50);
    EXPECT_EQ(r.offsetY, -20);
    EXPECT_EQ(r.colour, 0x0000FFu) << "the automatic red";
    // The notice is posted, not sent, so it waits in the event queue. Without this call the log
    // would still be empty when it is compared.
    QCoreApplication::sendPostedEvents(&log);
    EXPECT_EQ(log.overlayChanges, (std::vector<std::intptr_t>{1}));

    // The capture library's record: the rectangle at half and a quarter of the frame, moved from
    // the centre by the offsets.
    const MarkerGeometry g = MarkerGeometryFor(r, QSize(400, 200));
    EXPECT_EQ(g.flags, MarkerFlag::Shown);
    EXPECT_EQ(g.shape, MarkerShape::Rectangle);
    // 50 percent of the frame width 400 is 200, and 25 percent of the height 200 is 50.
    EXPECT_EQ(g.width, 200);
    EXPECT_EQ(g.height, 50);
    // x and y give the middle of the marker. The frame's centre is (200, 100); 10 percent of 400
    // adds 40 and gives 240, while -20 percent of 200 takes away 40 and gives 60.
    EXPECT_EQ(g.x, 240);
    EXPECT_EQ(g.y, 60);
    MarkerGeometry stored;
    // Apply has to reach the capture library as well as the shared record, so the geometry is read
    // back from there.
    ASSERT_TRUE(marker_get_markergeo(0, &stored));
    EXPECT_EQ(stored.shape, MarkerShape::Rectangle);

    // A circle keeps the rotation it had but shows no rotation field; none hides the marker.
    Child<QComboBox>(page, 1143)->setCurrentIndex(MarkerType::Circle);
    page.Apply();
    EXPECT_EQ(MarkerGeometryFor(CurrentMarkerGeo(), QSize(400, 200)).shape, MarkerShape::Ellipse);
    Child<QComboBox>(page, 1143)->setCurrentIndex(MarkerType::None);
    page.Apply();
    // Type none is expressed by the missing Shown flag alone, while the sizes entered earlier stay
    // in the record for the next visible type.
    EXPECT_EQ(MarkerGeometryFor(CurrentMarkerGeo(), QSize(400, 200)).flags, 0u);
    EXPECT_EQ(CurrentMarkerGeo().size[0], 50) << "fields of type none keep their values";
}

TEST_F(VideoOverlaySheetTest, TextApplyClampsAndStampsTheDate) {
    // The argument tells whether this is the astronomy variant; false gives the page with the
    // scale bar.
    CMarkerTxtPage page(false);
    EXPECT_EQ(Child<QComboBox>(page, 1160)->count(), 4);
    // The position is stored counting from one, so index 3 becomes 4 below. The date type is
    // stored as the plain index, where 0 means no date.
    Child<QComboBox>(page, 1143)->setCurrentIndex(3); // right bottom
    Child<QComboBox>(page, 1160)->setCurrentIndex(3); // year-month-day
    Child<QCheckBox>(page, 1059)->setChecked(false);
    EXPECT_FALSE(Child<QWidget>(page, 1172)->isEnabled()) << "magnification follows the scale bar";
    // A brief visit to "no date" to see the colour control go off; the date type is set back to 3
    // before Apply, which stores that.
    Child<QComboBox>(page, 1160)->setCurrentIndex(0);
    EXPECT_FALSE(Child<QWidget>(page, 1099)->isEnabled()) << "no date, no date colour";
    Child<QComboBox>(page, 1160)->setCurrentIndex(3);
    page.Apply();
    EXPECT_EQ(CurrentMarkerTxt().position, 4);
    EXPECT_EQ(CurrentMarkerTxt().dateType, 3);
    EXPECT_EQ(CurrentMarkerTxt().dateColour, 0x00FF00u);

    // A fixed time makes the stamp exact, and its single digits show that month, day, hour, minute
    // and second are padded with zeros.
    const QDateTime when(QDate(2026, 3, 7), QTime(9, 5, 2));
    const MarkerText t = MarkerTextFor(CurrentMarkerTxt(), QSize(640, 480), when);
    EXPECT_STREQ(t.text, "2026-03-07 09:05:02");
    EXPECT_EQ(t.flags, MarkerFlag::Shown);
    // Only the half of the 640 by 480 picture is checked: past 320 is right, past 240 is bottom.
    EXPECT_GT(t.x, 320) << "right";
    EXPECT_GT(t.y, 240) << "bottom";
    QCoreApplication::sendPostedEvents(&log);
    // The queue is emptied before the astronomy page applies, so just the first page's notice is
    // compared here.
    EXPECT_EQ(log.overlayChanges, (std::vector<std::intptr_t>{2}));

    // The astronomy page has no scale bar and never shows one.
    CMarkerTxtPage astronomy(true);
    EXPECT_EQ(Child<QWidget>(astronomy, 1059), nullptr);
    astronomy.Apply();
    EXPECT_EQ(CurrentMarkerTxt().showScale, 0);
}

TEST_F(VideoOverlaySheetTest, TheSheetShowsTextThenMarker) {
    CVideoOverlaySheet sheet(false);
    ASSERT_EQ(sheet.navigation()->count(), 2);
    EXPECT_EQ(sheet.navigation()->currentRow(), 0);
    // Applies both pages in the order of the navigation list, which is why the text page's 2
    // arrives before the marker page's 1.
    sheet.ApplyPages();
    QCoreApplication::sendPostedEvents(&log);
    EXPECT_EQ(log.overlayChanges, (std::vector<std::intptr_t>{2, 1}));
}

} // namespace

namespace {

// Inherits the message log and the saving of the marker records, and gives the capture options
// page a suite name of its own.
class VideoCapturePageTest : public VideoOverlaySheetTest {};

TEST_F(VideoCapturePageTest, ApplyWritesTheCaptureOptionsAndRefusesABadDpi) {
    std::vector<QString> notices;
    // The handler receives the text of a notice in place of a message box, which would wait for a
    // user.
    SetCameraNoticeHandlerForTesting(
        [&](QWidget*, QMessageBox::Icon, const QString& text) { notices.push_back(text); });
    // The DPI lives in the application profile and outlasts the page, so the value found here is
    // written back at the end.
    const int dpiBefore = settings::Get(AppProfile(), settings::kCaptureDpi);
    CVideoMsicPage page;
    auto* dpi = page.findChild<QLineEdit*>(QStringLiteral("1041"));
    ASSERT_NE(dpi, nullptr);
    dpi->setText(QStringLiteral("-5"));
    EXPECT_FALSE(page.Apply());
    EXPECT_EQ(notices, (std::vector<QString>{lngx_string("ids_integerinvalid")})) << "negative DPI refused";
    // A refused Apply must leave the stored DPI alone, not merely return false.
    EXPECT_EQ(settings::Get(AppProfile(), settings::kCaptureDpi), dpiBefore);

    dpi->setText(QStringLiteral("300"));
    page.findChild<QComboBox*>(QStringLiteral("1143"))->setCurrentIndex(2);
    page.findChild<QCheckBox*>(QStringLiteral("1059"))->setChecked(true);
    page.findChild<QCheckBox*>(QStringLiteral("1067"))->setChecked(true);
    EXPECT_TRUE(page.Apply());
    EXPECT_EQ(settings::Get(AppProfile(), settings::kCaptureDpi), 300);
    EXPECT_EQ(settings::Get(AppProfile(), settings::kCaptureWithMeasurement), 2);
    EXPECT_TRUE(settings::Get(AppProfile(), settings::kCaptureWithGrid));
    MarkerGeometry geometry;
    ASSERT_TRUE(marker_get_markergeo(0, &geometry));
    // Tests the single bit, because the same flags word may also carry Shown.
    EXPECT_TRUE(geometry.flags & MarkerFlag::CaptureAfter);
    QCoreApplication::sendPostedEvents(&log);
    // Two Apply calls were made but only one notice came, so the refused one told the main window
    // nothing.
    EXPECT_EQ(log.overlayChanges, (std::vector<std::intptr_t>{3}));

    page.findChild<QCheckBox*>(QStringLiteral("1059"))->setChecked(false);
    page.findChild<QCheckBox*>(QStringLiteral("1067"))->setChecked(false);
    page.findChild<QComboBox*>(QStringLiteral("1143"))->setCurrentIndex(1);
    dpi->setText(QString::number(dpiBefore));
    EXPECT_TRUE(page.Apply());
    // The handler refers to the local vector of notices, so it has to be taken out before that
    // vector goes out of scope.
    SetCameraNoticeHandlerForTesting({});
}

} // namespace
