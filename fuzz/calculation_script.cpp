// A custom-calculation script, as read from the file the user chose: checked as the definition
// dialog does, then run under a small budget on two plain object tables.
#include "reports/scripting/custom_calculation.h"
#include "reports/scripting/lua_sandbox.h"

extern "C" {
#include <lua.h>
}

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string script(reinterpret_cast<const char*>(data), size);
    (void)CheckCalculationScript(script);
    LuaLimits limits;
    limits.instructionBudget = 200'000;
    limits.memoryBytes = std::size_t(16) << 20;
    limits.timeLimit = std::chrono::milliseconds(250);
    const LuaObjectWriter object = [](lua_State* L, std::size_t) {
        lua_createtable(L, 0, 1);
        lua_pushnumber(L, 2.5);
        lua_setfield(L, -2, "length");
        return true;
    };
    (void)RunLuaCalculation(script, 2, object, {"mm", 1000, 1, {}}, limits);
    // A writer that pushes nothing must not upset the runner.
    const LuaObjectWriter nothing = [](lua_State*, std::size_t) { return true; };
    (void)RunLuaCalculation(script, 1, nothing, {"mm", 1000, 1, {}}, limits);
    return 0;
}
