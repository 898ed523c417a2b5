// Color Composite... on the open image windows as the running program wires it: which windows take
// part and in what order, the hold on them while the dialog is open, and the result window.

#include "composite/colour/ui/colour_composite_dialog.h"
#include "composite/colour/ui/colour_picker_dialog.h"
#include "files/browser/browse_model.h"
#include "files/browser/ui/browse_view.h"
#include "files/browser/ui/browser_context.h"
#include "files/browser/ui/folders_pane.h"
#include "files/browser/ui/strip_view.h"
#include "mainframe/ui/mainframe.h"
#include "platform/command_ids.h"
#include "platform/message_ids.h"
#include "platform/messages.h"
#include "sdk/imagefile/fotrix.h"
#include "support/main_app_fixture.h"
#include "support/test_images.h"
#include "support/test_support.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using testsupport::MatOf;
using testsupport::Pump;
using testsupport::RandomDib;

// Runs the colour composite command against real windows, the thumbnail strip and the file
// browser, and checks which pictures become channels, in what order, and what the result window
// shows. Pictures are opened by posting them to the main window; the command then opens a dialog
// that is found under the main window and stays open while the test works it. Choosing a dye would
// open a colour picker, so tests that add channels install an answer for it first. Pictures are
// compared by the largest pixel difference, where 0 means identical. Tests that open the dialog
// end by rejecting it.
class ColourCompositeCommandsTest : public MainAppFixture {
protected:
    ColourCompositeCommandsTest() : MainAppFixture("ScopeColourCompositeTest") {}
    // The picker's answer is static and would carry over into the next test, so an empty one is
    // put back even when a test stops at a failed assertion.
    ~ColourCompositeCommandsTest() override { ColourPickerDialog::SetAnswerForTesting({}); }

    CScopeFrame* Open(PackedDib image) {
        // The message is only posted, so nothing opens until Pump runs the queue. The payload owns
        // the moved picture, and the new window is then the last frame.
        PostScopeMessage(&main(), msg::MSG_OPEN_DIB, 0, 0,
                         MakePayload(std::make_unique<PackedDib>(std::move(image))));
        Pump();
        return Frames().back();
    }
    ColourCompositeDialog* Dialog() { return main().findChild<ColourCompositeDialog*>(); }
};

TEST_F(ColourCompositeCommandsTest, TakesTheQualifyingImagesOfTheActiveSizeInWindowOrder) {
    CScopeFrame* a = Open(RandomDib(640, 480, 24, 1));
    CScopeFrame* big = Open(RandomDib(800, 600, 24, 2));
    CScopeFrame* grey = Open(PackedDib::Create(640, 480, 8));
    CScopeFrame* b = Open(RandomDib(640, 480, 24, 3));
    // The active window sets the size that counts, 640 by 480, which leaves out the 800 by 600
    // picture. Being active does not move it forward: it was opened last and stays the last
    // channel.
    main().mdiArea()->setActiveSubWindow(b);
    Run(cmd::ID_COMPOSITE_COLOR);
    ColourCompositeDialog* dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isVisible());
    const std::vector<CompositeChannel>& channels = dialog->Session().Channels();
    ASSERT_EQ(channels.size(), 3u);
    EXPECT_EQ(channels[0].image->width(), 640);
    EXPECT_EQ(cv::norm(MatOf(*channels[0].image), MatOf(*a->View()->Document().Image()), cv::NORM_INF), 0);
    EXPECT_EQ(channels[1].image->bitCount(), 8);
    EXPECT_EQ(cv::norm(MatOf(*channels[2].image), MatOf(*b->View()->Document().Image()), cv::NORM_INF), 0);
    // A nonzero use count is the hold on a window that takes part; the one left out by its size
    // must stay at 0.
    for (CScopeFrame* f : {a, grey, b})
        EXPECT_NE(f->View()->Document().CompositeUse(), 0u);
    EXPECT_EQ(big->View()->Document().CompositeUse(), 0u);

    // Adding a channel shows the composite in a new window, held while the dialog is open.
    ColourPickerDialog::SetAnswerForTesting([](COLORREF) { return PickedDye{RGB(255, 0, 0), false}; });
    dialog->AddChosenSource();
    Pump();
    // Four opened pictures and the result window.
    ASSERT_EQ(Frames().size(), 5u);
    CScopeView* result = Frames().back()->View();
    EXPECT_EQ(dialog->Output().window, result);
    EXPECT_NE(result->Document().CompositeUse(), 0u);
    // A pure red dye on one channel keeps the red plane and blacks out the others, so a pixel of
    // blue 10, green 20, red 30 becomes 0, 0, 30. Planes 0 and 1 are blue and green. The clone
    // keeps the merge from writing into the channel's own picture.
    cv::Mat expected = MatOf(*channels[0].image).clone();
    std::vector<cv::Mat> planes;
    cv::split(expected, planes);
    planes[0].setTo(0);
    planes[1].setTo(0);
    cv::merge(planes, expected);
    EXPECT_EQ(cv::norm(MatOf(*result->Document().Image()), expected, cv::NORM_INF), 0);

    // The dialog closed, every window lets go.
    dialog->reject();
    Pump();
    for (CScopeFrame* f : Frames())
        EXPECT_EQ(f->View()->Document().CompositeUse(), 0u);
    EXPECT_TRUE(dialog->Session().Channels().empty());
}

TEST_F(ColourCompositeCommandsTest, APaletteImageCannotStartAComposite) {
    PackedDib palette = PackedDib::Create(32, 32, 8);
    // One entry whose red differs from its green and blue makes the table a colour palette. An
    // 8-bit picture with the table as created is accepted as a channel in the test above.
    palette.colorTable()[3].rgbRed = 90;
    CScopeFrame* frame = Open(std::move(palette));
    main().mdiArea()->setActiveSubWindow(frame);
    Run(cmd::ID_COMPOSITE_COLOR);
    // Both outcomes count as a refusal: no dialog was made, or one exists but is not shown.
    EXPECT_TRUE(!Dialog() || !Dialog()->isVisible());
}

TEST_F(ColourCompositeCommandsTest, ControlsFollowTheChannelsAndPresetsApplyByPosition) {
    CScopeFrame* a = Open(RandomDib(64, 48, 24, 1));
    Open(RandomDib(64, 48, 24, 2));
    main().mdiArea()->setActiveSubWindow(a);
    Run(cmd::ID_COMPOSITE_COLOR);
    ColourCompositeDialog* dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    // The controls carry their numeric ids as object names. findChild returns null for an unknown
    // name and the result is used at once, so the ids here must match the dialog's.
    auto child = [&](const char* id) { return dialog->findChild<QWidget*>(QString::fromLatin1(id)); };
    // Opened: nothing listed, the adjusting controls off, the edits empty.
    EXPECT_FALSE(child("1234")->isEnabled());
    EXPECT_FALSE(child("1247")->isEnabled());
    EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("1228"))->text(), QStringLiteral("X:"));
    EXPECT_TRUE(dialog->findChild<QLineEdit*>(QStringLiteral("1237"))->text().isEmpty());

    ColourPickerDialog::SetAnswerForTesting([](COLORREF) { return PickedDye{RGB(0, 255, 0), false}; });
    // Two sources are open, so two additions use them all up and the adding control goes off.
    dialog->AddChosenSource();
    dialog->AddChosenSource();
    EXPECT_FALSE(child("1175")->isEnabled()); // no source image left
    EXPECT_FALSE(child("1178")->isEnabled());
    dialog->SelectRow(1);
    // The lookup yields a plain QWidget, so the check mark is set as a property. With All on, the
    // move goes to the global offset, and the channel of the selected row keeps its own offset of
    // 0.
    dialog->findChild<QWidget*>(QStringLiteral("1195"))->setProperty("checked", true); // All
    dialog->Move(0, 1);
    EXPECT_EQ(dialog->Session().Globals().offsetY, 1);
    EXPECT_EQ(dialog->Session().Channels()[1].offsetY, 0);
    EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("1230"))->text(), QStringLiteral("Y:  1"));

    // A preset saved from this composite applies to one of the same number of images.
    dialog->Presets().clear();
    dialog->SavePreset(QStringLiteral("Nuclei & actin"));
    ASSERT_EQ(dialog->Presets().size(), 1u);
    QMenu menu;
    dialog->FillPresetMenu(menu);
    const QList<QAction*> actions = menu.actions();
    // Three fixed entries, Save first, stand before the presets, so the only preset is at index 3.
    // Its ampersand is doubled in the menu text, since Qt takes a single one as the mark of a
    // shortcut letter.
    ASSERT_EQ(actions.size(), 4);
    EXPECT_TRUE(actions[0]->isEnabled());
    EXPECT_EQ(actions[3]->text(), QStringLiteral("Nuclei && actin"));
    EXPECT_TRUE(actions[3]->isEnabled());

    dialog->StartNew();
    // Listed channels are the ones added to the composite. The sources remain in Channels(), which
    // is why a preset can list them again by position, with their dye and the global offset.
    EXPECT_TRUE(dialog->Session().ListedChannels().empty());
    dialog->ApplyPreset(0);
    EXPECT_EQ(dialog->Session().ListedChannels().size(), 2u);
    EXPECT_EQ(dialog->Session().Channels()[0].dye, RGB(0, 255, 0));
    EXPECT_EQ(dialog->Session().Globals().offsetY, 1);

    // Thirty-two presets: Save is greyed and does nothing.
    dialog->Presets().resize(kMaxCompositePresets);
    // The same menu is filled a second time. Its actions are asked for again, as the earlier list
    // may point to entries that are gone, and the first one must now be the disabled Save.
    dialog->FillPresetMenu(menu);
    EXPECT_FALSE(menu.actions()[0]->isEnabled());
    dialog->SavePreset(QStringLiteral("one more"));
    EXPECT_EQ(dialog->Presets().size(), std::size_t(kMaxCompositePresets));
    dialog->reject();
    Pump();
}

TEST_F(ColourCompositeCommandsTest, TheStripComposesItsSelectionInTheOrderItWasChosen) {
    CScopeFrame* a = Open(RandomDib(40, 30, 24, 1));
    CScopeFrame* b = Open(RandomDib(40, 30, 24, 2));
    CScopeFrame* c = Open(RandomDib(40, 30, 24, 3));
    Run(cmd::ID_FILE_THUMBNAIL);
    StripView* strip = StripView::Instance();
    ASSERT_TRUE(strip);
    ASSERT_EQ(strip->CellCount(), 3);
    // The strip has to be the active window here, because the command is meant to take its
    // selection and not the picture of an active image window.
    ASSERT_TRUE(main().mdiArea()->activeSubWindow() &&
                main().mdiArea()->activeSubWindow()->inherits("StripFrame"));
    strip->SetSelected(2, true);
    strip->SetSelected(0, true);
    strip->SetSelected(1, true);
    Run(cmd::ID_COMPOSITE_COLOR);
    ColourCompositeDialog* dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    const std::vector<CompositeChannel>& channels = dialog->Session().Channels();
    ASSERT_EQ(channels.size(), 3u);
    // Cells 2, 0 and 1 were chosen in that order, and the cells follow the order of opening, which
    // gives c, a, b. The pictures have different seeds, so a wrong order cannot match.
    const CScopeFrame* order[3] = {c, a, b};
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(cv::norm(MatOf(*channels[std::size_t(k)].image),
                           MatOf(*order[k]->View()->Document().Image()), cv::NORM_INF),
                  0)
            << k;
    dialog->reject();
    Pump();
}

TEST_F(ColourCompositeCommandsTest, TheBrowserComposesItsSelectionInOrderFromOpenWindowsAndLinkTargets) {
    QTemporaryDir dir;
    const QString folder = dir.path() + "/pictures", elsewhere = dir.path() + "/elsewhere";
    ASSERT_TRUE(QDir().mkpath(folder) && QDir().mkpath(elsewhere));
    const PackedDib a = RandomDib(40, 30, 24, 1), b = RandomDib(40, 30, 24, 2), c = RandomDib(40, 30, 24, 3);
    ImageFileInfo info{};
    info.FormatId = -1;
    ASSERT_TRUE(Fotrix_Save((folder + "/a.png").toStdString(), a, &info));
    ASSERT_TRUE(Fotrix_Save((folder + "/b.png").toStdString(), b, &info));
    // c.png in the browsed folder is a link; a file of that name beside its target must not be taken.
    ASSERT_TRUE(Fotrix_Save((elsewhere + "/target.png").toStdString(), c, &info));
    // Joining the target's folder with the link's own name would lead to this decoy, whose
    // different seed makes the mistake visible.
    ASSERT_TRUE(Fotrix_Save((elsewhere + "/c.png").toStdString(), RandomDib(40, 30, 24, 9), &info));
    ASSERT_TRUE(QFile::link(elsewhere + "/target.png", folder + "/c.png"));

    // a.png is open and changed in its window: the composite takes the window's picture.
    PostScopeMessage(&main(), msg::MSG_OPEN_PATH, 0, 0,
                     MakePayload(std::make_unique<QString>(folder + "/a.png")));
    Pump();
    CScopeFrame* openA = Frames().back();
    PackedDib* shown = openA->View()->Document().ImageForWriting();
    ASSERT_TRUE(shown);
    // Overwrites the first row, 40 pixels of three bytes, in memory only. The file keeps the old
    // row, so the checks at the end can tell the window's picture from the one on disk.
    std::fill(shown->row(0), shown->row(0) + 40 * 3, std::uint8_t(7));

    Run(cmd::ID_FILE_BROWSE);
    BrowseView* view = main().findChild<BrowseView*>();
    FoldersPane* pane = main().findChild<FoldersPane*>();
    ASSERT_TRUE(view && pane);
    pane->SelectFolder(folder);
    Pump();
    // The items are looked up by name next, so the folder must be fully loaded before the model is
    // searched.
    ASSERT_TRUE(view->Context().Model()->WaitAllLoaded(20000));
    Pump();
    auto index = [&](const QString& name) {
        const auto& items = view->Context().Model()->Items();
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i]->FileName() == name)
                return int(i);
        // A file missing from the model gives -1, which the assertion below catches before it is
        // used in a selection.
        return -1;
    };
    const int ia = index("a.png"), ib = index("b.png"), ic = index("c.png");
    ASSERT_TRUE(ia >= 0 && ib >= 0 && ic >= 0);
    // Chosen C, then A, then B: each step keeps the earlier choices and their order.
    view->SelectOnly({ic});
    view->SelectOnly({ic, ia});
    view->SelectOnly({ic, ia, ib});
    Run(cmd::ID_COMPOSITE_COLOR);
    ColourCompositeDialog* dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    const std::vector<CompositeChannel>& channels = dialog->Session().Channels();
    ASSERT_EQ(channels.size(), 3u);
    EXPECT_EQ(cv::norm(MatOf(*channels[0].image), MatOf(c), cv::NORM_INF), 0);
    // The second channel must equal the edited window and, by the next check, differ from a.png as
    // it was saved.
    EXPECT_EQ(cv::norm(MatOf(*channels[1].image), MatOf(*shown), cv::NORM_INF), 0);
    EXPECT_NE(cv::norm(MatOf(*channels[1].image), MatOf(a), cv::NORM_INF), 0);
    EXPECT_EQ(cv::norm(MatOf(*channels[2].image), MatOf(b), cv::NORM_INF), 0);
    dialog->reject();
    Pump();
}

} // namespace
