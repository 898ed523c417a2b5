// The calculation runner over the scripting service: what reaches the script and how its result
// is written in the tables.

#include "measure/objects/measure_options.h"
#include "measure/objects/units.h"
#include "measure/panes/script_calculation_runner.h"
#include "measure_fixture.h"
#include "sdk/lngx/lngx.h"

namespace {

// Returns a set answer and keeps what it was asked.
class FakeScripts final : public CustomCalculationService {
public:
    // Script and info are copied, so tests can inspect them after the call. Of the objects only
    // the number is kept, not the pointers.
    CalculationResult Run(const std::string& script, const std::vector<const Shape*>& objects,
                          const CalculationInfo& info) override {
        lastScript = script;
        lastCount = objects.size();
        lastInfo = info;
        return answer;
    }
    std::string Check(const std::string&) override { return {}; }
    CalculationResult answer;
    std::string lastScript;
    std::size_t lastCount = 0;
    CalculationInfo lastInfo;
};

// Decimals and angle unit are program-wide settings that these tests change. SetUp remembers both
// and TearDown puts them back, so one test's choice can't alter the text another expects.
class ScriptCalculationRunnerTest : public MeasureLayerFixture {
protected:
    void SetUp() override {
        MeasureLayerFixture::SetUp();
        savedDecimals = Options().decimals;
        savedAngleUnit = CurrentAngleUnit();
    }
    void TearDown() override {
        Options().decimals = savedDecimals;
        SetCurrentAngleUnit(savedAngleUnit);
        MeasureLayerFixture::TearDown();
    }
    int savedDecimals = 2;
    int savedAngleUnit = 1;
};

// Angle results arrive in radians: pi reads 180.0 with unit 1 and 1.000 with unit 2, while unit 0
// leaves 0.5 as it is. Zero decimals round rather than cut, so 2/3 becomes 1. Text is cut to 127
// characters, and a result holding no value gives the type mismatch message.
TEST_F(ScriptCalculationRunnerTest, ResultsAreWrittenByKindDecimalsAndAngleUnit) {
    CustomCalculation real;
    CustomCalculation angle;
    angle.valueKind = ValueKind::Angle;
    struct Case {
        const CustomCalculation* calculation;
        CalculationResult result;
        int decimals;
        int angleUnit;
        QString text;
    } cases[] = {
        {&real, {2.0 / 3}, 2, 1, "0.67"},
        {&real, {2.0 / 3}, 0, 1, "1"},
        {&real, {1.25}, 9, 1, "1.250000"}, // at most six decimals
        {&angle, {3.141592653589793}, 1, 1, "180.0"},
        {&angle, {3.141592653589793}, 3, 2, "1.000"},
        {&angle, {0.5}, 2, 0, "0.50"},
        {&real, {true}, 2, 1, lngx_string("ids_true")},
        {&real, {false}, 2, 1, lngx_string("ids_false")},
        {&real, {std::string(200, 'x')}, 2, 1, QString(127, 'x')},
        {&real, {}, 2, 1, lngx_string("ids_typemis")},
    };
    // The formatter takes neither setting as an argument, so both are set again for each row
    // before it is called.
    for (const Case& c : cases) {
        Options().decimals = c.decimals;
        SetCurrentAngleUnit(c.angleUnit);
        EXPECT_EQ(FormatCalculationResult(*c.calculation, c.result), c.text) << c.text.toStdString();
    }
}

TEST_F(ScriptCalculationRunnerTest, RunsThroughTheServiceWithTheUnitAndCalibration) {
    Draw(DT_LINE, {10, 10}, {110, 10}, "a");
    Draw(DT_LINE, {10, 50}, {60, 50}, "b");
    set.SetCalibration(2000);
    FakeScripts scripts;
    scripts.answer.value = 4.0;
    // The runner's callback captures this pointer by reference, so the same runner finds no
    // service at first and the fake once the pointer is set.
    CustomCalculationService* offered = nullptr;
    ScriptCalculationRunner runner([&] { return offered; });
    CustomCalculation calculation;
    calculation.code = "function main(o, i) return 4 end";
    EXPECT_FALSE(runner.Run(calculation, {At(0)})); // no scripting service: nothing runs
    offered = &scripts;
    Options().decimals = 1;
    EXPECT_EQ(runner.Run(calculation, {At(0), At(1)}), QString("4.0"));
    EXPECT_EQ(scripts.lastScript, calculation.code);
    EXPECT_EQ(scripts.lastCount, 2u);
    EXPECT_EQ(scripts.lastInfo.resolution, 2000);
    // The expectation is looked up from the current length unit, so the test holds whichever unit
    // is selected.
    const LengthUnit& unit = LengthUnits()[std::size_t(CurrentLengthUnit())];
    EXPECT_EQ(scripts.lastInfo.unitRatio, unit.unitsPerMetre);
    EXPECT_EQ(scripts.lastInfo.unitAbbreviation, unit.abbreviation.toStdString());
    // The service is still on offer here, so the empty code alone makes the run fail.
    calculation.code.clear();
    EXPECT_FALSE(runner.Run(calculation, {At(0)})); // an empty script runs nothing
}

TEST_F(ScriptCalculationRunnerTest, ObjectsOfACompositeObjectCarryItsRowNumber) {
    Draw(DT_LINE, {10, 10}, {110, 10}, "a");
    Draw(DT_LINE, {10, 50}, {60, 50}, "b");
    // The fixture doesn't restore this option, so the test saves it and puts it back itself.
    const bool savedSubobjects = Options().showSubobj;
    Options().showSubobj = true;
    set.currentLayer()->groups().push_back(ShapeGroup{"{T}", true, {At(3), At(4)}, {}, {}});
    FakeScripts scripts;
    ScriptCalculationRunner runner([&] { return &scripts; });
    CustomCalculation calculation;
    // Rows come back in the order the objects were passed: At(3) belongs to the composite object
    // and gets 6, At(0) belongs to none and gets 0.
    calculation.code = "function main(o) return o[1].group end";
    runner.Run(calculation, {At(3), At(0)});
    // Five object rows, then the composite object's after its last member: row 6.
    EXPECT_EQ(scripts.lastInfo.groupRows, (std::vector<int>{6, 0}));
    // At(3) is still a member, yet the list stays empty because this script never mentions group.
    calculation.code = "function main(o) return #o end";
    runner.Run(calculation, {At(3)});
    EXPECT_TRUE(scripts.lastInfo.groupRows.empty()) << "a script that cannot name the field skips the layout";
    Options().showSubobj = savedSubobjects;
}

} // namespace
