/*
 * Runs calculation scripts on a Lua engine kept per thread, and checks a script's definition in a
 * separate bare sandbox. The entry for measurement objects wraps its list in a callback that
 * builds the table for one index, then hands over to the general runner with the default limits.
 * The check uses neither the kept engine nor any objects.
 */
#include "reports/scripting/custom_calculation.h"

#include "reports/scripting/lua_object_tables.h"

extern "C" {
#include <lua.h>
}

#include <memory>

namespace {

bool SameLimits(const LuaLimits& a, const LuaLimits& b) {
    return a.memoryBytes == b.memoryBytes && a.instructionBudget == b.instructionBudget &&
           a.timeLimit == b.timeLimit;
}

} // namespace

CalculationResult RunLuaCalculation(const std::string& script, std::size_t objectCount,
                                    const LuaObjectWriter& pushObject, const CalculationInfo& info,
                                    const LuaLimits& limits) {
    // The thread's engine, made again when its state broke or other limits are asked for; an
    // evaluation started from inside another one gets an engine of its own.
    thread_local std::unique_ptr<CalculationEngine> kept;
    thread_local bool busy = false;
    if (busy) {
        CalculationEngine own(limits);
        return own.Run(script, objectCount, pushObject, info);
    }
    // The null test comes first because the later tests read the engine; Crowded comes last
    // because it may collect garbage, wasted on an engine about to be replaced.
    if (!kept || !kept->ok() || !SameLimits(kept->limits(), limits) || kept->Crowded())
        kept = std::make_unique<CalculationEngine>(limits);
    busy = true;
    CalculationResult result = kept->Run(script, objectCount, pushObject, info);
    busy = false;
    return result;
}

CalculationResult RunCustomCalculation(const std::string& script, const std::vector<const Shape*>& objects,
                                       const CalculationInfo& info) {
    if (objects.empty())
        return {};
    return RunLuaCalculation(
        script, objects.size(),
        [&objects, &info](lua_State* L, std::size_t i) {
            // Objects past the end of groupRows get row 0: with 3 objects and 2 rows, the last has
            // no group.
            return PushLuaObject(L, *objects[i], i < info.groupRows.size() ? info.groupRows[i] : 0);
        },
        info);
}

std::string CheckCalculationScript(const std::string& script) {
    LuaSandbox bare(false);
    if (!bare.ok())
        return {};
    std::string error;
    // An error without text becomes "?", since an empty result would read as acceptance.
    if (!bare.Load(script, &error))
        return error.empty() ? std::string("?") : error;
    if (!bare.Call(0, LUA_MULTRET)) {
        error = bare.TopText();
        return error.empty() ? std::string("?") : error;
    }
    return {};
}
