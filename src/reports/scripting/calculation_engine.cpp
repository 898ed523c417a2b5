#include "reports/scripting/calculation_engine.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <array>
#include <cstring>

namespace {

constexpr std::array<const char*, 4> kLibraries = {LUA_STRLIBNAME, LUA_TABLIBNAME, LUA_MATHLIBNAME,
                                                   LUA_COLIBNAME};

// More compiled scripts than this and the cache starts again.
constexpr int kMaxCachedChunks = 64;

int LibraryIndex(const char* name) {
    for (std::size_t i = 0; i < kLibraries.size(); ++i)
        if (std::strcmp(name, kLibraries[i]) == 0)
            return int(i);
    return -1;
}

bool IsLibrary(const char* name) {
    return LibraryIndex(name) >= 0;
}

// __index of a fresh global table (upvalues: the base, then the libraries' metatables): a library
// becomes an empty table of this evaluation that reads through to the real one, _G the table
// itself, anything else comes from the base.
int GlobalMiss(lua_State* L) {
    if (lua_type(L, 2) == LUA_TSTRING) {
        const char* key = lua_tostring(L, 2);
        if (const int library = LibraryIndex(key); library >= 0) {
            lua_createtable(L, 0, 0);
            lua_pushvalue(L, lua_upvalueindex(2 + library));
            lua_setmetatable(L, -2);
        } else if (std::strcmp(key, "_G") == 0) {
            lua_pushvalue(L, 1);
        } else {
            lua_rawget(L, lua_upvalueindex(1));
            return 1;
        }
        lua_pushvalue(L, 2);
        lua_pushvalue(L, -2);
        lua_rawset(L, 1);
        return 1;
    }
    lua_rawget(L, lua_upvalueindex(1));
    return 1;
}

// collectgarbage without the options that would change the collector for later evaluations.
int CollectGarbage(lua_State* L) {
    const char* option = luaL_optstring(L, 1, "collect");
    if (std::strcmp(option, "collect") != 0 && std::strcmp(option, "count") != 0 &&
        std::strcmp(option, "step") != 0) {
        lua_pushinteger(L, 0);
        return 1;
    }
    // A collection walks the whole heap: the script pays for that work (a kilobyte is 64 steps).
    if (std::strcmp(option, "count") != 0 &&
        !LuaSandbox::Charge(L, static_cast<long long>(lua_gc(L, LUA_GCCOUNT, 0)) * 64))
        LuaSandbox::BudgetError(L);
    const int arguments = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, arguments, LUA_MULTRET);
    return lua_gettop(L);
}

// math.random and math.randomseed: mark the generator as moved, then call the real function.
int MarkRandomUse(lua_State* L) {
    *static_cast<bool*>(lua_touserdata(L, lua_upvalueindex(2))) = true;
    const int arguments = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, arguments, LUA_MULTRET);
    return lua_gettop(L);
}

void WrapRandom(lua_State* L, const char* name, bool* used) {
    lua_getfield(L, -1, name);
    lua_pushlightuserdata(L, used);
    lua_pushcclosure(L, MarkRandomUse, 2);
    lua_setfield(L, -2, name);
}

} // namespace

CalculationEngine::CalculationEngine(LuaLimits limits) : limits_(limits), sandbox_(true, limits) {
    ready_ = sandbox_.ok() && Prepare();
}

bool CalculationEngine::Prepare() {
    lua_State* L = sandbox_.state();
    // The base: every global but the libraries, _G, the environment functions (which would reach
    // tables shared by all evaluations) and newproxy (whose finalizers would run outside any call).
    lua_newtable(L);
    lua_pushnil(L);
    while (lua_next(L, LUA_GLOBALSINDEX) != 0) {
        const bool keep = lua_type(L, -2) == LUA_TSTRING && !IsLibrary(lua_tostring(L, -2)) &&
                          std::strcmp(lua_tostring(L, -2), "_G") != 0 &&
                          std::strcmp(lua_tostring(L, -2), "newproxy") != 0 &&
                          std::strcmp(lua_tostring(L, -2), "getfenv") != 0 &&
                          std::strcmp(lua_tostring(L, -2), "setfenv") != 0;
        if (keep) {
            lua_pushvalue(L, -2);
            lua_insert(L, -2);
            lua_rawset(L, -4);
        } else {
            lua_pop(L, 1);
        }
    }
    lua_getglobal(L, "collectgarbage");
    lua_pushcclosure(L, CollectGarbage, 1);
    lua_setfield(L, -2, "collectgarbage");
    // The metatable of every fresh global table: misses go to GlobalMiss.
    lua_createtable(L, 0, 2);
    lua_insert(L, -2);
    for (const char* library : kLibraries) {
        lua_getglobal(L, library);
        if (!lua_istable(L, -1))
            return false;
        lua_createtable(L, 0, 2);
        lua_insert(L, -2);
        lua_setfield(L, -2, "__index");
        lua_pushboolean(L, 0);
        lua_setfield(L, -2, "__metatable");
    }
    lua_pushcclosure(L, GlobalMiss, int(1 + kLibraries.size()));
    lua_setfield(L, -2, "__index");
    lua_pushboolean(L, 0);
    lua_setfield(L, -2, "__metatable");
    globalsMetaRef_ = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_getglobal(L, LUA_MATHLIBNAME);
    lua_getfield(L, -1, "randomseed");
    reseedRef_ = luaL_ref(L, LUA_REGISTRYINDEX);
    WrapRandom(L, "random", &randomUsed_);
    WrapRandom(L, "randomseed", &randomUsed_);
    lua_pop(L, 1);
    // Strings index the real string library through their metatable: lock it.
    lua_pushliteral(L, "");
    if (lua_getmetatable(L, -1)) {
        lua_pushboolean(L, 0);
        lua_setfield(L, -2, "__metatable");
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    lua_newtable(L);
    chunksRef_ = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_gc(L, LUA_GCCOLLECT, 0);
    baseBytes_ = sandbox_.usedBytes();
    return lua_gettop(L) == 0;
}

bool CalculationEngine::Crowded() {
    // Garbage of earlier cells must not take room a fresh state would give; collected outside the
    // protected call, which itself needs a little memory.
    if (!ready_ || sandbox_.usedBytes() <= baseBytes_ + limits_.memoryBytes / 8)
        return false;
    lua_gc(sandbox_.state(), LUA_GCCOLLECT, 0);
    return sandbox_.usedBytes() > baseBytes_ + limits_.memoryBytes / 2;
}

void CalculationEngine::ResetSharedState() {
    lua_State* L = sandbox_.state();
    // The random generator starts where a fresh state's does.
    if (randomUsed_) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, reseedRef_);
        lua_pushnumber(L, 0);
        lua_call(L, 1, 0);
        randomUsed_ = false;
    }
}

bool CalculationEngine::PushChunk(const std::string& script) {
    lua_State* L = sandbox_.state();
    lua_rawgeti(L, LUA_REGISTRYINDEX, chunksRef_);
    lua_pushlstring(L, script.data(), script.size());
    lua_rawget(L, -2);
    if (lua_isfunction(L, -1)) {
        lua_remove(L, -2);
        return true;
    }
    lua_pop(L, 2);
    if (!sandbox_.Load(script, nullptr))
        return false;
    if (++cachedChunks_ > kMaxCachedChunks) {
        lua_newtable(L);
        lua_rawseti(L, LUA_REGISTRYINDEX, chunksRef_);
        cachedChunks_ = 1;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, chunksRef_);
    lua_pushlstring(L, script.data(), script.size());
    lua_pushvalue(L, -3);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    return true;
}

void CalculationEngine::PushFreshGlobals() {
    lua_State* L = sandbox_.state();
    lua_createtable(L, 0, 4);
    lua_rawgeti(L, LUA_REGISTRYINDEX, globalsMetaRef_);
    lua_setmetatable(L, -2);
}

// One evaluation's arguments and result, for the protected body.
struct CalculationEngine::Evaluation {
    CalculationEngine* engine;
    const std::string* script;
    std::size_t objectCount;
    const LuaObjectWriter* pushObject;
    const CalculationInfo* info;
    CalculationResult result;
};

CalculationResult CalculationEngine::Run(const std::string& script, std::size_t objectCount,
                                         const LuaObjectWriter& pushObject, const CalculationInfo& info) {
    if (!ready_)
        return {};
    Evaluation evaluation{this, &script, objectCount, &pushObject, &info, {}};
    lua_State* L = sandbox_.state();
    lua_settop(L, 0);
    // Protected as a whole: running out of memory between the script's calls is an error too.
    if (lua_cpcall(L, &CalculationEngine::Evaluate, &evaluation) != 0)
        evaluation.result = {};
    lua_settop(L, 0);
    return std::move(evaluation.result);
}

int CalculationEngine::Evaluate(lua_State* L) {
    auto& e = *static_cast<Evaluation*>(lua_touserdata(L, 1));
    lua_settop(L, 0);
    CalculationEngine& engine = *e.engine;
    CalculationResult& result = e.result;
    engine.ResetSharedState();
    if (!engine.PushChunk(*e.script))
        return 0;
    engine.PushFreshGlobals(); // 2
    lua_pushvalue(L, 2);
    lua_setfenv(L, 1);
    lua_pushvalue(L, 1);
    if (!engine.sandbox_.Call(0, 0))
        return 0;
    lua_getfield(L, 2, "main");
    lua_createtable(L, int(e.objectCount), 0);
    for (std::size_t i = 0; i < e.objectCount; ++i) {
        const int top = lua_gettop(L);
        if (!(*e.pushObject)(L, i) || lua_gettop(L) != top + 1 || !lua_istable(L, -1))
            return 0;
        lua_rawseti(L, -2, int(i + 1));
    }
    lua_createtable(L, 0, 3);
    lua_pushlstring(L, e.info->unitAbbreviation.data(), e.info->unitAbbreviation.size());
    lua_setfield(L, -2, "unitabbr");
    lua_pushnumber(L, e.info->unitRatio);
    lua_setfield(L, -2, "unitratio");
    lua_pushnumber(L, e.info->resolution);
    lua_setfield(L, -2, "resolution");
    if (!engine.sandbox_.Call(2, 1)) {
        if (std::string message = engine.sandbox_.TopText(); !message.empty())
            result.value = std::move(message);
    } else if (lua_type(L, -1) == LUA_TBOOLEAN) {
        result.value = bool(lua_toboolean(L, -1));
    } else if (lua_isnumber(L, -1)) {
        result.value = double(lua_tonumber(L, -1));
    } else if (lua_isstring(L, -1)) {
        result.value = engine.sandbox_.TopText();
    }
    return 0;
}
