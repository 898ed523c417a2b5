// Measure > Custom: one item per user-defined composite type; choosing one in an image window starts
// drawing that type.
#include "mainframe/ui/mainframe.h"
#include "measure/model/layer_set.h"
#include "measure/model/measure_tool_input.h"
#include "measure/model/user_lists.h"
#include "platform/command_ids.h"
#include "platform/message_ids.h"
#include "platform/messages.h"
#include "platform/module_host.h"
#include "support/main_app_fixture.h"
#include "support/test_support.h"
#include "view/ui/open_image.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

using testsupport::Pump;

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
    void CloseWindows() override {
        answers().answer = 2;
        for (CScopeFrame* f : Frames())
            SendScopeMessage(f, msg::MSG_CLOSE_FRAME, 0, 0);
        Pump();
    }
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
    bool enabled = true;
    EXPECT_EQ(Items(&enabled).size(), 1);
    EXPECT_FALSE(enabled) << "one disabled item says there is none";

    MeasureLists().objectTypes = {{"{A}", QStringLiteral("Pins & holes"), {DT_POINT, DT_POINT}},
                                  {"{B}", QStringLiteral("Gap"), {DT_LINE}}};
    EXPECT_EQ(Items(&enabled), (QStringList{QStringLiteral("Pins && holes"), QStringLiteral("Gap")}));
    EXPECT_FALSE(enabled) << "no image window";

    PackedDib dib = PackedDib::Create(64, 48, 24);
    auto* frame = qobject_cast<CScopeFrame*>(OpenImageWindow(dib, {}));
    ASSERT_NE(frame, nullptr);
    Pump();
    CScopeView* view = frame->View();
    view->Document().Layers().AddLayer(nullptr);
    Items(&enabled);
    EXPECT_TRUE(enabled);
    Run(cmd::ID_MEASURE_OBJECT_TYPE_FIRST + 1);
    MeasureToolInput* input = ActiveModuleHost()->Find<MeasureToolInput>();
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->DrawType(), DT_MEAOBJ);
    EXPECT_EQ(input->ObjectType(), "{B}");
    EXPECT_EQ(view->Mode(), ViewMode::Measure);
    EXPECT_TRUE(view->IsCommandChecked(cmd::ID_MEASURE_OBJECT_TYPE_FIRST + 1));
    input->SetDrawType(DT_SELECT);
}

} // namespace
