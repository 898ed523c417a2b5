#pragma once
// One sandboxed Lua state that evaluates many custom calculations, each as if in a state of its
// own: the compiled script is kept (by its text), but every evaluation runs the script's top level
// anew in a fresh global table whose misses fall through to a base table the script cannot reach.
// The libraries a script sees are fresh per evaluation too (empty tables, made when first named,
// that read through to the real ones), the string metatable is locked, getfenv, setfenv and newproxy
// are absent, collectgarbage cannot change the collector, and a random generator a script moved is
// reset, so that nothing one cell does is seen by the next. An evaluation runs protected as a whole; the
// instruction budget and the memory cap hold as in a fresh state.

#include "platform/custom_calculation_service.h"
#include "reports/scripting/lua_sandbox.h"

#include <cstddef>
#include <functional>
#include <string>

// Pushes the table of object i (from 0); false when the object cannot be described. Anything but
// exactly one new table on the stack counts as a failure.
using LuaObjectWriter = std::function<bool(lua_State* state, std::size_t index)>;

class CalculationEngine {
public:
    explicit CalculationEngine(LuaLimits limits = {});
    bool ok() const { return ready_; }
    const LuaLimits& limits() const { return limits_; }
    // Collects the garbage of earlier evaluations when it takes room; true when what stays (the
    // compiled scripts) takes so much that a new engine should take over.
    bool Crowded();

    CalculationResult Run(const std::string& script, std::size_t objectCount,
                          const LuaObjectWriter& pushObject, const CalculationInfo& info);

private:
    struct Evaluation;
    static int Evaluate(lua_State* state);
    bool Prepare();
    // Leaves the compiled chunk of the script on the stack; false when it does not compile.
    bool PushChunk(const std::string& script);
    // Leaves a fresh global table on the stack.
    void PushFreshGlobals();
    void ResetSharedState();

    LuaLimits limits_;
    LuaSandbox sandbox_;
    // Registry references: the metatable of the fresh globals, the compiled chunks by script text,
    // the real math.randomseed.
    int globalsMetaRef_ = 0;
    int chunksRef_ = 0;
    int reseedRef_ = 0;
    bool randomUsed_ = false; // the generator moved since it was last reset
    bool ready_ = false;
    int cachedChunks_ = 0;
    std::size_t baseBytes_ = 0;
};
