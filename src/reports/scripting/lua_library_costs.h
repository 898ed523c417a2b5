#pragma once
// Library functions whose work grows with the strings they read or make (string.format, rep, sub,
// upper, lower, reverse, char, byte; table.concat, and table.insert by the elements it moves) charge
// that work to the sandbox's budget: one call is one instruction to the count hook, and a result the
// string table already holds allocates nothing the allocator could charge.

struct lua_State;

// Wraps the costly functions of the string library table on top of the stack.
void InstallChargedStringFunctions(lua_State* state);
// Wraps table.concat and table.insert in the table library table on top of the stack.
void InstallChargedTableFunctions(lua_State* state);
