// A cell's script ends within its budget whatever it does: catching the budget error in pcall or
// xpcall loops, in coroutines, backtracking pattern searches that run inside one instruction, huge
// string.rep and string.format results. The sandbox's own pattern functions are checked against
// LuaJIT's.

#include "reports/scripting/custom_calculation.h"
#include "reports/scripting/lua_sandbox.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Runs Lua chunks through the sandbox's calculation entry and judges them by the value they
// return. One group of tests feeds it scripts that would not end in reasonable time and expects
// the budget message, once with the instruction count as the only effective limit and once with
// the clock. The other group takes plain LuaJIT as the reference: ExpectAsLuaJit runs one chunk in
// both and compares the text, and the last test builds an order that defeats LuaJIT's sort and
// gives it to the sandbox's. The chunks define a function main, whose result carries everything a
// test looks at.
CalculationResult RunScript(const std::string& script, const LuaLimits& limits) {
    return RunLuaCalculation(
        script, 0, [](lua_State*, std::size_t) { return true; }, {"mm", 1000, 5e5, {}}, limits);
}

// A number or an empty result becomes "(no text)", so a comparison fails with something readable.
std::string Text(const CalculationResult& r) {
    const std::string* s = std::get_if<std::string>(&r.value);
    return s ? *s : std::string("(no text)");
}

// The budget alone must stop these: the clock is far off.
LuaLimits CountedOnly() {
    LuaLimits limits;
    limits.instructionBudget = 2'000'000;
    // The tests allow a script 30 seconds at most, so a clock set to ten minutes can never be what
    // stopped it.
    limits.timeLimit = std::chrono::minutes(10);
    return limits;
}

TEST(ScriptBudget, WhateverTheScriptCatchesItEnds) {
    // Catching the budget error must not buy more time: a script that swallows it in a loop has to
    // meet it again until the whole script ends, also inside coroutines and message handlers. Work
    // done within one library call has to count as well. For 1e5 opening brackets, '%b()' scans to
    // the end from each position, about 5e9 steps; the set of 1e5 letters b is compared with 1e5
    // letters a, about 1e10 steps. Both are a handful of instructions against a budget of two
    // million.
    const char* scripts[] = {
        // The budget error caught in a loop.
        "function main() while true do pcall(function() while true do end end) end end",
        "function main() while true do pcall(error, 'x') end end",
        "function main() local function f() while true do pcall(f) end end f() end",
        "function main() while true do pcall(pcall, pcall, function() while true do end end) end end",
        "function main() while true do xpcall(function() while true do end end, function(m) return m end) "
        "end "
        "end",
        "function main() while true do xpcall(function() while true do end end, "
        "function() while true do end end) end end",
        "function main() while true do xpcall(function() while true do end end, pcall) end end",
        // Coroutines.
        "function main() while true do coroutine.resume(coroutine.create(function() while true do end end)) "
        "end end",
        "function main() while true do pcall(coroutine.wrap(function() while true do end end)) end end",
        "function main() local co = coroutine.wrap(function() while true do pcall(function() while true do "
        "coroutine.yield() end end) end end) while true do pcall(co) end end",
        "function main() local co = coroutine.create(function() while true do pcall(function() while true do "
        "end end) coroutine.yield() end end) while true do coroutine.resume(co) end end",
        // Backtracking pattern searches, each a single instruction.
        "function main() return (string.rep('a', 5000)):find('a*a*a*a*a*a*a*b') end",
        "function main() return string.match(string.rep('a', 3000), '(.-)(.-)(.-)(.-)b') end",
        "function main() for w in string.rep('a', 5000):gmatch('a*a*a*a*a*c') do end end",
        "function main() return string.rep('ab', 2e5):find('(.*)%1x') end",
        "function main() return select(2, string.rep('(', 1e5):gsub('%b()', '')) end",
        "function main() while true do pcall(string.gsub, string.rep('x', 1e6), '.', pcall) end end",
        "function main() local s = string.rep('a', 4e6) while true do s:find('b', 1, true) end end",
        "function main() return string.rep('a', 1e5):find('[' .. string.rep('b', 1e5) .. ']') end",
        // Huge strings, caught or not.
        "function main() while true do pcall(string.rep, 'x', 2^30) end end",
        "function main() for i = 1, 1e9 do local s = string.rep('x', 1e6) end end",
        "function main() local s = string.rep('y', 1e6) while true do pcall(string.format, '%s%s%s%s', s, s, "
        "s, s) end end",
        "function main() local s = 'x' while true do pcall(function() s = s .. s end) end end",
        // A full collection of a large heap, again and again.
        "function main() local t = {} for i = 1, 2e5 do t[i] = {} end while true do collectgarbage() end end",
        // A stack that overflows, is caught and grows again: few instructions, much copying.
        "function main() local function f() while true do pcall(f) end end f() end",
        // Sorting and inserting run in C, one instruction for all their work.
        "function main() local t = {} for i = 1, 6e4 do t[i] = (i * 7919) % 6e4 end "
        "while true do table.sort(t) end end",
        "function main() local t = {} for i = 1, 6e4 do t[i] = i end while true do pcall(table.sort, t, "
        "math.max) "
        "end end",
        "function main() local t = {} for i = 1, 2e5 do t[i] = i end while true do table.insert(t, 1, 0) "
        "t[#t] = nil end end",
    };
    for (const char* script : scripts) {
        const auto start = std::chrono::steady_clock::now();
        const CalculationResult result = RunScript(script, CountedOnly());
        const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The exact message is required, so a script that ends with another error, such as one for
        // lack of memory, fails the test.
        EXPECT_EQ(Text(result), LuaSandbox::kBudgetMessage) << script;
        // Not a speed goal: a generous bound that tells a stopped script from one stopped by chance.
        EXPECT_LT(seconds, 30) << script;
    }
    // The next cell runs as if nothing had happened.
    EXPECT_EQ(Text(RunScript("function main() local ok = pcall(error) return 'after' end", CountedOnly())),
              "after");
}

TEST(ScriptBudget, TheClockStopsWhatTheCountDoesNotSee) {
    // Comparing two long strings, or joining strings into one the string table already holds, is
    // one instruction that allocates nothing: only the clock sees its work.
    LuaLimits limits = CountedOnly();
    // A million million instructions cannot be run in 300 milliseconds, which leaves the clock as
    // the only limit that can act.
    limits.instructionBudget = 1'000'000'000'000;
    limits.timeLimit = std::chrono::milliseconds(300);
    // The two strings of the first script differ only in their last byte, so each comparison reads
    // four million equal bytes first. The pcall around it also checks that the clock's error, like
    // that of the count, cannot be caught for good.
    const char* scripts[] = {
        "function main() local a, b = string.rep('x', 4e6) .. 'a', string.rep('x', 4e6) .. 'b' "
        "while true do pcall(function() local c = a < b end) end end",
        "function main() local a = string.rep('x', 8e6) while true do local c = a .. '' end end",
    };
    for (const char* script : scripts)
        EXPECT_EQ(Text(RunScript(script, limits)), LuaSandbox::kBudgetMessage) << script;
}

TEST(ScriptBudget, TheTopLevelAndTheDefinitionCheckEndToo) {
    // This chunk never gets as far as defining main. Its loop runs at the top level, and the
    // outcome is an empty result rather than the message.
    EXPECT_TRUE(
        RunScript("while true do pcall(function() while true do end end) end", CountedOnly()).empty());
    // Checking a definition runs the chunk too, so it needs a limit of its own, and here the
    // message is what the caller gets.
    EXPECT_EQ(CheckCalculationScript("while true do end"), LuaSandbox::kBudgetMessage);
}

// Every case is a function whose results are written as "type:value" joined with ","; gmatch cases
// collect their iterations. The same chunk runs in the sandbox and in a plain LuaJIT state.
const char kPatternCases[] = R"LUA(
local function ser(...)
  local t = {}
  for i = 1, select('#', ...) do
    local v = select(i, ...)
    t[#t + 1] = type(v) .. ':' .. tostring(v)
  end
  return table.concat(t, ',')
end
local function all(s, p)
  local t = {}
  for a, b in string.gmatch(s, p) do t[#t + 1] = tostring(a) .. '/' .. tostring(b) end
  return table.concat(t, ';')
end
local cases = {
  function() return string.find('hello world', 'o w') end,
  function() return string.find('hello world', 'o', 6) end,
  function() return string.find('hello world', 'l', -3) end,
  function() return string.find('hello', '', 10) end,
  function() return string.find('hello', '', -100) end,
  function() return string.find('a.b', '.', 1, true) end,
  function() return string.find('a+b', '+', 1, true) end,
  function() return string.find('key = value', '(%w+)%s*=%s*(%w+)') end,
  function() return string.find('THE (quick) fox', '%((%a+)%)') end,
  function() return string.find('  x', '^%s*') end,
  function() return string.find('abc', '^b') end,
  function() return string.find('abc', 'c$') end,
  function() return string.find('a$c', '$c') end,
  function() return string.match('2024-05-06', '(%d+)-(%d+)-(%d+)') end,
  function() return string.match('hello', '()ll()') end,
  function() return string.match('[[nested]] x', '%b[]') end,
  function() return string.match('THE (quick) fox', '%f[%a]%a+', 5) end,
  function() return string.match('abcabc', '(a.c)%1') end,
  function() return string.match('xyz', '[%a-]+') end,
  function() return string.match('a-z', '[a%-z]+') end,
  function() return string.match(']]x', '[]]+') end,
  function() return string.match('caf\233', '[^%w]') end,
  function() return string.match('tab\there', '%c') end,
  function() return string.match('x = 0x1F;', '0x(%x+)') end,
  function() return string.match('aaab', 'a-b') end,
  function() return string.match('aaab', 'a-') end,
  function() return string.match('ab', 'a?b?c?') end,
  function() return string.match('one two', '%S+$') end,
  function() return string.match('a\0b', '%z') end,
  function() return string.match('UPPER lower', '%u+ %l+') end,
  function() return string.match('p.u,n!c', '%p+') end,
  function() return string.match(12345, '3(4)') end,
  function() return string.match('abc', '.-', 2) end,
  function() return all('k1=v1, k2=v2', '(%w+)=(%w+)') end,
  function() return all('abc', '') end,
  function() return all('a,b,,c', '([^,]*)') end,
  function() return all('one two  three', '%a+') end,
  function() return string.gsub('hello world', 'o', '0') end,
  function() return string.gsub('hello world', 'o', '0', 1) end,
  function() return string.gsub('hello', '', '-') end,
  function() return string.gsub('abc', '%w', '%0%0') end,
  function() return string.gsub('hello world', '(%w+)', '<%1>') end,
  function() return string.gsub('$name is $age', '%$(%w+)', {name = 'Ann', age = 7}) end,
  function() return string.gsub('$name is $x', '%$(%w+)', {name = 'Ann'}) end,
  function() return string.gsub('1 2 3', '%d', function(d) return d * 2 end) end,
  function() return string.gsub('1 2 3', '%d', function(d) if d == '2' then return false end return 'x' end) end,
  function() return string.gsub('abc', '^a', 'A') end,
  function() return string.gsub('abc', 'b*', '.') end,
  function() return string.gsub('100%', '%%', ' percent') end,
  function() return string.gsub('x', 'x', '%%') end,
  function() return string.gsub('x', 'x', 'a%') end,
  function() return string.gsub('abc', '()', '%1') end,
  function() return ('%d items'):format(3):gsub('%d', 'no') end,
}
function main()
  local out = {}
  for i, case in ipairs(cases) do
    local ok, r = pcall(function() return ser(case()) end)
    out[#out + 1] = i .. '|' .. (ok and r or 'error')
  end
  for _, bad in ipairs({'%', '[a', '(()', 'a)', '%b', '%f', '%1', '%ba'}) do
    out[#out + 1] = bad .. '|' .. tostring((pcall(string.find, 'abc', bad)))
  end
  return table.concat(out, '\n')
end
)LUA";

// Gives the reference result, with the full standard libraries and no limits, so only chunks known
// to end may be passed. A failure comes back as a text containing "failed", which the callers have
// to look for.
std::string RunInPlainLuaJit(const char* chunk) {
    // lua_close as the deleter frees the state on every return path. The returned strings are
    // copies made before that happens.
    std::unique_ptr<lua_State, void (*)(lua_State*)> L(luaL_newstate(), lua_close);
    luaL_openlibs(L.get());
    // Running the chunk executes its top level and so defines main; the adversary chunk does its
    // whole work at this stage.
    if (luaL_dostring(L.get(), chunk) != 0)
        return "chunk failed";
    lua_getglobal(L.get(), "main");
    if (lua_pcall(L.get(), 0, 1, 0) != 0)
        return std::string("main failed: ") + lua_tostring(L.get(), -1);
    // The length is asked for because a result may contain a zero byte: the '%z' case matches one,
    // and a plain C string would cut the text off there.
    std::size_t length = 0;
    const char* text = lua_tolstring(L.get(), -1, &length);
    return std::string(text, length);
}

// The lines of a text.
std::vector<std::string> Lines(const std::string& text) {
    // "a\nb" gives two lines. An empty text gives one empty line, and a newline at the end gives a
    // last empty line, so a difference there is not lost.
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1)
        lines.push_back(text.substr(from, end - from));
    lines.push_back(text.substr(from));
    return lines;
}

// The same chunk in the sandbox and in plain LuaJIT, compared line by line for a readable failure.
void ExpectAsLuaJit(const char* chunk) {
    const std::string expected = RunInPlainLuaJit(chunk);
    // Both failure texts of RunInPlainLuaJit contain this word. For that reason no case may print
    // it as part of its result.
    ASSERT_EQ(expected.find("failed"), std::string::npos) << expected;
    const std::vector<std::string> want = Lines(expected);
    // The sandbox runs with its default limits, and the whole chunk has to fit in them.
    const std::vector<std::string> got = Lines(Text(RunScript(chunk, LuaLimits{})));
    // If the script was stopped or failed, its text has a different number of lines; showing all
    // of it says more than a missing line would. The assertion also keeps the loop below from
    // reading past the end of got.
    ASSERT_EQ(got.size(), want.size()) << Text(RunScript(chunk, LuaLimits{}));
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(got[i], want[i]);
}

// Each line starts with the case number, so a mismatch names its case: the first gives
// "1|number:5,number:7", since 'o w' covers positions 5 to 7 of 'hello world'. Types are written
// out, so the number 7 and the string '7' differ. A case that raises an error is written as
// 'error' without its message, and for the malformed patterns only success or failure is compared.
TEST(ScriptBudget, PatternFunctionsMatchAsLuaJitDoes) {
    ExpectAsLuaJit(kPatternCases);
}

// Orders without equal elements, where an unstable sort's result is still unique.
const char kSortCases[] = R"LUA(
local function show(t)
  local o = {}
  for i = 1, #t do o[i] = tostring(t[i]) end
  return table.concat(o, ' ')
end
local lt = {__lt = function(a, b) return a.v < b.v end}
local cases = {
  function() local t = {5, 3, 9, 1, 7, 2, 8} table.sort(t) return show(t) end,
  function() local t = {'pear', 'apple', 'fig', 'Apple', ''} table.sort(t) return show(t) end,
  function() local t = {5, 3, 9, 1} table.sort(t, function(a, b) return a > b end) return show(t) end,
  function() local t = {} table.sort(t) return show(t) end,
  function() local t = {1} table.sort(t) return show(t) end,
  function() local t = {3.5, -1, 1e300, -math.huge, 0, math.huge} table.sort(t) return show(t) end,
  function() local t = {} for i = 1, 500 do t[i] = (i * 37) % 500 end table.sort(t) return show(t) end,
  function() local t = {} for i = 1, 500 do t[i] = i end table.sort(t, function(a, b) return a > b end) return show(t) end,
  function()
    local t = {}
    for i, v in ipairs({4, 1, 3, 2}) do t[i] = setmetatable({v = v}, lt) end
    table.sort(t)
    return t[1].v .. t[2].v .. t[3].v .. t[4].v
  end,
  function() local t = {3, 1, 2, n = 'x'} table.sort(t) return show(t) .. t.n end,
  function() return (pcall(table.sort, {3, 'a', 1})) end,
  function() return (pcall(table.sort, {{}, {}})) end,
  function() local ok, e = pcall(table.sort, {3, 1, 2}, function() error('stop') end) return ok, e:find('stop') ~= nil end,
  function() return pcall(table.sort, {2, 1}, 'x') end,
  function() return pcall(table.sort, 'x') end,
}
function main()
  local out = {}
  for i, case in ipairs(cases) do
    local r = {pcall(case)}
    for j = 1, #r do r[j] = tostring(r[j]) end
    out[#out + 1] = i .. '|' .. table.concat(r, ',')
  end
  return table.concat(out, '\n')
end
)LUA";

// The 500 values (i * 37) % 500 are all different, because 37 and 500 share no factor, so only one
// order is right. Where a case puts pcall in parentheses only the success flag is compared. The
// two that return pcall's results directly, for a comparison function or a table of the wrong
// type, compare the error text as well, so the sandbox's sort must word those messages as LuaJIT
// does.
TEST(ScriptBudget, SortingMatchesLuaJit) {
    ExpectAsLuaJit(kSortCases);
}

// M. D. McIlroy's adversary ("A killer adversary for quicksort", Software: Practice and Experience,
// 1999) run against LuaJIT's own table.sort: it fixes the values only as they are compared, so that
// the order it leaves costs that sort a quadratic number of comparisons. Gives the comparisons
// LuaJIT's sort needs for the order, then the order.
const char kAdversary[] = R"LUA(
local n = 3000
local gas, solid, candidate = n + 1, 0, nil
local val, items = {}, {}
for i = 1, n do val[i] = gas items[i] = i end
local function freeze(x) val[x] = solid solid = solid + 1 end
table.sort(items, function(x, y)
  if val[x] == gas and val[y] == gas then freeze(x == candidate and x or y) end
  if val[x] == gas then candidate = x elseif val[y] == gas then candidate = y end
  return val[x] < val[y]
end)
for i = 1, n do if val[i] == gas then freeze(i) end end
local copy, count = {}, 0
for i = 1, n do copy[i] = val[i] end
table.sort(copy, function(a, b) count = count + 1 return a < b end)
function main() return count .. ':' .. table.concat(val, ',') end
)LUA";

// The chunk leaves an element without a value until a comparison forces one, then gives out the
// smallest value still free. A likely pivot thus turns out to be smaller than nearly everything
// else, and each partition removes only a few elements. Values are handed out once each, from 0 to
// 2999, so the order has no duplicates.
TEST(ScriptBudget, NoOrderMakesTheSortQuadratic) {
    // The text has the form "count:v1,v2,...". The count comes from sorting the finished order a
    // second time, not from the run that created it.
    const std::string made = RunInPlainLuaJit(kAdversary);
    const std::size_t colon = made.find(':');
    ASSERT_NE(colon, std::string::npos) << made;
    // Must equal the n in the adversary chunk, since both bounds below are computed from it.
    const double n = 3000;
    // The bound is 1,125,000 comparisons. Without this check the test could pass on a harmless
    // order and prove nothing about the sandbox.
    EXPECT_GT(std::stod(made.substr(0, colon)), n * n / 8) << "the order defeats LuaJIT's sort";
    // The values go into the script as a table literal. One copy is sorted by the default order
    // and one with a function, to cover both ways of comparing; only the second can be counted. If
    // either copy is out of order or has lost elements, main returns false in place of the count.
    const std::string script =
        "local order = {" + made.substr(colon + 1) +
        "} local function sorted(t) for i = 2, #t do if t[i - 1] > t[i] then "
        "return false end end return #t == #order end "
        "function main() local a, b, count = {}, {}, 0 "
        "for i, v in ipairs(order) do a[i] = v b[i] = v end "
        "table.sort(a) table.sort(b, function(x, y) count = count + 1 return x < y end) "
        "return sorted(a) and sorted(b) and count end";
    // Both sorts also have to fit in the budget of two million.
    const CalculationResult result = RunScript(script, CountedOnly());
    ASSERT_TRUE(std::holds_alternative<double>(result.value)) << Text(result);
    // About 75,000 comparisons for 3000 elements: 2 * 3000 * 11.55 is some 69,300, plus 6000. That
    // leaves room for an ordinary n log n sort but is far below the 1,125,000 that LuaJIT's sort
    // must exceed above.
    EXPECT_LT(std::get<double>(result.value), 2 * n * std::log2(n) + 2 * n);
}

} // namespace
