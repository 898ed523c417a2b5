// Measure > Custom: one item per user-defined composite type; choosing one in an image window starts
// drawing that type.
#include "document/new_image_window.h"
#include "mainframe/ui/mainframe.h"
#include "measure/model/layer_set.h"
#include "measure/model/measure_tool_input.h"
#include "measure/model/user_lists.h"
#include "platform/command_ids.h"
#include "platform/message_ids.h"
#include "platform/messages.h"
#include "platform/module_host.h"
#include "support/main_app_fixture.h"
#include "support/shown_frames.h"
#include "support/test_support.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <vector>

namespace {

using testsupport::Pump;

// Checks two menus that list the user's composite object types, one found by command id and one
// inside the Measure menu, and also the Layer menu's command states and z-order submenu. The
// fixture copies the shared type list before a test and puts it back afterwards, so a test can
// clear or replace it freely. The type tests set the list, emit a menu's aboutToShow by hand, and
// then compare its items. To choose a type they open an image window, add a layer, run the item,
// and read the result from MeasureToolInput. The signal has to be emitted again after any change
// to list, window or tool before the items are read.
class CustomObjectMenuTest : public MainAppFixture {
protected:
    CustomObjectMenuTest() : MainAppFixture("ScopeCustomObjectMenuTest") {}
    void SetUp() override {
        MainAppFixture::SetUp();
        saved_ = MeasureLists().objectTypes;
    }
    void TearDown() override {
        MeasureLists().objectTypes = saved_;
        MainAppFixture::TearDown();
    }
    // The answer is set before the first close message goes out, so it is already in place while
    // the windows close.
    void CloseWindows() override {
        answers().answer = 2;
        for (CScopeFrame* f : Frames())
            SendScopeMessage(f, msg::MSG_CLOSE_FRAME, 0, 0);
        Pump();
    }
    // Returns the item texts as they stand after aboutToShow, which is emitted here because the
    // menu never pops up. A missing menu gives the single text "no menu", and firstEnabled is
    // written only when there is a first item, so otherwise it keeps the caller's value.
    QStringList Items(bool* firstEnabled = nullptr) {
        auto* menu = main().findChild<QMenu*>(QStringLiteral("menu%1").arg(cmd::ID_MEASURE_CUSTOM_OBJECT));
        if (!menu)
            return {QStringLiteral("no menu")};
        emit menu->aboutToShow();
        QStringList texts;
        for (QAction* a : menu->actions())
            texts << a->text();
        if (firstEnabled && !menu->actions().isEmpty())
            *firstEnabled = menu->actions().front()->isEnabled();
        return texts;
    }
    std::list<CustomObjectType> saved_;
};

TEST_F(CustomObjectMenuTest, TypesAreListedAndChoosingOneStartsIt) {
    MeasureLists().objectTypes.clear();
    // Starts true so that the check below can fail: "no menu" would also count as one text, but
    // would leave this flag untouched.
    bool enabled = true;
    EXPECT_EQ(Items(&enabled).size(), 1);
    EXPECT_FALSE(enabled) << "one disabled item says there is none";

    MeasureLists().objectTypes = {{"{A}", QStringLiteral("Pins & holes"), {DT_POINT, DT_POINT}},
                                  {"{B}", QStringLiteral("Gap"), {DT_LINE}}};
    // Qt takes a single "&" in an action's text as the shortcut marker, so a type name holding one
    // must appear with it doubled.
    EXPECT_EQ(Items(&enabled), (QStringList{QStringLiteral("Pins && holes"), QStringLiteral("Gap")}));
    EXPECT_FALSE(enabled) << "no image window";

    PackedDib dib = PackedDib::Create(64, 48, 24);
    auto* frame = testsupport::FrameOf(OpenImageWindow(dib, {}));
    ASSERT_NE(frame, nullptr);
    Pump();
    CScopeView* view = frame->View();
    view->Document().Layers().AddLayer(nullptr);
    Items(&enabled);
    EXPECT_TRUE(enabled);
    // Type commands are numbered from the first id in list order, counting from 0, so +1 is the
    // second type, "{B}".
    Run(cmd::ID_MEASURE_OBJECT_TYPE_FIRST + 1);
    MeasureToolInput* input = ActiveModuleHost()->Find<MeasureToolInput>();
    ASSERT_NE(input, nullptr);
    // The draw type says only that a composite object is drawn; the key checked next tells which
    // one.
    EXPECT_EQ(input->DrawType(), DT_MEAOBJ);
    EXPECT_EQ(input->ObjectType(), "{B}");
    EXPECT_EQ(view->Mode(), ViewMode::Measure);
    EXPECT_TRUE(view->IsCommandChecked(cmd::ID_MEASURE_OBJECT_TYPE_FIRST + 1));
    input->SetDrawType(DT_SELECT);
}

} // namespace

namespace {

// findChild searches all descendants by object name, not just direct children, and gives null when
// none matches.
QMenu* SubMenu(QWidget* parent, const char* key) {
    return parent->findChild<QMenu*>(QString::fromLatin1(key));
}

} // namespace

// The Layer menu: the commands that choose among layers need one, their dialogs say so with "...",
// and the z-order commands sit under Arrangement > Z Order.
TEST_F(CustomObjectMenuTest, LayerMenuStatesTextsAndZOrderSubmenu) {
    PackedDib dib = PackedDib::Create(64, 48, 24);
    auto* frame = testsupport::FrameOf(OpenImageWindow(dib, {}));
    ASSERT_NE(frame, nullptr);
    Pump();
    // States are refreshed before each read, so the result reflects the layers present at that
    // moment.
    const auto enabled = [this](unsigned id) {
        main().RefreshCommandStates();
        return main().action(id)->isEnabled();
    };
    const unsigned choosers[] = {cmd::ID_LAYER_REMOVE, cmd::ID_LAYER_CURRENT, cmd::ID_LAYER_SHOW_HIDE};
    // Without this precondition the disabled checks below would prove nothing about a document
    // that has no layers.
    ASSERT_TRUE(frame->View()->Document().Layers().layers().empty());
    EXPECT_TRUE(enabled(cmd::ID_LAYER_NEW));
    for (unsigned id : choosers) {
        EXPECT_FALSE(enabled(id)) << id << ": no layer to choose";
        EXPECT_TRUE(main().action(id)->text().endsWith(QStringLiteral("..."))) << id;
    }
    frame->View()->Document().Layers().AddLayer(nullptr);
    for (unsigned id : choosers)
        EXPECT_TRUE(enabled(id)) << id;

    QMenu* layer = SubMenu(main().menuBar(), "mnu_layer");
    ASSERT_NE(layer, nullptr);
    QMenu* arrangement = SubMenu(layer, "mnu_arrangement");
    ASSERT_NE(arrangement, nullptr);
    QMenu* zOrder = SubMenu(arrangement, "mnu_zorder");
    ASSERT_NE(zOrder, nullptr);
    std::vector<unsigned> ids;
    // An action without a number in its data would add a 0 here, so the comparison below also
    // catches stray entries, not just a wrong order.
    for (QAction* a : zOrder->actions())
        ids.push_back(a->data().toUInt());
    EXPECT_EQ(ids, (std::vector<unsigned>{cmd::ID_ZORDER_TOP, cmd::ID_ZORDER_BOTTOM, cmd::ID_ZORDER_UP,
                                          cmd::ID_ZORDER_DOWN}));
    // actions() gives the menu's direct entries, so the commands nested under Arrangement are not
    // counted here.
    for (QAction* a : layer->actions())
        EXPECT_FALSE(a->data().toUInt() >= cmd::ID_ZORDER_TOP && a->data().toUInt() <= cmd::ID_ZORDER_DOWN)
            << "no z-order command flat in the Layer menu";
}

// The same types in the Measure menu's Custom submenu.
TEST_F(CustomObjectMenuTest, MeasureMenuHasTheCustomSubmenu) {
    QMenu* measure = SubMenu(main().menuBar(), "mnu_measure");
    ASSERT_NE(measure, nullptr);
    QMenu* custom = SubMenu(measure, "mnu_measure_custom");
    ASSERT_NE(custom, nullptr);
    MeasureLists().objectTypes.clear();
    emit custom->aboutToShow();
    ASSERT_EQ(custom->actions().size(), 1);
    EXPECT_FALSE(custom->actions().front()->isEnabled()) << "one disabled item says there is none";

    MeasureLists().objectTypes = {{"{A}", QStringLiteral("Pins & holes"), {DT_POINT, DT_POINT}},
                                  {"{B}", QStringLiteral("Gap"), {DT_LINE}}};
    PackedDib dib = PackedDib::Create(64, 48, 24);
    auto* frame = testsupport::FrameOf(OpenImageWindow(dib, {}));
    ASSERT_NE(frame, nullptr);
    Pump();
    frame->View()->Document().Layers().AddLayer(nullptr);
    // Emitted again because the list, the window and the layer have all changed since the menu was
    // last filled.
    emit custom->aboutToShow();
    QStringList texts;
    for (QAction* a : custom->actions())
        texts << a->text();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Pins && holes"), QStringLiteral("Gap")}));
    ASSERT_TRUE(custom->actions()[1]->isEnabled());
    // Goes through the menu item itself instead of running a command id, so the link from the item
    // to its type is tested too.
    custom->actions()[1]->trigger();
    Pump();
    MeasureToolInput* input = ActiveModuleHost()->Find<MeasureToolInput>();
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->ObjectType(), "{B}");
    // The check mark is read from freshly fetched actions after another aboutToShow, since the
    // choice was made after the previous one.
    emit custom->aboutToShow();
    EXPECT_TRUE(custom->actions()[1]->isChecked());
    // Puts the tool back to selecting, so the test does not end with "{B}" still being drawn.
    input->SetDrawType(DT_SELECT);
}
