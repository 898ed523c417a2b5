#pragma once
// Stops a Lua call at its deadline even while single instructions take long: comparing or joining
// long strings is one instruction, and a thousand of them may pass between two looks of the count
// hook. A thread of its own sets the hook of a call past its deadline to fire at the very next
// instruction. Setting the hook from outside the running code is how Lua's hook interface is meant
// to interrupt a script (the stand-alone interpreter does it from a signal handler).

extern "C" {
#include <lua.h>
}

#include <atomic>
#include <chrono>

// Watches the call running in `state` until Release: at the deadline `expired` is set, then the hook
// is armed to fire at every instruction.
void WatchLuaCall(lua_State* state, std::atomic<bool>* expired,
                  std::chrono::steady_clock::time_point deadline, lua_Hook hook);
// Ends the watch; once it returns the watchdog no longer touches the state.
void ReleaseLuaCall(lua_State* state);
