#include "reports/scripting/lua_library_costs.h"

#include "reports/scripting/lua_sandbox.h"

extern "C" {
#include <lua.h>
}

#include <cstddef>

namespace {

// Reading or writing this many bytes takes about the time of one instruction.
constexpr std::size_t kBytesPerInstruction = 16;

std::size_t StringBytes(lua_State* L, int from, int to) {
    // lua_objlen reads a string's stored length: no conversion, no allocation.
    std::size_t bytes = 0;
    for (int i = from; i <= to; ++i)
        if (lua_type(L, i) == LUA_TSTRING)
            bytes += lua_objlen(L, i);
    return bytes;
}

// Calls the function in upvalue 1 with the arguments, then charges what it made: the bytes of the
// strings and the number of the values (each function reads about as much as it makes; a
// character read from a long string costs no more than a short one's).
int ChargedCall(lua_State* L) {
    const int arguments = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, arguments, LUA_MULTRET);
    const int results = lua_gettop(L);
    const std::size_t made = StringBytes(L, 1, results);
    if (!LuaSandbox::Charge(L, static_cast<long long>(made / kBytesPerInstruction) + results))
        LuaSandbox::BudgetError(L);
    return results;
}

// table.insert with a position moves every element behind it up by one, in C: the script pays one
// instruction per element moved, before the move.
int ChargedInsert(lua_State* L) {
    if (lua_gettop(L) == 3 && lua_type(L, 1) == LUA_TTABLE && lua_isnumber(L, 2)) {
        const double behind = double(lua_objlen(L, 1)) + 1 - lua_tonumber(L, 2);
        if (behind > 0 && !LuaSandbox::Charge(L, static_cast<long long>(behind)))
            LuaSandbox::BudgetError(L);
    }
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

void Wrap(lua_State* L, const char* name, lua_CFunction wrapper = ChargedCall) {
    lua_getfield(L, -1, name);
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_pushcclosure(L, wrapper, 1);
    lua_setfield(L, -2, name);
}

} // namespace

void InstallChargedStringFunctions(lua_State* L) {
    for (const char* name : {"format", "rep", "sub", "upper", "lower", "reverse", "char", "byte"})
        Wrap(L, name);
}

void InstallChargedTableFunctions(lua_State* L) {
    Wrap(L, "concat");
    Wrap(L, "insert", ChargedInsert);
}
