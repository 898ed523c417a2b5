#pragma once
// The string library's pattern functions (find, match, gmatch, gsub) for the sandbox. They match as
// Lua 5.1's do, but a search charges each of its steps to the sandbox's budget: a backtracking
// search over a long subject runs inside a single instruction, where the instruction count never
// looks, and is stopped like a runaway loop from inside the search.

struct lua_State;

// Replaces the pattern functions of the string library table on top of the stack.
void InstallBudgetedPatterns(lua_State* state);
