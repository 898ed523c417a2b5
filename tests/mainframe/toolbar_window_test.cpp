// The main window's toolbar boxes, drop-down buttons, bar and tab menus, saved toolbar and the
// Windows and Customize dialogs, with the boxes' tables from a fake source.

#include "mainframe/main_host.h"
#include "mainframe/ui/mainframe.h"
#include "mainframe/ui/toolbar_boxes.h"
#include "mainframe/ui/toolbar_customize_dlg.h"
#include "mainframe/ui/windows_dialog.h"
#include "platform/command_ids.h"
#include "platform/main_messages.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "platform/toolbar_box_sources.h"
#include "sdk/lngx/lngx.h"
#include "support/test_support.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// One object stands in for all four box interfaces, so a test prepares what the boxes see by
// writing the public fields and reads back what the boxes did from the same object.
class FakeBoxSource final : public UnitBoxSource,
                            public MagnificationBoxSource,
                            public TargetBoxSource,
                            public ZoomBoxTarget {
public:
    std::vector<UnitChoice> units;
    int currentUnit = 0;
    // Grows only through SelectUnit. A test that assigns currentUnit directly leaves no entry
    // here, so the list shows which selections came from the window's side.
    std::vector<int> selectedUnits;
    std::vector<MagnificationChoice> magnifications;
    // -1 means that no magnification is current; the box then has to show its closing "NA" entry.
    int currentMagnification = -1;
    std::vector<QString> targets;
    std::vector<std::pair<QMdiSubWindow*, int>> zooms;

    std::vector<UnitChoice> Units() override { return units; }
    int CurrentUnit() override { return currentUnit; }
    void SelectUnit(int slot) override {
        currentUnit = slot;
        selectedUnits.push_back(slot);
    }
    std::vector<MagnificationChoice> Magnifications() override { return magnifications; }
    int CurrentMagnification() override { return currentMagnification; }
    void SetCurrentMagnification(int index) override { currentMagnification = index; }
    std::vector<QString> Targets() override { return targets; }
    // Records the window along with the value, so a test can tell that the zoom went to the active
    // window and not just that some zoom was sent. Returning true reports every zoom as applied.
    bool ApplyZoom(QMdiSubWindow* window, int value) override {
        zooms.emplace_back(window, value);
        return true;
    }
};

using TB = ToolbarGroup;

// The buttons the modules declare, as far as these tests look at them: open, save and the
// browsers, the measuring tools with their variant menus, and the astronomy toolbar's markers and
// frames.
constexpr CommandDeclaration kModuleButtons[] = {
    {cmd::ID_FILE_OPEN, {"document-open", "ids_open", {TB::File, 10}, {TB::File, 10}}},
    {cmd::ID_FILE_SAVE, {"document-save", "ids_save", {TB::File, 20}, {TB::File, 20}}},
    {cmd::ID_FILE_BROWSE, {"folder-open", "ids_browse", {TB::Browse, 10}, {TB::File, 40}}},
    {cmd::ID_FILE_THUMBNAIL, {"view-preview", "ids_thumbnail", {TB::Browse, 20}, {TB::File, 50}}},
    {cmd::ID_MODE_TRACK, {"transform-move", "ids_toolbartrack", {TB::Mode, 10}, {TB::Mode, 10}}},
    {cmd::ID_MEASURE_OBJECT_SELECT, {"edit-select", "ids_toolbarselect", {TB::MeasureShapes, 10}}},
    {cmd::ID_MEASURE_ANGLE, {"snap-angle", "ids_angle", {TB::MeasureShapes, 20}}},
    {cmd::ID_MEASURE_LINE, {"draw-line", "ids_line", {TB::MeasureShapes, 40}}},
    {cmd::ID_MEASURE_RECTANGLE, {"draw-rectangle", "ids_rect", {TB::MeasureShapes, 90}}},
    {cmd::ID_MEASURE_ELLIPSE, {"draw-ellipse", "ids_ellipse", {TB::MeasureShapes, 100}}},
    {cmd::ID_MEASURE_CIRCLE, {"draw-circle", "ids_circle", {TB::MeasureShapes, 110}}},
    {cmd::ID_CROSSHAIR, {"crosshairs", "ids_toolbarcrosshair", {}, {TB::Markers, 10}}},
    {cmd::ID_CIRCLE_MARKER, {"draw-circle", "ids_circle", {}, {TB::Markers, 20}}},
    {cmd::ID_CENTER, {"zoom-fit-best", "ids_toolbarcenter", {}, {TB::Markers, 40}}},
    {cmd::ID_PREVIOUS_FRAME, {"go-previous", "ids_serprev", {}, {TB::Frames, 10}}},
    {cmd::ID_NEXT_FRAME, {"go-next", "ids_sernext", {}, {TB::Frames, 20}}},
};

// File > Open and Save, so that the File menu has commands beside the window's own.
constexpr MenuEntry kModuleMenus[] = {
    {"mnu_file", MenuGroup::FileOpen, 10, cmd::ID_FILE_OPEN},
    {"mnu_file", MenuGroup::FileSave, 10, cmd::ID_FILE_SAVE},
};

// Stands in for the real modules: without it the frame would have no declarations for the open,
// measuring, marker and frame buttons that the tests look up. Both tables are constexpr at
// namespace scope, so they outlive the host's use of them.
class ModuleButtons final : public Module {
public:
    void Start(ModuleHost& host) override {
        host.DeclareCommands(kModuleButtons);
        host.AddMenuTable(kModuleMenus);
    }
};

class ToolbarWindowTest : public ::testing::Test {
protected:
    // The order matters: texts, an emptied profile, the offered source, the started module and the
    // window factories all have to be in place before Make builds the frame at the end, because
    // the frame's menus, toolbar and boxes are filled from them.
    void SetUp() override {
        lngx_load_text_for_testing(testsupport::ShippedEnglishTexts());
        // The profile is not a member of the fixture, so it is emptied here. Otherwise a toolbar
        // or image type stored by one test would be picked up by the frame of the next.
        Profile& p = AppProfile();
        for (const QString& s : p.Sections())
            p.RemoveSection(s);
        // The table has 24 slots but only the first four are filled in. The unit box is expected
        // to list four entries, so the empty slots must be skipped.
        source.units.resize(24);
        source.units[0] = {QStringLiteral("Pixel"), QStringLiteral("px"), true};
        source.units[1] = {QStringLiteral("Micron"), QStringLiteral("um"), true};
        source.units[2] = {QStringLiteral("Millimetre"), QStringLiteral("mm"), true};
        source.units[3] = {QStringLiteral("Nanometre"), QStringLiteral("nm"), true};
        // 4 << i gives 4x, 8x, 16x, 32x and 64x, all calibrated in um at first.
        for (int i = 0; i < 5; ++i)
            source.magnifications.push_back({QStringLiteral("%1x").arg(4 << i), QStringLiteral("um")});
        // Index 2, the 16x entry, gets a different unit from the others, so that choosing it has
        // to move the unit box to slot 3, Nanometre.
        source.magnifications[2].unitAbbreviation = QStringLiteral("nm");
        OfferSource(&source);
        TheMainHost().StartModule(buttons);
        // Plain MDI windows replace the real image and browser windows; the id ends up in the
        // title, so 130 gives "window 130". The factory hands over ownership through the
        // unique_ptr, and setWidget makes the inner widget a child of the window.
        for (ChildFrameClass c : {ChildFrameClass::ImageFrame, ChildFrameClass::BrowseFrame})
            TheMainHost().SetChildFrameFactory(c, [](int id) {
                auto w = std::make_unique<QMdiSubWindow>();
                w->setWidget(new QWidget);
                w->setWindowTitle(QStringLiteral("window %1").arg(id));
                return w;
            });
        Make(false);
    }
    // Undoes SetUp with the frame first: the global pointer is cleared before the frame is
    // destroyed, and the frame goes while its source and module are still registered.
    // TheMainHost() outlives the test, so whatever was registered there has to be withdrawn.
    void TearDown() override {
        SetMainFrame(nullptr);
        frame.reset();
        OfferSource(nullptr);
        TheMainHost().StopModule(buttons);
        for (ChildFrameClass c : {ChildFrameClass::ImageFrame, ChildFrameClass::BrowseFrame})
            TheMainHost().SetChildFrameFactory(c, nullptr);
        QCoreApplication::sendPostedEvents();
    }
    // The host looks a source up by its interface type, so the one object is offered four times.
    // Passing null withdraws it again, which TearDown needs because the host would otherwise keep
    // pointers to a fixture member that is about to be destroyed.
    static void OfferSource(FakeBoxSource* fake) {
        TheMainHost().Offer<UnitBoxSource>(fake);
        TheMainHost().Offer<MagnificationBoxSource>(fake);
        TheMainHost().Offer<TargetBoxSource>(fake);
        TheMainHost().Offer<ZoomBoxTarget>(fake);
    }
    // Also serves as a restart: a second call destroys the old frame before it builds the new one,
    // which then reads the profile as it stands. Pointers to boxes, actions or child windows taken
    // before the call are no longer valid. It returns void because ASSERT_TRUE leaves the function
    // on failure.
    void Make(bool astronomy) {
        SetMainFrame(nullptr);
        frame.reset();
        frame = std::make_unique<CMainFrame>(astronomy);
        ASSERT_TRUE(frame->Create());
        SetMainFrame(frame.get());
        frame->show();
    }
    QComboBox* Box(unsigned id) const { return frame->toolbarBoxes().box(id); }
    // Reduces a menu to its command ids in order, with 0 for a separator, so one vector comparison
    // checks both the entries and their grouping. An action without a stored id also reads as 0.
    static std::vector<unsigned> Ids(const QMenu& menu) {
        std::vector<unsigned> ids;
        for (QAction* a : menu.actions())
            ids.push_back(a->isSeparator() ? 0u : a->data().toUInt());
        return ids;
    }
    // The same reduction for the toolbar. The save and reset test compares these lists, since the
    // QAction pointers differ once Make has built another frame.
    std::vector<unsigned> ToolbarIds() const {
        std::vector<unsigned> ids;
        for (QAction* a : frame->mainToolBar()->actions())
            ids.push_back(a->isSeparator() ? 0u : a->data().toUInt());
        return ids;
    }

    // Declared before the frame, so it is destroyed after it; members go in reverse order.
    FakeBoxSource source;
    ModuleButtons buttons;
    std::unique_ptr<CMainFrame> frame;
};

// Typed text is parsed with blanks and a percent sign allowed, so " 150 % " gives 150. The fit
// entries give negative codes, here -2 and -3. Text that is no zoom, such as "150x" or an empty
// line, must reach no window at all.
TEST_F(ToolbarWindowTest, TypedOrChosenZoomReachesTheActiveWindow) {
    QMdiSubWindow* child = frame->CreateChildFrame(ChildFrameClass::ImageFrame, 130);
    ASSERT_NE(child, nullptr);
    QComboBox* zoom = Box(cmd::ID_ZOOM_COMBO);
    ASSERT_NE(zoom, nullptr);
    const struct {
        const char* typed;
        std::optional<int> value;
    } cases[] = {{" 150 % ", 150}, {"150x", std::nullopt}, {"Fit to Height", -2}, {"", std::nullopt}};
    for (const auto& c : cases) {
        // Cleared for each case, so that a size of 1 means exactly one zoom for this text.
        source.zooms.clear();
        zoom->lineEdit()->setText(QString::fromUtf8(c.typed));
        // Setting the text alone applies nothing; the Return key is what commits it.
        QTest::keyClick(zoom->lineEdit(), Qt::Key_Return);
        if (c.value) {
            ASSERT_EQ(source.zooms.size(), 1u) << c.typed;
            EXPECT_EQ(source.zooms[0].first, child);
            EXPECT_EQ(source.zooms[0].second, *c.value);
        } else {
            EXPECT_TRUE(source.zooms.empty()) << c.typed;
        }
        EXPECT_EQ(frame->toolbarBoxes().zoomText(), QString::fromUtf8(c.typed)); // kept even when unread
    }
    source.zooms.clear();
    zoom->setCurrentIndex(zoom->findText(QStringLiteral("Fit to Window")));
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the test
    // emits it by hand after moving the index. The other box tests do the same.
    emit zoom->activated(zoom->currentIndex());
    ASSERT_EQ(source.zooms.size(), 1u);
    EXPECT_EQ(source.zooms[0].second, -3);
}

// 1:3 and 2:6 both come out as "33%". The second call must leave the edit text alone, which the
// count of editTextChanged signals shows: it stays at 1.
TEST_F(ToolbarWindowTest, ZoomTextIsSetOnceForTheSameRatio) {
    QComboBox* zoom = Box(cmd::ID_ZOOM_COMBO);
    int changes = 0;
    QObject::connect(zoom, &QComboBox::editTextChanged, [&] { ++changes; });
    frame->SetZoomText(1, 3);
    EXPECT_EQ(zoom->currentText(), u"33%");
    EXPECT_EQ(changes, 1);
    frame->SetZoomText(2, 6);
    EXPECT_EQ(changes, 1);
}

TEST_F(ToolbarWindowTest, UnitAndMagnificationBoxesFollowTheTables) {
    QComboBox* unit = Box(cmd::ID_UNIT_COMBO);
    QComboBox* magnification = Box(cmd::ID_MAGNIFICATION_COMBO);
    ASSERT_TRUE(unit && magnification);
    EXPECT_EQ(unit->count(), 4);
    EXPECT_EQ(unit->itemText(1), u"Micron (um)");
    // Five magnifications from the source and the "NA" entry, which comes last and so has index 5.
    ASSERT_EQ(magnification->count(), 6);
    EXPECT_EQ(magnification->currentIndex(), 5); // "NA": no current entry
    EXPECT_EQ(magnification->itemText(5), u"NA");

    // Choosing the entry calibrated in nanometres selects unit slot 3 as well.
    magnification->setCurrentIndex(2);
    emit magnification->activated(2);
    EXPECT_EQ(source.currentMagnification, 2);
    EXPECT_EQ(unit->currentIndex(), 3);
    // Exactly one selection: the box passes the unit on once, and moving the unit box's index in
    // answer does not send a second one.
    EXPECT_EQ(source.selectedUnits, std::vector<int>{3});

    // The calibration dialog's change: a new entry chosen elsewhere, the boxes refilled.
    source.magnifications.push_back({QStringLiteral("100x"), QStringLiteral("mm")});
    // The added 100x takes index 5, where "NA" was, and "NA" moves to 6, so the count becomes 7.
    // The value is written straight into the source, so the box can learn of it only through the
    // message below.
    source.currentMagnification = 5;
    SendScopeMessage(frame.get(), msg::MSG_MAGNIFICATION_CHANGED, 1, 0);
    EXPECT_EQ(magnification->count(), 7);
    EXPECT_EQ(magnification->currentIndex(), 5);
    // 100x is calibrated in mm, which is slot 2, so the unit box follows the magnification on this
    // path too.
    EXPECT_EQ(unit->currentIndex(), 2);

    // A unit table change refills; a current-unit change only selects.
    source.units[4] = {QStringLiteral("Inch"), QStringLiteral("in"), true};
    source.currentUnit = 4;
    // With 18 the list keeps its four entries although slot 4 is now filled; only the message with
    // 17 makes the box read the table again and find Inch.
    SendScopeMessage(frame.get(), msg::MSG_UNITS_CHANGED, 18, 0);
    EXPECT_EQ(unit->count(), 4);
    SendScopeMessage(frame.get(), msg::MSG_UNITS_CHANGED, 17, 0);
    EXPECT_EQ(unit->count(), 5);
    EXPECT_EQ(unit->currentIndex(), 4);
}

TEST_F(ToolbarWindowTest, AstronomyTargetAndImageTypeStoreNaWithoutAChoice) {
    // Both settings have to be stored before Make(true), because the boxes take their first
    // selection from the profile while the frame is being built.
    settings::Put(AppProfile(), settings::kImageType, QStringLiteral("Comet"));
    source.targets = {QStringLiteral("M31"), QStringLiteral("M42")};
    settings::Put(AppProfile(), settings::kTarget, QStringLiteral("M42"));
    Make(true);
    QComboBox* type = Box(cmd::ID_IMAGE_TYPE_COMBO);
    QComboBox* target = Box(cmd::ID_TARGET_COMBO);
    ASSERT_TRUE(type && target);
    EXPECT_EQ(type->count(), 5);
    EXPECT_EQ(type->currentIndex(), 0); // an unknown stored type selects the first
    // The fallback is written back as well: "Comet" in the profile has been replaced by the first
    // type.
    EXPECT_EQ(settings::Get(AppProfile(), settings::kImageType), u"Light Frame");
    EXPECT_EQ(target->currentIndex(), 1);
    EXPECT_EQ(target->count(), 3);

    // Index -1 is a combo box without a selection. Both boxes must turn it into the stored text
    // "NA" and must not use the index to look up an entry.
    target->setCurrentIndex(-1);
    emit target->activated(-1);
    EXPECT_EQ(settings::Get(AppProfile(), settings::kTarget), u"NA");
    type->setCurrentIndex(-1);
    emit type->activated(-1);
    EXPECT_EQ(settings::Get(AppProfile(), settings::kImageType), u"NA");
    type->setCurrentIndex(2);
    emit type->activated(2);
    EXPECT_EQ(settings::Get(AppProfile(), settings::kImageType), u"Dark Frame");
}

// No image window is created in this test on purpose: with one active, the ellipse command could
// be taken by it and the menu would not open.
TEST_F(ToolbarWindowTest, ToolButtonsOpenTheirVariantMenus) {
    auto* button = qobject_cast<QToolButton*>(
        frame->mainToolBar()->widgetForAction(frame->action(cmd::ID_MEASURE_ELLIPSE)));
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->menu(), nullptr);
    EXPECT_EQ(Ids(*button->menu()),
              (std::vector<unsigned>{cmd::ID_MEASURE_ELLIPSE_2, cmd::ID_MEASURE_ELLIPSE_5}));
    EXPECT_EQ(button->popupMode(), QToolButton::MenuButtonPopup);
    // The button's own command, taken by no image window, opens the button's own menu.
    bool shown = false;
    // The popup runs its own event loop inside RunCommand, so the check has to be queued
    // beforehand. It fires while the menu is open, compares it with the button's menu and closes
    // it; without the close, RunCommand would not return. If no menu opens, shown stays false.
    QTimer::singleShot(0, [&] {
        if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            shown = popup == button->menu();
            popup->close();
        }
    });
    frame->RunCommand(cmd::ID_MEASURE_ELLIPSE);
    EXPECT_TRUE(shown);
}

// The menu depends on the bar under the pointer: the toolbar's ends with Reset, the menu bar's
// with Customize, and a pane caption's has no Customize entry at all.
TEST_F(ToolbarWindowTest, BarMenusOverToolbarPaneCaptionAndMenuBar) {
    const std::unique_ptr<QMenu> overToolbar = frame->BarContextMenu(frame->mainToolBar());
    std::vector<unsigned> ids = Ids(*overToolbar);
    // Guards the call of back() below, which is undefined on an empty vector.
    ASSERT_GE(ids.size(), 2u);
    EXPECT_EQ(ids.back(), cmd::ID_TOOLBAR_RESET);
    EXPECT_EQ(overToolbar->actions().back()->text(), u"&Reset Toolbar");
    const std::unique_ptr<QMenu> overMenuBar = frame->BarContextMenu(frame->menuBar());
    EXPECT_EQ(Ids(*overMenuBar).back(), cmd::ID_CUSTOMIZE_TOOLBAR);
    QDockWidget* pane = frame->pane(22);
    ASSERT_NE(pane, nullptr);
    const std::unique_ptr<QMenu> overCaption = frame->BarContextMenu(pane);
    ids = Ids(*overCaption);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), cmd::ID_CUSTOMIZE_TOOLBAR), 0);
    EXPECT_EQ(ids.back(), cmd::ID_VIEW_PROPERTY);
    // The pane entries are the window's own checkable commands.
    EXPECT_EQ(overCaption->actions().at(2), frame->action(cmd::ID_VIEW_CAMERA));
}

// The tab menu is built for the active window, and a newly created window becomes the active one.
// A lone image window gets the file entries and no tab group entries; with the browser window
// active the file entries are gone and the group entries follow a separator.
TEST_F(ToolbarWindowTest, TabMenusOfImageAndOtherWindows) {
    ASSERT_NE(frame->CreateChildFrame(ChildFrameClass::ImageFrame, 130), nullptr);
    std::unique_ptr<QMenu> menu = frame->TabContextMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Ids(*menu), (std::vector<unsigned>{cmd::ID_CLOSE_WINDOW, cmd::ID_CLOSE_ALL_BUT_THIS,
                                                 cmd::ID_ACTIVATE_VIDEO_WINDOW, cmd::ID_FILE_PROPERTIES,
                                                 cmd::ID_COPY_FULL_PATH, cmd::ID_BROWSE_CONTAINING_FOLDER,
                                                 cmd::ID_OPEN_CONTAINING_FOLDER}));
    EXPECT_EQ(menu->actions().back()->text(), u"&Open Containing Folder");
    ASSERT_NE(frame->CreateChildFrame(ChildFrameClass::BrowseFrame, 117), nullptr);
    menu = frame->TabContextMenu();
    // Two tabs in one group: either new group may take the active one.
    EXPECT_EQ(Ids(*menu), (std::vector<unsigned>{
                              cmd::ID_CLOSE_WINDOW, cmd::ID_CLOSE_ALL_BUT_THIS, cmd::ID_ACTIVATE_VIDEO_WINDOW,
                              0, cmd::ID_NEW_HORIZONTAL_TAB_GROUP, cmd::ID_NEW_VERTICAL_TAB_GROUP}));
    // Close on the tab menu closes the active window.
    frame->RunCommand(cmd::ID_CLOSE_WINDOW);
    // Closed windows are deleted through deleteLater. No event loop runs in the test, and a plain
    // sendPostedEvents would leave such deletions pending, so the event type is named explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frame->mdiArea()->subWindowList().size(), 1);
}

TEST_F(ToolbarWindowTest, UnchangedToolbarSavesNothingAndARemovedButtonIsSaved) {
    // Kept as the reference for the reset at the end, taken before anything has changed the
    // toolbar.
    const std::vector<unsigned> shipped = ToolbarIds();
    frame->SaveToolbarState();
    EXPECT_FALSE(AppProfile().HasKey(QString::fromLatin1(settings::kToolbarButtons.section),
                                     QString::fromLatin1(settings::kToolbarButtons.name)));
    frame->mainToolBar()->removeAction(frame->action(cmd::ID_FILE_BROWSE));
    frame->SaveToolbarState();
    EXPECT_TRUE(AppProfile().HasKey(QString::fromLatin1(settings::kToolbarButtons.section),
                                    QString::fromLatin1(settings::kToolbarButtons.name)));
    std::vector<unsigned> changed = ToolbarIds();

    Make(false); // the next start takes the saved buttons back
    EXPECT_EQ(ToolbarIds(), changed);
    // The saved list must bring back the boxes as working widgets too, not only the plain buttons.
    EXPECT_NE(Box(cmd::ID_ZOOM_COMBO), nullptr);
    // The hook answers the reset question in place of a message box. With false, both the toolbar
    // and the saved key stay as they are; with true, the shipped buttons return and the key is
    // removed.
    frame->setResetQuestionHook([] { return false; });
    frame->RunCommand(cmd::ID_TOOLBAR_RESET);
    EXPECT_EQ(ToolbarIds(), changed);
    frame->setResetQuestionHook([] { return true; });
    frame->RunCommand(cmd::ID_TOOLBAR_RESET);
    EXPECT_EQ(ToolbarIds(), shipped);
    EXPECT_FALSE(AppProfile().HasKey(QString::fromLatin1(settings::kToolbarButtons.section),
                                     QString::fromLatin1(settings::kToolbarButtons.name)));
}

// What a screen reader says for each button: its tooltip, never the command's number.
TEST_F(ToolbarWindowTest, EveryButtonIsNamedByItsTooltip) {
    for (const bool astronomy : {false, true}) {
        Make(astronomy);
        frame->AddToolbarButton(cmd::ID_PROCESS_AUTO_CORRECTION,
                                nullptr); // a text button dropped from the menus
        int buttons = 0;
        for (QAction* a : frame->mainToolBar()->actions()) {
            // Separators and combo boxes have widgets of other classes, so the cast gives null for
            // them and they are skipped.
            auto* button = qobject_cast<QToolButton*>(frame->mainToolBar()->widgetForAction(a));
            if (!button)
                continue;
            ++buttons;
            QAccessibleInterface* read = QAccessible::queryAccessibleInterface(button);
            ASSERT_NE(read, nullptr);
            const QString name = read->text(QAccessible::Name);
            bool number = false;
            // A name that parses as a whole number, such as "30215", would mean that the command
            // id is being read out.
            name.toUInt(&number);
            EXPECT_FALSE(number || name.isEmpty()) << a->data().toUInt() << ": " << name.toStdString();
            EXPECT_EQ(name, a->toolTip()) << a->data().toUInt();
        }
        // Keeps the loop from passing without having checked anything, should the toolbar come up
        // nearly empty.
        EXPECT_GT(buttons, 10) << astronomy;
    }
}

TEST_F(ToolbarWindowTest, DroppedTextButtonLosesItsDots) {
    frame->AddToolbarButton(cmd::ID_PROCESS_AUTO_CORRECTION,
                            nullptr); // Auto Correction..., a command without an icon
    // A null position means the end of the toolbar, so the new button is the last action. It is an
    // action of its own and not the menu's, which is why its text can lose the dots while the
    // menu's keeps them.
    QAction* last = frame->mainToolBar()->actions().back();
    EXPECT_EQ(last->data().toUInt(), cmd::ID_PROCESS_AUTO_CORRECTION);
    EXPECT_EQ(last->text(), u"Auto &Correction");
    EXPECT_EQ(frame->action(cmd::ID_PROCESS_AUTO_CORRECTION)->text(),
              u"Auto &Correction...");       // the menu keeps its text
    frame->AddToolbarButton(30215, nullptr); // a generated preset command
    // The preset command is refused: the last action is still the one added before it.
    EXPECT_EQ(frame->mainToolBar()->actions().back(), last);
}

TEST_F(ToolbarWindowTest, CustomizeDialogListsTheMenusAndAddsDroppedCommands) {
    // The dialog does not change the frame by itself when a command is dropped; it calls back with
    // the id and the action to insert before.
    CMFCToolBarsCustomizeDialogEx dialog(
        frame->menuBar(), frame->mainToolBar(),
        [this](unsigned id, QAction* before) { frame->AddToolbarButton(id, before); }, frame.get());
    // A category a menu, and All Commands.
    int menus = 0;
    // Only top-level entries that open a submenu count as a category.
    for (const QAction* top : frame->menuBar()->actions())
        menus += top->menu() ? 1 : 0;
    ASSERT_GT(menus, 3);
    ASSERT_EQ(dialog.categories()->count(), menus + 1);
    EXPECT_EQ(dialog.categories()->item(0)->text(), u"File");
    EXPECT_EQ(dialog.categories()->item(dialog.categories()->count() - 1)->text(), u"All Commands");
    EXPECT_GT(dialog.commands()->count(), 3);
    const int before = dialog.buttons()->count();
    dialog.buttons()->setCurrentRow(0);
    dialog.findChild<QPushButton*>(QStringLiteral("remove"))->click();
    EXPECT_EQ(dialog.buttons()->count(), before - 1);
}

TEST_F(ToolbarWindowTest, WindowsDialogClosesTheChosenWindows) {
    QMdiSubWindow* first = frame->CreateChildFrame(ChildFrameClass::ImageFrame, 130);
    QMdiSubWindow* second = frame->CreateChildFrame(ChildFrameClass::ImageFrame, 131);
    ASSERT_TRUE(first && second);
    CMFCWindowsManagerDialogEx dialog(frame->tabGroups(), {}, frame.get());
    ASSERT_EQ(dialog.list()->count(), 2);
    // The second window was created last and is therefore active, so the dialog starts with it
    // selected and the button below acts on it without any further choice.
    EXPECT_EQ(dialog.SelectedWindows(), QList<QMdiSubWindow*>{second}); // the active one
    dialog.findChild<QPushButton*>(QStringLiteral("16922"))->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frame->mdiArea()->subWindowList(), QList<QMdiSubWindow*>{first});
    // The dialog stays open after closing windows, so its own list has to drop the closed one too.
    EXPECT_EQ(dialog.list()->count(), 1);
}

} // namespace
