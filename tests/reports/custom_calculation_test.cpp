// Custom calculations: the sandbox, the typing of results and the tables the scripts receive.

#include "measure/objects/angle_shape.h"
#include "measure/objects/circle_shape.h"
#include "measure/objects/line2_shape.h"
#include "measure/objects/object_kind.h"
#include "measure/objects/poly_shape.h"
#include "measure/objects/rect_shape.h"
#include "reports/scripting/custom_calculation.h"
#include "reports/scripting/lua_sandbox.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

// Runs a script with an object count of 0, so the writer has no object to describe. The info holds
// the unit "mm", the unit ratio 1000, the resolution 5e5 and no group rows, which ResultTyping
// reads back.
CalculationResult RunOnNothing(const std::string& script, const LuaLimits& limits = {}) {
    return RunLuaCalculation(
        script, 0, [](lua_State*, std::size_t) { return true; }, {"mm", 1000, 5e5, {}}, limits);
}

// The writer claims success for one object but leaves nothing on the Lua stack. The evaluation has
// to notice this itself and give an empty result, even though the script ignores its objects.
TEST(CustomCalculation, AWriterThatPushesNoTableFailsTheEvaluation) {
    const LuaObjectWriter nothing = [](lua_State*, std::size_t) { return true; };
    EXPECT_TRUE(RunLuaCalculation("function main() return 1 end", 1, nothing, {}).empty());
}

// Gives a marker for anything that is not a string, so a number, a boolean or an empty result
// fails a text comparison instead of throwing.
std::string Text(const CalculationResult& r) {
    const std::string* s = std::get_if<std::string>(&r.value);
    return s ? *s : std::string("(no text)");
}

// std::get throws when the result holds another type, so these lines check the type as well as the
// value. A table, nil and no return value all count as no result.
TEST(CustomCalculation, ResultTyping) {
    EXPECT_EQ(std::get<bool>(RunOnNothing("function main(o, i) return true end").value), true);
    EXPECT_DOUBLE_EQ(std::get<double>(RunOnNothing("function main(o, i) return 2.5 end").value), 2.5);
    // A numeric text arrives as a number.
    EXPECT_DOUBLE_EQ(std::get<double>(RunOnNothing("function main(o, i) return '12.5' end").value), 12.5);
    EXPECT_EQ(Text(RunOnNothing("function main(o, i) return 'abc' end")), "abc");
    EXPECT_TRUE(RunOnNothing("function main(o, i) return {} end").empty());
    EXPECT_TRUE(RunOnNothing("function main(o, i) end").empty());
    EXPECT_TRUE(RunOnNothing("function main(o, i) return nil end").empty());
    // The info table and the objects array.
    EXPECT_EQ(
        Text(RunOnNothing("function main(o, i) return i.unitabbr .. #o .. i.unitratio .. i.resolution end")),
        "mm01000500000");
}

// Where a script fails decides what the cell shows: an error inside main, or calling a main that
// is not there, becomes the result's text, while a compile error or a failing top level gives an
// empty result.
TEST(CustomCalculation, ErrorTexts) {
    EXPECT_EQ(Text(RunOnNothing("function main(o, i) error('boom') end")), "script:1: boom");
    EXPECT_TRUE(RunOnNothing("function main(o, i) return 1").empty()) << "a compile error gives nothing";
    EXPECT_TRUE(RunOnNothing("error('top')\nfunction main() return 1 end").empty()) << "a failing top level";
    EXPECT_TRUE(RunOnNothing("function main(o, i) error({}) end").empty()) << "an error that is no text";
    EXPECT_NE(Text(RunOnNothing("x = 1")).find("attempt to call"), std::string::npos) << "no main";
}

TEST(LuaSandboxTest, ClosedToTheOutside) {
    // One chain of conditions, so a single name left reachable turns the whole result false. The
    // last three terms make sure that the ordinary math, table and string functions still work.
    const char* script =
        "function main() return io == nil and os == nil and ffi == nil and jit == nil and "
        "require == nil and package == nil and debug == nil and dofile == nil and "
        "loadfile == nil and load == nil and loadstring == nil and string.dump == nil and "
        "math.sqrt(4) == 2 and table.concat({'a', 'b'}) == 'ab' and string.upper('a') == 'A' end";
    EXPECT_EQ(std::get<bool>(RunOnNothing(script).value), true);
}

TEST(LuaSandboxTest, BytecodeIsRefused) {
    LuaSandbox sandbox;
    std::string error;
    // The length 6 is passed because the text ends in two zero bytes, where a constructor without
    // a length would stop.
    EXPECT_FALSE(sandbox.Load(std::string("\x1bLJ\x02\x00\x00", 6), &error));
    EXPECT_NE(error.find("mode"), std::string::npos) << error;
}

TEST(LuaSandboxTest, EndlessLoopAndMemoryBombAreStopped) {
    LuaLimits limits;
    // Each bomb must hit its own limit: the table loop has to fill 8 MiB before it has used
    // 2,000,000 instructions, or it would end with the budget message.
    limits.instructionBudget = 2'000'000;
    limits.memoryBytes = std::size_t(8) << 20;
    // The count and the cap must stop these; the clock, kept far off, must not do it first on a busy
    // machine.
    limits.timeLimit = std::chrono::minutes(10);
    EXPECT_NE(
        Text(RunOnNothing("function main() while true do end end", limits)).find(LuaSandbox::kBudgetMessage),
        std::string::npos);
    EXPECT_EQ(Text(RunOnNothing("function main() local t = {} for i = 1, 1e9 do t[i] = {i} end end", limits)),
              "not enough memory");
    // A single library call asks for about 1 GB, so no loop of Lua instructions runs that the
    // budget could stop; only the memory cap can.
    EXPECT_EQ(Text(RunOnNothing("function main() return string.rep('x', 1e9) end", limits)),
              "not enough memory");
    EXPECT_EQ(Text(RunOnNothing("function main() return 'after' end", limits)), "after")
        << "a bomb's garbage is gone before the next cell";
    // A runaway top level gives nothing, and still ends.
    EXPECT_TRUE(RunOnNothing("while true do end", limits).empty());
}

// An empty string means that the script is accepted, anything else is the message to show. The
// first script may use math.sqrt because the check only defines main and does not call it.
TEST(CustomCalculation, DefinitionCheck) {
    EXPECT_EQ(CheckCalculationScript("function main(o, i) return math.sqrt(4) end"), "");
    EXPECT_NE(CheckCalculationScript("function main(o, i) return 1"), "");
    // The check runs the top level without libraries: math is nil there.
    EXPECT_NE(CheckCalculationScript("local r = math.pi\nfunction main() return r end").find("math"),
              std::string::npos);
    EXPECT_NE(CheckCalculationScript("while true do end"), "") << "stopped, not frozen";
}

TEST(CustomCalculation, ObjectTables) {
    // The diagonal of 30 by 40 gives the length 50, and a line has no width.
    const Rect line(kRectLine, RECT{0, 0, 30, 40});
    // 30 wide and 40 high: the length is the perimeter, 2 * (30 + 40) = 140, and the width is 30.
    const Rect box(kRectRectangle, RECT{10, 20, 40, 60});
    const Rect arrow(kRectArrow, RECT{0, 0, 5, 5});
    const CalculationInfo info{"px", -1, 0, {}};
    // Writes type, number of points, second point, length and width for each object, so one string
    // shows the whole table. tostring turns an absent field into "nil" where joining it directly
    // would raise an error.
    const char* describe = "function main(o) local s = '' for _, t in ipairs(o) do "
                           "s = s .. t.type .. '#' .. #t.pt .. ':' .. t.pt[2].x .. ',' .. t.pt[2].y .. "
                           "':' .. tostring(t.length) .. ':' .. tostring(t.width) .. ';' end return s end";
    EXPECT_EQ(Text(RunCustomCalculation(describe, {&line, &box}, info)),
              "line#2:30,40:50:nil;rect#2:40,60:140:30;");
    // One object that cannot be described empties the whole result, though the line before it is
    // fine.
    EXPECT_TRUE(RunCustomCalculation(describe, {&line, &arrow}, info).empty())
        << "an arrow cannot be described";
}

// Any result as text: numbers as Lua prints whole ones, booleans by name.
std::string Show(const CalculationResult& r) {
    // Twelve significant digits print 1.0 as "1" and keep every digit of the random numbers up to
    // 1000000 used below.
    if (const double* d = std::get_if<double>(&r.value))
        return QString::number(*d, 'g', 12).toStdString();
    if (const bool* b = std::get_if<bool>(&r.value))
        return *b ? "true" : "false";
    return Text(r);
}

TEST(CustomCalculation, CompositeRowAndFociAndThreePointCentre) {
    const Rect line(kRectLine, RECT{0, 0, 30, 40});
    const Rect box(kRectRectangle, RECT{10, 20, 40, 60});
    // The rows are matched to the objects by position. The list holds only one, so the first
    // object gets 7 and the second has no group.
    CalculationInfo info{"px", -1, 0, {7}};
    EXPECT_EQ(Text(RunCustomCalculation("function main(o) return tostring(o[1].group) .. ',' .. "
                                        "tostring(o[2].group) end",
                                        {&line, &box}, info)),
              "7,nil")
        << "only an object in a composite object carries its row";

    // x^2/40^2 + y^2/20^2 = 1 about (100, 100): the foci lie 34.64 pixels either side.
    Poly ellipse(ObjectKind::Ellipse, POINT{140, 100});
    // All five points lie on that ellipse; for the last, (24/40)^2 + (16/20)^2 = 0.36 + 0.64 = 1.
    ellipse.SetPoints({{140, 100}, {60, 100}, {100, 120}, {100, 80}, {124, 116}});
    ASSERT_TRUE(ellipse.fitValid);
    // Without this the ellipse, now the first object, would take over row 7.
    info.groupRows.clear();
    const CalculationResult foci = RunCustomCalculation(
        "function main(o) local f = o[1].f return string.format('%s %.2f %.2f %.2f %.2f', o[1].type, "
        "f[1][1], f[1][2], f[2][1], f[2][2]) end",
        {&ellipse}, info);
    const std::string text = Text(foci);
    // The order of the two foci is not fixed, so both are accepted: 100 - 34.64 = 65.36 and 100 +
    // 34.64 = 134.64.
    EXPECT_TRUE(text == "ellipse5p 65.36 100.00 134.64 100.00" ||
                text == "ellipse5p 134.64 100.00 65.36 100.00")
        << text;
    Poly flat(ObjectKind::Ellipse, POINT{0, 0});
    // Five points on one line determine no ellipse, so the fit fails. The script below returns 1
    // without looking at its object, and the result must still be empty.
    flat.SetPoints({{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}});
    ASSERT_FALSE(flat.fitValid);
    EXPECT_TRUE(RunCustomCalculation("function main(o) return 1 end", {&flat}, info).empty())
        << "an ellipse without a fit cannot be described";

    // The annulus by three points is centred on the circle through its first three points.
    Circle annulus(kAnnulusThreePoints, POINT{0, 0});
    // The first three points form a right angle at (0, 0), so the centre is the middle of the
    // longest side, (40, 40). The fourth point lies 100 away from it and must not move it.
    annulus.SetPoints({{0, 0}, {80, 0}, {0, 80}, {40, 140}});
    EXPECT_EQ(Text(RunCustomCalculation("function main(o) return o[1].center[1] .. ',' .. o[1].center[2] end",
                                        {&annulus}, info)),
              "40,40");
}

TEST(CustomCalculation, ObjectsGiveTheirStoredPoints) {
    // The angle is filled through its fields, so count has to be set by hand to match the three
    // points.
    Angle angle(false, POINT{0, 0});
    angle.p[0] = {0, 0};
    angle.p[1] = {10, 0};
    angle.p[2] = {0, 10};
    angle.count = 3;
    Circle circle(kCircleThreePoints, POINT{0, 0});
    circle.SetPoints({{0, 0}, {80, 0}, {0, 80}});
    Line2 vertical(kLine2Perpendicular3, POINT{0, 0});
    // The fourth point passed in is only a filler. It becomes the foot of the perpendicular from
    // (50, 40) on the line y = 0, which is (50, 0), and the script sees it as foot and not among
    // the three entries of pt.
    vertical.SetPoints({{0, 0}, {100, 0}, {50, 40}, {0, 0}}); // the foot follows
    // Reports the type, the number of points and the last point, and adds the foot only for an
    // object that has one.
    const char* describe =
        "function main(o) local t = o[1] return t.type .. #t.pt .. ':' .. t.pt[#t.pt].x .. ',' .. "
        "t.pt[#t.pt].y .. (t.foot and (':' .. t.foot[1] .. ',' .. t.foot[2]) or '') end";
    const CalculationInfo info{"px", -1, 0, {}};
    EXPECT_EQ(Text(RunCustomCalculation(describe, {&angle}, info)), "angle3:0,10");
    EXPECT_EQ(Text(RunCustomCalculation(describe, {&circle}, info)), "circle3:0,80");
    EXPECT_EQ(Text(RunCustomCalculation(describe, {&vertical}, info)), "vertical3:50,40:50,0");
}

TEST(CustomCalculation, NothingACellDoesReachesTheNextCell) {
    // Each script runs several times in a row; every run must see what a fresh state shows.
    struct Case {
        const char* script;
        // Null where the value itself cannot be written down, as for the random number; then only
        // the equality of the runs is checked.
        const char* expected;
    };
    // Each script reads a value before or while spoiling it, so a leak shows in the next run: a
    // counter would reach 2, string.upper would be nil, and math.random would follow the seed
    // 12345.
    const Case cases[] = {
        {"count = (count or 0) + 1 function main() return count end", "1"},
        {"function main() _G.seen = (_G.seen or 0) + 1 return seen end", "1"},
        {"function main() math.seen = (math.seen or 0) + 1 return math.seen end", "1"},
        {"function main() rawset(string, 'seen', (rawget(string, 'seen') or 0) + 1) return string.seen end",
         "1"},
        {"function main() local r = string.upper('a') string.upper = nil return r end", "A"},
        {"function main() local r = math.random(1000000) math.randomseed(12345) return r end", nullptr},
        {"function main() return tostring(getmetatable('')) end", "false"},
        {"function main() return tostring(getfenv) .. tostring(setfenv) .. tostring(newproxy) end",
         "nilnilnil"},
        {"function main() local ok = pcall(setmetatable, _G, {}) return tostring(ok) end", "false"},
        {"function main() local r = tostring(collectgarbage('count') >= 0) collectgarbage('stop') return r "
         "end",
         "true"},
    };
    for (const Case& c : cases) {
        const std::string first = Show(RunOnNothing(c.script));
        if (c.expected) {
            EXPECT_EQ(first, c.expected) << c.script;
        }
        // Three more runs after the first, each of which must give the same text.
        for (int run = 0; run < 3; ++run)
            EXPECT_EQ(Show(RunOnNothing(c.script)), first) << c.script;
    }
    // The first random number is a fresh state's.
    LuaSandbox fresh;
    std::string error;
    // Call runs the loaded chunk with no arguments and leaves one result on the stack, which
    // TopText reads below. The && keeps it from running when loading failed.
    ASSERT_TRUE(fresh.Load("return math.random(1000000)", &error) && fresh.Call(0, 1));
    EXPECT_EQ(Show(RunOnNothing("function main() return tostring(math.random(1000000)) end")),
              fresh.TopText());
}

// The third call goes back to the first script, so code kept from an earlier cell may be reused
// only for the very same script.
TEST(CustomCalculation, ScriptsChangingBetweenCellsRunTheirOwnCode) {
    EXPECT_EQ(Show(RunOnNothing("function main() return 'a' end")), "a");
    EXPECT_EQ(Show(RunOnNothing("function main() return 'b' end")), "b");
    EXPECT_EQ(Show(RunOnNothing("function main() return 'a' end")), "a");
    // Garbage of earlier cells does not count against a later cell's memory.
    LuaLimits limits;
    // Each run builds a string of 6 * 1024 * 1024 = 6291456 bytes. Six runs make 36 MiB, so a 16
    // MiB cap would be passed if the strings of earlier cells still counted.
    limits.memoryBytes = std::size_t(16) << 20;
    for (int run = 0; run < 6; ++run)
        EXPECT_EQ(
            Show(RunOnNothing(
                "function main() local s = string.rep('x', 6 * 1024 * 1024) return #s .. '' end", limits)),
            "6291456")
            << run;
}

} // namespace
