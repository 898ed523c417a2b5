#include "reports/scripting/lua_sandbox.h"

#include "reports/scripting/lua_library_costs.h"
#include "reports/scripting/lua_patterns.h"
#include "reports/scripting/lua_table_sort.h"
#include "reports/scripting/lua_watchdog.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <luajit.h>
#include <lualib.h>
}

#include <cstdlib>

namespace {

constexpr int kHookInterval = 1000; // instructions between budget checks
// Copying or filling memory runs at about this many bytes in the time of one instruction.
constexpr std::size_t kBytesPerInstruction = 16;
// Allocations at least this large look at the clock: one of them may take a while to fill.
constexpr std::size_t kClockCheckBytes = std::size_t(1) << 20;

// pcall, xpcall and coroutine.resume as the script sees them: the real ones (fast functions, so a
// coroutine may still yield inside), their results handed through a check that raises the budget
// error again when the call was stopped.
constexpr char kCatchGuards[] = R"LUA(
local pcall, xpcall, resume, pass = ...
return function(...) return pass(pcall(...)) end,
       function(...) return pass(xpcall(...)) end,
       function(...) return pass(resume(...)) end
)LUA";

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

// Returns its arguments, unless the running call was stopped.
int PassUnlessStopped(lua_State* L) {
    if (LuaSandbox::Stopped(L))
        LuaSandbox::BudgetError(L);
    return lua_gettop(L);
}

bool InstallCatchGuards(lua_State* L) {
    if (luaL_loadbufferx(L, kCatchGuards, sizeof kCatchGuards - 1, "=guards", "t") != 0)
        return false;
    lua_getglobal(L, "pcall");
    lua_getglobal(L, "xpcall");
    lua_getglobal(L, LUA_COLIBNAME);
    lua_getfield(L, -1, "resume");
    lua_remove(L, -2);
    lua_pushcfunction(L, PassUnlessStopped);
    if (lua_pcall(L, 4, 3, 0) != 0)
        return false;
    lua_getglobal(L, LUA_COLIBNAME);
    lua_insert(L, -2);
    lua_setfield(L, -2, "resume");
    lua_pop(L, 1);
    lua_setglobal(L, "xpcall");
    lua_setglobal(L, "pcall");
    return true;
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
        lua_getglobal(L, LUA_STRLIBNAME);
        InstallBudgetedPatterns(L);
        InstallChargedStringFunctions(L);
        lua_pop(L, 1);
        lua_getglobal(L, LUA_TABLIBNAME);
        InstallChargedTableFunctions(L);
        InstallBudgetedSort(L);
        lua_pop(L, 1);
        if (!InstallCatchGuards(L)) {
            lua_close(state_);
            state_ = nullptr;
            return;
        }
    }
    // Kept from the start: a stopped call's error value is set without allocating.
    lua_pushstring(L, kBudgetMessage);
    budgetMessageRef_ = luaL_ref(L, LUA_REGISTRYINDEX);
    // After the libraries: opening them may switch the compiler back on.
    luaJIT_setmode(L, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
}

LuaSandbox::~LuaSandbox() {
    if (state_)
        lua_close(state_);
}

bool LuaSandbox::Spend(long long instructions, bool checkClock) {
    if (!calling_)
        return true;
    if (stopped_)
        return false;
    remaining_ -= instructions;
    if (remaining_ < 0 || expired_.load(std::memory_order_relaxed) ||
        (checkClock && std::chrono::steady_clock::now() > deadline_))
        stopped_ = true;
    return !stopped_;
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
    const std::size_t growth = newSize > before ? newSize - before : 0;
    // Over the cap, or after the call was stopped: Lua raises "not enough memory".
    if (growth > 0 && (sandbox->used_ + growth > sandbox->limits_.memoryBytes ||
                       (sandbox->calling_ && (sandbox->stopped_ || sandbox->expired_))))
        return nullptr;
    void* grown = std::realloc(block, newSize);
    if (!grown)
        return nullptr;
    sandbox->used_ = sandbox->used_ - before + newSize;
    // Filling what was allocated is the script's work too: a single concatenation may copy a lot. A
    // block that is resized is copied whole, shrinking or growing: a stack that overflows, is caught
    // and grows again moves hundreds of kilobytes each time for a handful of instructions.
    const std::size_t written = block ? newSize : growth;
    if (written > 0)
        sandbox->Spend(static_cast<long long>(written / kBytesPerInstruction), written >= kClockCheckBytes);
    return grown;
}

void LuaSandbox::CountHook(lua_State* L, lua_Debug*) {
    if (!SandboxOf(L)->Spend(kHookInterval, true))
        BudgetError(L);
}

bool LuaSandbox::Charge(lua_State* L, long long instructions) {
    return SandboxOf(L)->Spend(instructions, true);
}

bool LuaSandbox::Stopped(lua_State* L) {
    const LuaSandbox* sandbox = SandboxOf(L);
    return sandbox->calling_ && sandbox->stopped_;
}

void LuaSandbox::BudgetError(lua_State* L) {
    SandboxOf(L)->stopped_ = true;
    // From now on at every instruction: a script that catches the error meets it again at once.
    lua_sethook(L, &LuaSandbox::CountHook, LUA_MASKCOUNT, 1);
    luaL_error(L, "%s", kBudgetMessage);
    std::abort(); // luaL_error does not return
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
    deadline_ = std::chrono::steady_clock::now() + limits_.timeLimit;
    stopped_ = false;
    expired_ = false;
    calling_ = true;
    lua_sethook(state_, &LuaSandbox::CountHook, LUA_MASKCOUNT, kHookInterval);
    WatchLuaCall(state_, &expired_, deadline_, &LuaSandbox::CountHook);
    const bool ok = lua_pcall(state_, arguments, results, 0) == 0;
    ReleaseLuaCall(state_);
    lua_sethook(state_, nullptr, 0, 0);
    calling_ = false;
    stopped_ = stopped_ || expired_;
    if (!ok && stopped_) {
        // Whatever the script raised or caught last: the budget stopped it.
        lua_pop(state_, 1);
        lua_rawgeti(state_, LUA_REGISTRYINDEX, budgetMessageRef_);
    }
    stopped_ = false;
    return ok;
}

std::string LuaSandbox::TopText() const {
    if (!state_ || lua_gettop(state_) == 0 || !lua_isstring(state_, -1))
        return {};
    std::size_t size = 0;
    const char* text = lua_tolstring(state_, -1, &size);
    return text ? std::string(text, size) : std::string();
}
