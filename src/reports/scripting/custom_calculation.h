#pragma once
// The custom-calculation runner: every evaluation runs the script's top level in fresh globals of a
// sandboxed Lua state (one kept per thread, see CalculationEngine), then calls its global
// main(objects, info) and types the one value it returns: a boolean, a number (a numeric text
// counts as a number), a text, or nothing. An error raised inside main comes back as its message; a
// compile error, a failing top level or an object that cannot be described give nothing. A script
// that runs too long or allocates too much is stopped with an error.

#include "platform/custom_calculation_service.h"
#include "reports/scripting/calculation_engine.h"
#include "reports/scripting/lua_sandbox.h"

#include <cstddef>
#include <string>

CalculationResult RunLuaCalculation(const std::string& script, std::size_t objectCount,
                                    const LuaObjectWriter& pushObject, const CalculationInfo& info,
                                    const LuaLimits& limits = {});
// The runner on measurement objects.
CalculationResult RunCustomCalculation(const std::string& script, const std::vector<const Shape*>& objects,
                                       const CalculationInfo& info);
// The definition check: compile and run the top level in a state without libraries; the error text,
// empty when accepted.
std::string CheckCalculationScript(const std::string& script);
