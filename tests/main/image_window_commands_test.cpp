// Image-window commands through the whole application: External Application quick-saves an
// untitled picture and hands the saved path to the program as one argument; the Undo/Redo pane
// follows the active window's history through Edit > Undo and Redo, in the visual style's colours;
// View > Preset lists the saved grid presets and applies the chosen one to the active window; Edit >
// Deep Copy puts the picture with its measurements on the clipboard.

#include "mainframe/main_host.h"
#include "mainframe/ui/status_bar.h"
#include "mainframe/ui/visual_styles.h"
#include "measure/model/measurement_image_renderer.h"
#include "platform/app_settings.h"
#include "platform/command_ids.h"
#include "platform/profile.h"
#include "platform/status_pane_ids.h"
#include "sdk/lngx/lngx.h"
#include "support/main_app_fixture.h"
#include "support/test_support.h"
#include "view/grid_presets.h"
#include "view/ui/scope_view.h"
#include "view/ui/undo_pane.h"
#include "view/ui_styles.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>

#include <cstring>

namespace {

// Drives the image-window commands through the main window and reads the results back from the
// status panes, the history list, the clipboard, the grid markers and a stub program's record.
// Most pictures come from here: 12 by 9 pixels at 24 bits with every byte the same, so one byte
// tells which picture is showing. NewImage attaches such a picture to a new frame, makes it active
// and pumps events before a test looks at commands or panes. The external program, visual style,
// renderer offer and grid presets live outside the fixture, so whatever changes them puts them
// back or clears them.
std::unique_ptr<PackedDib> Filled(std::uint8_t value) {
    auto dib = std::make_unique<PackedDib>(PackedDib::Create(12, 9, 24));
    for (int y = 0; y < 9; ++y)
        std::memset(dib->row(y), value, dib->stride());
    return dib;
}

class ImageWindowCommandsTest : public MainAppFixture {
protected:
    ImageWindowCommandsTest() : MainAppFixture("ScopeImageWindowTest") {}
    // The setting is not part of the fixture, so it is cleared here, even when a test stops early
    // at a failed ASSERT.
    void TearDown() override {
        MutableAppSettings().externalProgram.clear();
        MainAppFixture::TearDown();
    }
    CScopeView* NewImage(std::uint8_t value) {
        // The cast gives null when no frame was made or it is of another class; callers check the
        // returned view before using it.
        auto* frame = qobject_cast<CScopeFrame*>(main().CreateChildFrame(ChildFrameClass::ImageFrame, 130));
        if (!frame)
            return nullptr;
        frame->View()->AttachImage(Filled(value));
        frame->View()->SetImageModified();
        // The frame becomes active only after it has its picture, and the events are pumped so
        // that whatever follows the active window has caught up when the caller looks.
        main().mdiArea()->setActiveSubWindow(frame);
        testsupport::Pump();
        return frame->View();
    }
    QString PaneText(unsigned id) {
        CMFCStatusBarMoreClick* bar = main().statusBarEx();
        const int index = bar->PaneIndex(id);
        // A missing pane gets a text of its own, so it cannot pass for a pane that is present but
        // empty.
        return index >= 0 ? bar->PaneText(index) : QStringLiteral("<no pane>");
    }
    QTemporaryDir dir_;
};

// The first window of a run fills every pane of the image layout at once, keeps them current, and
// its tab shows an "&" of the file name as it is.
TEST_F(ImageWindowCommandsTest, TheFirstWindowFillsTheImagePanesAndKeepsThemCurrent) {
    const QString path = dir_.filePath(QStringLiteral("a&b.png"));
    ASSERT_TRUE(QImage(40, 30, QImage::Format_RGB888).save(path));
    answers().toOpen = {path};
    Run(cmd::ID_FILE_OPEN);
    ASSERT_EQ(Frames().size(), 1u);
    CScopeView* view = Frames()[0]->View();
    // The multiplication sign and the labels come from the translation table, so the expected
    // texts hold in whatever language is loaded.
    const QString times = lngx_string("ids_mul");
    EXPECT_EQ(PaneText(status_pane::Name), path);
    EXPECT_EQ(PaneText(status_pane::Size), QStringLiteral("40 %1 30").arg(times));
    EXPECT_TRUE(PaneText(status_pane::Zoom).startsWith(lngx_string("ids_zoom")))
        << PaneText(status_pane::Zoom).toStdString();
    EXPECT_EQ(PaneText(status_pane::Selection), QString());
    EXPECT_TRUE(PaneText(status_pane::BitsAndResolution).startsWith(lngx_string("ids_bpp")))
        << PaneText(status_pane::BitsAndResolution).toStdString();
    EXPECT_FALSE(PaneText(cmd::ID_PANE_UNIT).isEmpty());

    Run(cmd::ID_EDIT_SELECT_ALL);
    EXPECT_EQ(PaneText(status_pane::Selection),
              QStringLiteral("%1: 40 %2 30").arg(lngx_string("ids_selection"), times));
    // The right edge is 2.4 + 10.2 = 12.6, which rounds to 13, so the width is 13 - 2 = 11;
    // rounding the width 10.2 by itself would give 10. The bottom edge is 3.6 + 5.0 = 8.6, which
    // rounds to 9, so the height is 9 - 4 = 5.
    view->SetSelection(QRectF(2.4, 3.6, 10.2, 5.0)); // edges 2..13 and 4..9 after rounding
    EXPECT_EQ(PaneText(status_pane::Selection),
              QStringLiteral("%1: 11 %2 5").arg(lngx_string("ids_selection"), times));
    Run(cmd::ID_EDIT_SELECT_NONE);
    EXPECT_EQ(PaneText(status_pane::Selection), QString());
    Run(cmd::ID_ZOOM_100);
    // Only the end is compared, which leaves the translated label in front free.
    EXPECT_TRUE(PaneText(status_pane::Zoom).endsWith(QStringLiteral(": 100%")))
        << PaneText(status_pane::Zoom).toStdString();

    auto* tabs = main().mdiArea()->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 1);
    // A tab bar takes a single "&" as the mark of a shortcut key, so the name is doubled there,
    // while the window title keeps it as written.
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("a&&b.png"));
    EXPECT_EQ(Frames()[0]->windowTitle(), QStringLiteral("a&b.png"));
    view->SetImageModified();
    // No events are pumped in between: the star has to be on the tab as soon as SetImageModified
    // returns.
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("a&&b.png*"));
}

TEST_F(ImageWindowCommandsTest, ExternalApplicationQuickSavesFirstAndPassesThePathWhole) {
    // The blank in the folder name is the point of the test: a path split at blanks would reach
    // the program as more than one argument. The folder is not created here; the quick save has to
    // make it.
    const QString folder = dir_.filePath(QStringLiteral("quick saves"));
    AppProfile().WriteString(QStringLiteral("QuickSave"), QStringLiteral("Path"), folder);
    CScopeView* view = NewImage(40);
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(Enabled(cmd::ID_EXTERNAL_APPLICATION)) << "no program set";

    // The stub program writes how many arguments it got and the first one.
    const QString out = dir_.filePath(QStringLiteral("args.txt"));
    const QString stub = dir_.filePath(QStringLiteral("stub.sh"));
    ASSERT_TRUE(testsupport::WriteArgumentRecorder(stub, out));
    MutableAppSettings().externalProgram = stub;
    ASSERT_TRUE(Enabled(cmd::ID_EXTERNAL_APPLICATION));

    Run(cmd::ID_EXTERNAL_APPLICATION);
    const QStringList saved = QDir(folder).entryList(QDir::Files);
    ASSERT_EQ(saved.size(), 1) << "quick-saved before the program ran";
    const QString path = QDir(folder).filePath(saved[0]);
    // The document has taken on the quick-saved file as its own path, so the picture is no longer
    // untitled.
    EXPECT_EQ(view->Document().Path(), path);

    const QStringList lines = testsupport::RecordedArguments(out);
    // Two lines are expected: the argument count, then the first argument. Split at the blank, the
    // count would be 2 and the second line would end at "quick".
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("1"));
    EXPECT_EQ(lines[1], path);
}

TEST_F(ImageWindowCommandsTest, UndoPaneFollowsTheActiveWindowAndUndoRedo) {
    CScopeView* view = NewImage(1);
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(Enabled(cmd::ID_EDIT_UNDO));
    // Commit adds a named step with its new picture. The list then has two rows, the starting
    // picture and "Invert", and the first byte tells them apart: 1 before the step, 2 after it.
    ASSERT_TRUE(view->Document().History().Commit(QStringLiteral("Invert"), Filled(2)));
    testsupport::Pump();
    ASSERT_TRUE(Enabled(cmd::ID_EDIT_UNDO));
    EXPECT_FALSE(Enabled(cmd::ID_EDIT_REDO));

    auto* pane = main().findChild<UndoPane*>();
    ASSERT_NE(pane, nullptr) << "pane 23 holds the history list";
    EXPECT_EQ(pane->List()->rowCount(), 2);

    Run(cmd::ID_EDIT_UNDO);
    EXPECT_EQ(view->Document().Image()->bits()[0], 1);
    EXPECT_TRUE(Enabled(cmd::ID_EDIT_REDO));
    Run(cmd::ID_EDIT_REDO);
    EXPECT_EQ(view->Document().Image()->bits()[0], 2);

    // A second window shows its own history; closing it leaves the pane empty of it.
    CScopeView* second = NewImage(5);
    ASSERT_NE(second, nullptr);
    // One row is the second picture's starting state; the two rows of the first window must not
    // show while the second is active.
    EXPECT_EQ(pane->List()->rowCount(), 1);
    CloseWindows();
    EXPECT_EQ(pane->List()->rowCount(), 0);
}

TEST_F(ImageWindowCommandsTest, UndoPaneListTakesTheStyleFaceAndTextColours) {
    auto* pane = main().findChild<UndoPane*>();
    ASSERT_NE(pane, nullptr);
    const int before = CurrentUiStyle();
    // Two styles in turn show that the list follows each change, and not just the colours it was
    // built with.
    for (int style : {kDarkUiStyle, 0}) {
        ApplyUiStyle(style);
        testsupport::Pump();
        EXPECT_EQ(pane->List()->palette().color(QPalette::Base), GetThemeBackColor()) << style;
        EXPECT_EQ(pane->List()->palette().color(QPalette::Text), GetThemeTextColor()) << style;
    }
    // If both styles had the same colours, the loop would pass even for a list that ignores the
    // style.
    EXPECT_NE(UiStyleEntry(kDarkUiStyle).window, UiStyleEntry(0).window) << "the two styles differ";
    ApplyUiStyle(before);
}

TEST_F(ImageWindowCommandsTest, DeepCopyPutsThePictureOnTheClipboardWhileARendererIsOffered) {
    CScopeView* view = NewImage(77);
    ASSERT_NE(view, nullptr);
    // Cleared first, so that a picture left from before cannot pass for the copy.
    QGuiApplication::clipboard()->clear();
    ASSERT_TRUE(Enabled(cmd::ID_EDIT_DEEP_COPY));
    Run(cmd::ID_EDIT_DEEP_COPY);
    const QImage copied = QGuiApplication::clipboard()->image();
    ASSERT_EQ(copied.size(), QSize(12, 9)) << "no measurements: the plain picture";
    EXPECT_EQ(copied.pixelColor(5, 4), QColor(77, 77, 77));

    // Without the measurement renderer there is nothing to draw the objects with.
    auto* renderer = TheMainHost().Find<RenderMeasurementImage>();
    ASSERT_NE(renderer, nullptr);
    // Offering null withdraws the renderer. The check that follows is an EXPECT, which does not
    // leave the test, so the renderer is offered again even when it fails.
    TheMainHost().Offer<RenderMeasurementImage>(nullptr);
    EXPECT_FALSE(Enabled(cmd::ID_EDIT_DEEP_COPY));
    TheMainHost().Offer<RenderMeasurementImage>(renderer);
}

// The View menu's Preset submenu: refilled each time it opens, the names shown as written.
class GridPresetMenuTest : public ImageWindowCommandsTest {
protected:
    void SetUp() override {
        ImageWindowCommandsTest::SetUp();
        saved_ = TheGridPresets();
    }
    void TearDown() override {
        // The list is shared by the whole program, so it is put back before the base class tears
        // down.
        TheGridPresets() = saved_;
        ImageWindowCommandsTest::TearDown();
    }
    QMenu* PresetMenu() { return main().menuBar()->findChild<QMenu*>(QStringLiteral("ids_rulerpreset")); }
    QList<QAction*> OpenPresetMenu() {
        QMenu* menu = PresetMenu();
        if (!menu)
            return {};
        // Sending the signal by hand fills the menu without popping it up. Since each opening
        // fills it anew, entries from an earlier call should not be used after the next one.
        emit menu->aboutToShow();
        return menu->actions();
    }
    std::vector<GridPreset> saved_;
};

TEST_F(GridPresetMenuTest, EmptyListShowsOneDisabledEntry) {
    TheGridPresets().clear();
    QMenu* menu = PresetMenu();
    ASSERT_NE(menu, nullptr) << "View > Preset";
    EXPECT_EQ(menu->parent(), main().menuBar()->findChild<QMenu*>(QStringLiteral("mnu_view")));
    // With a picture open, the entry can be disabled only because the list is empty, not for want
    // of a window.
    ASSERT_NE(NewImage(3), nullptr);
    const QList<QAction*> entries = OpenPresetMenu();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_FALSE(entries[0]->isEnabled());
}

TEST_F(GridPresetMenuTest, ChoosingAPresetAppliesItToTheActiveWindow) {
    TheGridPresets() = {{QStringLiteral("R&D lines"), {{GridLineFlags::Vertical, 4, 0}, {0, 5, 0}}},
                        {QStringLiteral("cells"), {{GridLineFlags::Divided, 3, 0}}}};
    // Without an image window the presets have nothing to lie over.
    QList<QAction*> entries = OpenPresetMenu();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_FALSE(entries[0]->isEnabled());
    EXPECT_EQ(entries[0]->text(), u"R&&D lines");

    CScopeView* view = NewImage(3);
    ASSERT_NE(view, nullptr);
    entries = OpenPresetMenu();
    ASSERT_EQ(entries.size(), 2);
    ASSERT_TRUE(entries[1]->isEnabled());
    entries[1]->trigger();
    testsupport::Pump();
    // Mode and line count together tell which preset was applied: 3 with one line for "cells", 2
    // with two lines for the first.
    EXPECT_EQ(view->GridMarkers().GridMode(), 3);
    ASSERT_EQ(view->GridMarkers().GridLines().size(), 1u);
    // Applied over "cells", the first preset must replace its line, not add to it: two lines are
    // expected, not three.
    OpenPresetMenu()[0]->trigger();
    testsupport::Pump();
    EXPECT_EQ(view->GridMarkers().GridMode(), 2);
    EXPECT_EQ(view->GridMarkers().GridLines().size(), 2u);
}

TEST_F(GridPresetMenuTest, OnlyTheFirstTwentyPresetsAreListed) {
    TheGridPresets().assign(25, GridPreset{QStringLiteral("p"), {{GridLineFlags::Vertical, 4, 0}}});
    ASSERT_NE(NewImage(3), nullptr);
    const QList<QAction*> entries = OpenPresetMenu();
    ASSERT_EQ(entries.size(), kMaxGridPresets);
    // The ids count up from ID_GRID_NO_PRESET, so the last entry listed has that id plus the limit
    // less one.
    EXPECT_EQ(entries.back()->data().toInt(), int(cmd::ID_GRID_NO_PRESET) + kMaxGridPresets - 1);
}

} // namespace
