#include "reports/scripting/custom_calculation.h"

#include "reports/scripting/lua_object_tables.h"

extern "C" {
#include <lua.h>
}

CalculationResult RunLuaCalculation(const std::string& script, std::size_t objectCount,
                                    const LuaObjectWriter& pushObject, const CalculationInfo& info,
                                    const LuaLimits& limits) {
    CalculationResult result;
    LuaSandbox sandbox(true, limits);
    if (!sandbox.ok() || !sandbox.Load(script, nullptr) || !sandbox.Call(0, LUA_MULTRET))
        return result;
    lua_State* L = sandbox.state();
    lua_settop(L, 0);
    lua_getglobal(L, "main");
    lua_createtable(L, int(objectCount), 0);
    for (std::size_t i = 0; i < objectCount; ++i) {
        const int top = lua_gettop(L);
        if (!pushObject(L, i) || lua_gettop(L) != top + 1 || !lua_istable(L, -1))
            return result;
        lua_rawseti(L, -2, int(i + 1));
    }
    lua_createtable(L, 0, 3);
    lua_pushlstring(L, info.unitAbbreviation.data(), info.unitAbbreviation.size());
    lua_setfield(L, -2, "unitabbr");
    lua_pushnumber(L, info.unitRatio);
    lua_setfield(L, -2, "unitratio");
    lua_pushnumber(L, info.resolution);
    lua_setfield(L, -2, "resolution");
    if (!sandbox.Call(2, 1)) {
        if (std::string message = sandbox.TopText(); !message.empty())
            result.value = std::move(message);
        return result;
    }
    if (lua_type(L, -1) == LUA_TBOOLEAN)
        result.value = bool(lua_toboolean(L, -1));
    else if (lua_isnumber(L, -1))
        result.value = double(lua_tonumber(L, -1));
    else if (lua_isstring(L, -1))
        result.value = sandbox.TopText();
    return result;
}

CalculationResult RunCustomCalculation(const std::string& script, const std::vector<const Shape*>& objects,
                                       const CalculationInfo& info) {
    if (objects.empty())
        return {};
    return RunLuaCalculation(
        script, objects.size(),
        [&objects](lua_State* L, std::size_t i) { return PushLuaObject(L, *objects[i]); }, info);
}

std::string CheckCalculationScript(const std::string& script) {
    LuaSandbox bare(false);
    if (!bare.ok())
        return {};
    std::string error;
    if (!bare.Load(script, &error))
        return error.empty() ? std::string("?") : error;
    if (!bare.Call(0, LUA_MULTRET)) {
        error = bare.TopText();
        return error.empty() ? std::string("?") : error;
    }
    return {};
}
