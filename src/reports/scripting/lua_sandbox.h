#pragma once
// A Lua state for one user script, closed to the outside: the base library without the loaders
// (dofile, loadfile, load, loadstring) plus string, table and math; no io, os, package, debug, ffi
// or jit. Only text chunks load (precompiled bytecode is refused), the JIT is off so that the
// instruction budget's count hook fires in every loop, and an allocator with a cap stops a memory
// bomb with Lua's own "not enough memory" error.
//
// A call ends within its budget whatever the script catches: the budget counts the instructions,
// the bytes allocated or moved, the steps of the string library's pattern searches (which run inside
// one instruction, see lua_patterns.h) and the comparisons of table.sort (lua_table_sort.h), and a
// wall-clock limit backs it up, kept by a watchdog however long one instruction takes (see
// lua_watchdog.h). Once the budget is spent the call is stopped for good: the hook then fires at
// every instruction and raises again, pcall, xpcall and coroutine.resume pass the stop on instead
// of returning it, every allocation fails, and the call's error value is the budget message
// whatever the script made of it.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>

struct lua_State;

struct LuaLimits {
    std::size_t memoryBytes = std::size_t(64) << 20;
    long long instructionBudget = 50'000'000;
    std::chrono::milliseconds timeLimit{2000};
};

class LuaSandbox {
public:
    // withLibraries false: the bare state a definition check runs a script's top level in.
    explicit LuaSandbox(bool withLibraries = true, LuaLimits limits = {});
    ~LuaSandbox();
    LuaSandbox(const LuaSandbox&) = delete;
    LuaSandbox& operator=(const LuaSandbox&) = delete;

    bool ok() const { return state_ != nullptr; }
    lua_State* state() const { return state_; }

    // Compiles a text chunk and leaves it on the stack; false with Lua's message.
    bool Load(const std::string& code, std::string* error);
    // lua_pcall under the budget; false with the error value left on the stack (the budget message
    // when the budget stopped it).
    bool Call(int arguments, int results);
    // The text of the value on top of the stack (an error message), empty when it is no text.
    std::string TopText() const;
    // What the state holds now, garbage included.
    std::size_t usedBytes() const { return used_; }

    // Charges work done inside a library function to the running call's budget; false when the call
    // is to stop (the caller raises BudgetError).
    static bool Charge(lua_State* state, long long instructions);
    // Whether the running call was stopped.
    static bool Stopped(lua_State* state);
    // Raises the budget error; never returns.
    [[noreturn]] static void BudgetError(lua_State* state);

    static constexpr const char* kBudgetMessage = "the script ran too long and was stopped";

private:
    static void* Allocate(void* self, void* block, std::size_t oldSize, std::size_t newSize);
    static void CountHook(lua_State* state, struct lua_Debug* debug);
    // Spends from the budget; false (and stopped from now on) when it or the time is used up.
    bool Spend(long long instructions, bool checkClock);

    LuaLimits limits_;
    std::size_t used_ = 0;
    bool calling_ = false;
    bool stopped_ = false;
    std::atomic<bool> expired_{false}; // set by the watchdog at the deadline
    long long remaining_ = 0;
    std::chrono::steady_clock::time_point deadline_;
    int budgetMessageRef_ = 0;
    lua_State* state_ = nullptr;
};
