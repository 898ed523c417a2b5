#pragma once
// table.sort for the sandbox: a heap sort (J. W. J. Williams, "Algorithm 232: Heapsort", CACM 1964,
// with R. W. Floyd's bottom-up heap construction, "Algorithm 245: Treesort 3", CACM 1964). Lua's own
// sort is a quicksort that runs in C: without a comparator written in Lua it never returns to the
// instruction count, and an adversarial order makes it quadratic. A heap sort needs at most about
// 2 n log2 n comparisons whatever the order, and every comparison is charged to the budget, so the
// sort is stopped from inside like a runaway loop. Like Lua's, it is not stable, reads and writes
// the table raw, and compares with the comparator or with "<" (metamethods included).

struct lua_State;

// Replaces sort in the table library table on top of the stack.
void InstallBudgetedSort(lua_State* state);
