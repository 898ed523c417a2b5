// Custom calculations: the sandbox, the typing of results and the tables the scripts receive.

#include "measure/objects/rect_shape.h"
#include "reports/scripting/custom_calculation.h"
#include "reports/scripting/lua_sandbox.h"

#include <gtest/gtest.h>

namespace {

CalculationResult RunOnNothing(const std::string& script, const LuaLimits& limits = {}) {
    return RunLuaCalculation(
        script, 0, [](lua_State*, std::size_t) { return true; }, {"mm", 1000, 5e5}, limits);
}

TEST(CustomCalculation, AWriterThatPushesNoTableFailsTheEvaluation) {
    const LuaObjectWriter nothing = [](lua_State*, std::size_t) { return true; };
    EXPECT_TRUE(RunLuaCalculation("function main() return 1 end", 1, nothing, {}).empty());
}

std::string Text(const CalculationResult& r) {
    const std::string* s = std::get_if<std::string>(&r.value);
    return s ? *s : std::string("(no text)");
}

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

TEST(CustomCalculation, ErrorTexts) {
    EXPECT_EQ(Text(RunOnNothing("function main(o, i) error('boom') end")), "script:1: boom");
    EXPECT_TRUE(RunOnNothing("function main(o, i) return 1").empty()) << "a compile error gives nothing";
    EXPECT_TRUE(RunOnNothing("error('top')\nfunction main() return 1 end").empty()) << "a failing top level";
    EXPECT_TRUE(RunOnNothing("function main(o, i) error({}) end").empty()) << "an error that is no text";
    EXPECT_NE(Text(RunOnNothing("x = 1")).find("attempt to call"), std::string::npos) << "no main";
}

TEST(LuaSandboxTest, ClosedToTheOutside) {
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
    EXPECT_FALSE(sandbox.Load(std::string("\x1bLJ\x02\x00\x00", 6), &error));
    EXPECT_NE(error.find("mode"), std::string::npos) << error;
}

TEST(LuaSandboxTest, EndlessLoopAndMemoryBombAreStopped) {
    LuaLimits limits;
    limits.instructionBudget = 2'000'000;
    limits.memoryBytes = std::size_t(8) << 20;
    EXPECT_NE(
        Text(RunOnNothing("function main() while true do end end", limits)).find(LuaSandbox::kBudgetMessage),
        std::string::npos);
    EXPECT_EQ(Text(RunOnNothing("function main() local t = {} for i = 1, 1e9 do t[i] = {i} end end", limits)),
              "not enough memory");
    EXPECT_EQ(Text(RunOnNothing("function main() return string.rep('x', 1e9) end", limits)),
              "not enough memory");
    // A runaway top level gives nothing, and still ends.
    EXPECT_TRUE(RunOnNothing("while true do end", limits).empty());
}

TEST(CustomCalculation, DefinitionCheck) {
    EXPECT_EQ(CheckCalculationScript("function main(o, i) return math.sqrt(4) end"), "");
    EXPECT_NE(CheckCalculationScript("function main(o, i) return 1"), "");
    // The check runs the top level without libraries: math is nil there.
    EXPECT_NE(CheckCalculationScript("local r = math.pi\nfunction main() return r end").find("math"),
              std::string::npos);
    EXPECT_NE(CheckCalculationScript("while true do end"), "") << "stopped, not frozen";
}

TEST(CustomCalculation, ObjectTables) {
    const Rect line(kRectLine, RECT{0, 0, 30, 40});
    const Rect box(kRectRectangle, RECT{10, 20, 40, 60});
    const Rect arrow(kRectArrow, RECT{0, 0, 5, 5});
    const CalculationInfo info{"px", -1, 0};
    const char* describe = "function main(o) local s = '' for _, t in ipairs(o) do "
                           "s = s .. t.type .. '#' .. #t.pt .. ':' .. t.pt[2].x .. ',' .. t.pt[2].y .. "
                           "':' .. tostring(t.length) .. ':' .. tostring(t.width) .. ';' end return s end";
    EXPECT_EQ(Text(RunCustomCalculation(describe, {&line, &box}, info)),
              "line#2:30,40:50:nil;rect#2:40,60:140:30;");
    EXPECT_TRUE(RunCustomCalculation(describe, {&line, &arrow}, info).empty())
        << "an arrow cannot be described";
}

} // namespace
