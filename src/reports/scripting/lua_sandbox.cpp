#include "reports/scripting/lua_sandbox.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <luajit.h>
#include <lualib.h>
}

#include <cstdlib>

namespace {

constexpr int kHookInterval = 1000; // instructions between budget checks

void OpenLibrary(lua_State* L, lua_CFunction open, const char* name) {
    lua_pushcfunction(L, open);
    lua_pushstring(L, name);
    lua_call(L, 1, 0);
}

void RemoveField(lua_State* L, const char* table, const char* field) {
    lua_getglobal(L, table);
    if (lua_istable(L, -1)) {
        lua_pushnil(L);
        lua_setfield(L, -2, field);
    }
    lua_pop(L, 1);
}

LuaSandbox* SandboxOf(lua_State* L) {
    void* self = nullptr;
    lua_getallocf(L, &self);
    return static_cast<LuaSandbox*>(self);
}

} // namespace

LuaSandbox::LuaSandbox(bool withLibraries, LuaLimits limits) : limits_(limits) {
    state_ = lua_newstate(&LuaSandbox::Allocate, this);
    if (!state_)
        return;
    lua_State* L = state_;
    if (withLibraries) {
        OpenLibrary(L, luaopen_base, "");
        OpenLibrary(L, luaopen_string, LUA_STRLIBNAME);
        OpenLibrary(L, luaopen_table, LUA_TABLIBNAME);
        OpenLibrary(L, luaopen_math, LUA_MATHLIBNAME);
        for (const char* name : {"dofile", "loadfile", "load", "loadstring", "require", "module"}) {
            lua_pushnil(L);
            lua_setglobal(L, name);
        }
        RemoveField(L, LUA_STRLIBNAME, "dump");
    }
    // After the libraries: opening them may switch the compiler back on.
    luaJIT_setmode(L, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
}

LuaSandbox::~LuaSandbox() {
    if (state_)
        lua_close(state_);
}

void* LuaSandbox::Allocate(void* self, void* block, std::size_t oldSize, std::size_t newSize) {
    auto* sandbox = static_cast<LuaSandbox*>(self);
    if (newSize == 0) {
        if (block)
            sandbox->used_ -= oldSize;
        std::free(block);
        return nullptr;
    }
    const std::size_t before = block ? oldSize : 0;
    if (newSize > before && sandbox->used_ + (newSize - before) > sandbox->limits_.memoryBytes)
        return nullptr; // Lua raises "not enough memory"
    void* grown = std::realloc(block, newSize);
    if (grown)
        sandbox->used_ = sandbox->used_ - before + newSize;
    return grown;
}

void LuaSandbox::CountHook(lua_State* L, lua_Debug*) {
    LuaSandbox* sandbox = SandboxOf(L);
    sandbox->remaining_ -= kHookInterval;
    if (sandbox->remaining_ < 0)
        luaL_error(L, "%s", kBudgetMessage);
}

bool LuaSandbox::Load(const std::string& code, std::string* error) {
    if (!state_)
        return false;
    // "t": text only; a precompiled chunk could break the virtual machine's assumptions.
    if (luaL_loadbufferx(state_, code.data(), code.size(), "=script", "t") == 0)
        return true;
    if (error)
        *error = TopText();
    lua_pop(state_, 1);
    return false;
}

bool LuaSandbox::Call(int arguments, int results) {
    if (!state_)
        return false;
    remaining_ = limits_.instructionBudget;
    lua_sethook(state_, &LuaSandbox::CountHook, LUA_MASKCOUNT, kHookInterval);
    const bool ok = lua_pcall(state_, arguments, results, 0) == 0;
    lua_sethook(state_, nullptr, 0, 0);
    return ok;
}

std::string LuaSandbox::TopText() const {
    if (!state_ || lua_gettop(state_) == 0 || !lua_isstring(state_, -1))
        return {};
    std::size_t size = 0;
    const char* text = lua_tolstring(state_, -1, &size);
    return text ? std::string(text, size) : std::string();
}
