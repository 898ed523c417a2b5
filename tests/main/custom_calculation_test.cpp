// A user calculation as the running program evaluates it: the measurement panes' runner hands the
// script to the sandboxed scripting service the reports module offers, and writes its result.

#include "mainframe/main_host.h"
#include "measure/model/custom_definition_dialogs.h"
#include "measure/model/custom_results.h"
#include "measure/model/ui/custom_calculation_manager.h"
#include "measure/model/ui/measure_list_page.h"
#include "measure/objects/measure_options.h"
#include "measure/objects/point_shape.h"
#include "measure/panes/custom_calculation_runner.h"
#include "platform/custom_calculation_service.h"
#include "support/main_app_fixture.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace {

class CustomCalculationTest : public MainAppFixture {
protected:
    CustomCalculationTest() : MainAppFixture("ScopeCustomCalculationTest") {}
};

TEST_F(CustomCalculationTest, ScriptsRunInTheSandboxAndComeBackFormatted) {
    CustomCalculationRunner* runner = TheMainHost().Find<CustomCalculationRunner>();
    ASSERT_TRUE(runner);
    ASSERT_TRUE(TheMainHost().Find<CustomCalculationService>());
    const int decimals = Options().decimals;
    Options().decimals = 2;
    Point a(POINT{3, 4});
    Point b(POINT{5, 6});
    CustomCalculation calculation;
    calculation.code = "function main(objects, info) return #objects * 1.5 end";
    EXPECT_EQ(runner->Run(calculation, {&a, &b}), QString("3.00"));
    // The objects' own result rows ask the same runner.
    ASSERT_TRUE(TheCalculationEvaluator());
    EXPECT_EQ(TheCalculationEvaluator()(a, calculation), QString("1.50"));
    // A boolean reads as the property grid's yes/no labels.
    calculation.code = "function main(objects, info) return #objects < 2 end";
    EXPECT_EQ(runner->Run(calculation, {&a}), QString("True"));
    EXPECT_EQ(runner->Run(calculation, {&a, &b}), QString("False"));
    // The sandbox has no io: the script's error comes back as its text.
    calculation.code = "function main(objects, info) return io.open('/etc/passwd') end";
    const std::optional<QString> refused = runner->Run(calculation, {&a});
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->contains("io")) << refused->toStdString();
    Options().decimals = decimals;
}

TEST_F(CustomCalculationTest, TheDefinitionEditorsAreOpenedFromTheListPageAndTheManager) {
    ASSERT_TRUE(TheMainHost().Find<CustomDefinitionDialogs>());
    CMeasureListPage page;
    for (QPushButton* button : {page.customObject, page.customColumn, page.customRow, page.customCalculation})
        EXPECT_TRUE(button->isEnabled()) << button->text().toStdString();
    CLuamanDlg manager({});
    EXPECT_TRUE(manager.add->isEnabled());
}

} // namespace
