// The main window's boxes and messages as the running program wires them: the zoom box on a real
// image view, finished images handed to the main window, the colour composite's output window, a
// magnification entry's unit, the dark style of astronomy mode and its target box.

#include "camera/astronomy_targets.h"
#include "camera/target_file.h"
#include "composite/composite_output.h"
#include "config/app_identity.h"
#include "config/display_helpers.h"
#include "main/scope_app.h"
#include "main/startup_foundation.h"
#include "mainframe/main_host.h"
#include "mainframe/ui/mainframe.h"
#include "mainframe/ui/toolbar_boxes.h"
#include "measure/model/unit_file.h"
#include "measure/objects/magnification_table.h"
#include "measure/objects/units.h"
#include "platform/command_ids.h"
#include "platform/main_messages.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "support/main_app_fixture.h"
#include "support/test_images.h"
#include "support/test_support.h"
#include "view/ui/handed_images.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"
#include "view/ui_styles.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProxyStyle>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using testsupport::MatOf;
using testsupport::Pump;
using testsupport::RandomDib;
using testsupport::SameImage;

// Each test drives the started main window the way its senders do, by posting or sending messages,
// and reads the result from Frames() and the toolbar boxes.
class MainWindowCommandsTest : public MainAppFixture {
protected:
    MainWindowCommandsTest() : MainAppFixture("ScopeCommandsTest") {}

    // The image is taken by value and moved into the message's payload, so the message owns it; a
    // caller that still needs its picture passes a Clone(). Pump() runs before returning, so the
    // posted message has been handled and Frames() can be read at once.
    void PostImage(int message, PackedDib image, long long lParam = 0) {
        PostScopeMessage(&main(), message, 0, lParam,
                         MakePayload(std::make_unique<PackedDib>(std::move(image))));
        Pump();
    }
};

TEST_F(MainWindowCommandsTest, TypedZoomZoomsTheActiveImageView) {
    PostImage(msg::MSG_OPEN_DIB, RandomDib(400, 300, 24, 1));
    ASSERT_EQ(Frames().size(), 1u);
    CScopeView* view = Frames()[0]->View();
    ASSERT_NE(view, nullptr);
    // The zoom box works on the active window, so the new frame is activated before anything is
    // typed.
    main().mdiArea()->setActiveSubWindow(Frames()[0]);
    QComboBox* zoom = main().toolbarBoxes().box(cmd::ID_ZOOM_COMBO);
    ASSERT_NE(zoom, nullptr);
    // Blanks around the number and before the percent sign must not spoil the entry.
    zoom->lineEdit()->setText(QStringLiteral(" 150 % "));
    QTest::keyClick(zoom->lineEdit(), Qt::Key_Return);
    // The zoom is a fraction, so the check multiplies across instead of dividing: 3/2 gives 3 *
    // 100 == 150 * 2.
    EXPECT_EQ(view->Zooming().Zoom().num * 100, 150 * view->Zooming().Zoom().den);
    zoom->lineEdit()->setText(QStringLiteral("150x"));
    QTest::keyClick(zoom->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(view->Zooming().Zoom().num * 100, 150 * view->Zooming().Zoom().den);
}

TEST_F(MainWindowCommandsTest, HandedImagesOpenAndEmptyOnesDoNot) {
    const PackedDib image = RandomDib(64, 48, 24, 7);
    PostImage(msg::MSG_OPEN_DIB, image.Clone());
    PostImage(msg::MSG_EDF_RESULT, image.Clone(), 1);
    // A message without a payload must open nothing, which is why two frames are expected after
    // three messages.
    PostScopeMessage(&main(), msg::MSG_OPEN_DIB, 0, 0);
    Pump();
    ASSERT_EQ(Frames().size(), 2u);
    for (CScopeFrame* f : Frames())
        EXPECT_TRUE(SameImage(MatOf(*f->View()->Document().Image()), MatOf(image)));
    // The second frame comes from MSG_EDF_RESULT with lParam 1, and its document must count as
    // captured.
    EXPECT_TRUE(Frames()[1]->View()->Document().Captured());
}

TEST_F(MainWindowCommandsTest, CompositeOutputToAClosedWindowOpensANewOne) {
    PackedDib image = RandomDib(32, 20, 24, 3);
    CompositeOutput record;
    record.image = &image;
    record.calibration = 2000;
    // The address of a live local cannot equal that of an open view, so looking up the window by
    // pointer has to fail. Using it as a QObject would read an int.
    int gone = 0;
    record.window = reinterpret_cast<QObject*>(&gone); // no view of ours: never touched
    // Sent, not posted: the record lives on this stack and the handler writes window and answer
    // back into it, so it must be finished before the checks.
    SendScopeMessage(&main(), msg::MSG_COMPOSITE_OUTPUT, reinterpret_cast<std::intptr_t>(&record), 0);
    ASSERT_EQ(Frames().size(), 1u);
    CScopeView* view = Frames()[0]->View();
    // The new view is stored in the record, and that is what lets the second send find the same
    // window again.
    EXPECT_EQ(record.window, view);
    EXPECT_EQ(record.answer, 0);
    EXPECT_TRUE(view->Document().IsCompositeOutput());
    EXPECT_DOUBLE_EQ(view->Document().Calibration(), 2000);

    // The same window takes the next result in place.
    PackedDib next = RandomDib(32, 20, 24, 4);
    record.image = &next;
    SendScopeMessage(&main(), msg::MSG_COMPOSITE_OUTPUT, reinterpret_cast<std::intptr_t>(&record), 0);
    ASSERT_EQ(Frames().size(), 1u);
    EXPECT_TRUE(SameImage(MatOf(*view->Document().Image()), MatOf(next)));

    // With lParam 1 the window stops being the composite's output, although the record still
    // carries an image.
    SendScopeMessage(&main(), msg::MSG_COMPOSITE_OUTPUT, reinterpret_cast<std::intptr_t>(&record), 1);
    EXPECT_FALSE(view->Document().IsCompositeOutput());
    // Without an image there is nothing to show, and the answer turns from 0 to -1.
    record.image = nullptr;
    SendScopeMessage(&main(), msg::MSG_COMPOSITE_OUTPUT, reinterpret_cast<std::intptr_t>(&record), 0);
    EXPECT_EQ(record.answer, -1);
}

TEST(ImageCopy, SizeComesFromTheHeader) {
    PackedDib image = RandomDib(10, 4, 24, 9);
    // The 100 spare bytes must not reach the copy: its size has to be that of the image, not of
    // the allocation.
    PackedDib roomy = PackedDib::Allocate(image.size() + 100); // an allocation larger than the image
    std::memcpy(roomy.data(), image.data(), image.size());
    const PackedDib copy = CopyImageByHeader(roomy);
    EXPECT_EQ(copy.size(), image.size());
    // Here the size worked out from the header is 8 bytes more than the block holds, so the result
    // must be empty instead of a read past the end.
    PackedDib cut = PackedDib::Allocate(image.size() - 8); // a header that claims more than the block
    std::memcpy(cut.data(), image.data(), cut.size());
    EXPECT_TRUE(CopyImageByHeader(cut).empty());
}

TEST_F(MainWindowCommandsTest, ChosenMagnificationSelectsItsUnitAndTheUnitIsSaved) {
    const UnitTable& units = LengthUnits();
    // Slot 0 stands for "not found" and ends the search at the first hit. The search starts at 2
    // because units[1] goes to the other entry, and it skips the current unit so that the later
    // change can be seen.
    int slot = 0;
    for (int i = 2; i < kUnitSlots && !slot; ++i)
        if (units[std::size_t(i)].inUse && i != CurrentLengthUnit())
            slot = i;
    ASSERT_GT(slot, 0);
    MagnificationTable& table = Magnifications();
    // Entries name their unit by abbreviation, so choosing the second one has to lead from that
    // text back to the slot.
    table[0] = {QStringLiteral("10x"), 1e6, units[1].abbreviation};
    table[1] = {QStringLiteral("40x"), 4e6, units[std::size_t(slot)].abbreviation};
    // The table was changed directly, so the box must be told to refill before its entries can be
    // chosen.
    SendScopeMessage(&main(), msg::MSG_MAGNIFICATION_CHANGED, 1, 0);
    QComboBox* magnification = main().toolbarBoxes().box(cmd::ID_MAGNIFICATION_COMBO);
    ASSERT_NE(magnification, nullptr);
    ASSERT_EQ(magnification->count(), 3);
    magnification->setCurrentIndex(1);
    // In Qt setCurrentIndex() does not emit activated(), which stands for a choice by the user, so
    // the test emits it itself.
    emit magnification->activated(1);
    EXPECT_EQ(table.currentIndex(), 1);
    EXPECT_EQ(CurrentLengthUnit(), slot);
    EXPECT_EQ(main().toolbarBoxes().box(cmd::ID_UNIT_COMBO)->currentIndex(), slot);

    // The shutdown writes the unit file with the entry's unit as the current one.
    Exit();
    // The unit in memory is set to 0 first, so the slot found after loading can only come from the
    // file.
    SetCurrentLengthUnit(0);
    LoadLengthUnits();
    EXPECT_EQ(CurrentLengthUnit(), slot);
    // The table, the current unit and the unit file outlive this test, so they are put back for
    // the tests that follow.
    table[0] = table[1] = MagnificationEntry{};
    table.SetCurrentIndex(-1);
    SetCurrentLengthUnit(0);
    SaveLengthUnits();
}

class AstronomyStyleTest : public MainWindowCommandsTest {
public:
    // Set in the constructor because gtest runs it before SetUp(), so the flag is in place when
    // the application starts.
    AstronomyStyleTest() { astronomy_ = true; }
};

TEST_F(AstronomyStyleTest, AstronomyStartsInTheDarkStyle) {
    EXPECT_TRUE(IsDarkStyle());
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), GetThemeBackColor());
    // QColor's lightness runs from 0 to 255, so a value below 100 is clearly on the dark side.
    EXPECT_LT(QApplication::palette().color(QPalette::Window).lightness(), 100);
    // Fusion, possibly beneath the application's themed additions.
    const auto* proxy = qobject_cast<const QProxyStyle*>(QApplication::style());
    // A proxy style would report its own name, so its base style is asked when there is one.
    const QStyle* look = proxy ? proxy->baseStyle() : QApplication::style();
    EXPECT_EQ(look->name().toLower(), u"fusion");
}

TEST_F(AstronomyStyleTest, TargetBoxFillsFromTheTargetListAndFollowsAnEditedList) {
    QString path;
    ASSERT_TRUE(GetUserDataFilePath(&path, QStringLiteral(".tgt")));
    QComboBox* box = main().toolbarBoxes().box(cmd::ID_TARGET_COMBO);
    ASSERT_NE(box, nullptr);
    // No per-user file: the ten default names, then "NA", which is chosen.
    ASSERT_EQ(box->count(), 11);
    EXPECT_EQ(box->itemText(0), u"Sun");
    EXPECT_EQ(box->itemText(10), u"NA");
    EXPECT_EQ(box->currentIndex(), 10);
    box->setCurrentIndex(4);
    emit box->activated(4);
    // The setting holds the name and not the index, which lets the choice survive a reordered
    // list.
    EXPECT_EQ(settings::Get(AppProfile(), settings::kTarget), u"Mars");

    AstronomyTargets* targets = TheMainHost().Find<AstronomyTargets>();
    ASSERT_NE(targets, nullptr);
    // The same names in another order: the file is rewritten and the box refilled, Mars still chosen.
    const std::vector<QString> reordered = {QStringLiteral("Saturn"), QStringLiteral("Mars"),
                                            QStringLiteral("M42")};
    targets->Apply(reordered);
    // Three names and "NA" make four entries; Mars has moved from index 4 to 1.
    ASSERT_EQ(box->count(), 4);
    EXPECT_EQ(box->currentText(), u"Mars");
    std::vector<QString> stored;
    ASSERT_TRUE(ReadTargetFile(path, &stored));
    EXPECT_EQ(stored, reordered);

    // A list without the current target: the box shows "NA", and so do the captures.
    targets->Apply({QStringLiteral("M42"), QStringLiteral("M31")});
    ASSERT_EQ(box->count(), 3);
    // M42 and M31 take 0 and 1, so "NA" sits at 2.
    EXPECT_EQ(box->currentIndex(), 2);
    EXPECT_EQ(settings::Get(AppProfile(), settings::kTarget), u"NA");
    // A leftover file would replace the ten default names in the next run.
    QFile::remove(path);
}

} // namespace
