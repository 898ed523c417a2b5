#pragma once
// A Lua state for one user script, closed to the outside: the base library without the loaders
// (dofile, loadfile, load, loadstring) plus string, table and math; no io, os, package, debug, ffi
// or jit. Only text chunks load (precompiled bytecode is refused), the JIT is off so that the
// instruction budget's count hook fires in every loop, and an allocator with a cap stops a memory
// bomb with Lua's own "not enough memory" error.

#include <cstddef>
#include <string>

struct lua_State;

struct LuaLimits {
    std::size_t memoryBytes = std::size_t(64) << 20;
    long long instructionBudget = 50'000'000;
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
    // lua_pcall under the instruction budget; false with the error value left on the stack.
    bool Call(int arguments, int results);
    // The text of the value on top of the stack (an error message), empty when it is no text.
    std::string TopText() const;
    // What the state holds now, garbage included.
    std::size_t usedBytes() const { return used_; }

    static constexpr const char* kBudgetMessage = "the script ran too long and was stopped";

private:
    static void* Allocate(void* self, void* block, std::size_t oldSize, std::size_t newSize);
    static void CountHook(lua_State* state, struct lua_Debug* debug);

    LuaLimits limits_;
    std::size_t used_ = 0;
    long long remaining_ = 0;
    lua_State* state_ = nullptr;
};
