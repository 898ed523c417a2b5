#include "reports/scripting/lua_table_sort.h"

#include "reports/scripting/lua_sandbox.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

// Errors leave these functions by Lua's own unwinding: their frames hold plain data only.
namespace {

// Comparisons are counted here and charged this many at a time (charging looks at the clock).
constexpr int kComparisonsPerCharge = 1024;
// A comparison, with the reads and writes of the table around it, costs about this many
// instructions.
constexpr int kInstructionsPerComparison = 4;
constexpr int kTable = 1;
constexpr int kComparator = 2;

struct Sorter {
    lua_State* L;
    bool comparator;
    int uncharged = 0;

    void Charge() {
        if (++uncharged < kComparisonsPerCharge)
            return;
        const long long spent = static_cast<long long>(uncharged) * kInstructionsPerComparison;
        uncharged = 0;
        if (!LuaSandbox::Charge(L, spent))
            LuaSandbox::BudgetError(L);
    }

    // Whether t[i] < t[j].
    bool Less(int i, int j) {
        Charge();
        if (comparator)
            lua_pushvalue(L, kComparator);
        lua_rawgeti(L, kTable, i);
        lua_rawgeti(L, kTable, j);
        bool less = false;
        if (comparator) {
            lua_call(L, 2, 1);
            less = lua_toboolean(L, -1) != 0;
            lua_pop(L, 1);
        } else {
            less = lua_lessthan(L, -2, -1) != 0;
            lua_pop(L, 2);
        }
        return less;
    }

    void Swap(int i, int j) {
        lua_rawgeti(L, kTable, i);
        lua_rawgeti(L, kTable, j);
        lua_rawseti(L, kTable, i);
        lua_rawseti(L, kTable, j);
    }

    // Moves t[root] down the heap of the first `size` elements (1-based) until its children are no
    // larger.
    void SiftDown(int root, int size) {
        for (;;) {
            int child = 2 * root;
            if (child > size)
                return;
            if (child < size && Less(child, child + 1))
                ++child;
            if (!Less(root, child))
                return;
            Swap(root, child);
            root = child;
        }
    }

    void Sort(int count) {
        for (int root = count / 2; root >= 1; --root)
            SiftDown(root, count);
        for (int end = count; end > 1; --end) {
            Swap(1, end);
            SiftDown(1, end - 1);
        }
    }
};

int BudgetedSort(lua_State* L) {
    luaL_checktype(L, kTable, LUA_TTABLE);
    const int count = static_cast<int>(lua_objlen(L, kTable));
    const bool comparator = !lua_isnoneornil(L, kComparator);
    if (comparator)
        luaL_checktype(L, kComparator, LUA_TFUNCTION);
    lua_settop(L, kComparator);
    luaL_checkstack(L, 8, "");
    Sorter{L, comparator}.Sort(count);
    return 0;
}

} // namespace

void InstallBudgetedSort(lua_State* L) {
    lua_pushcfunction(L, BudgetedSort);
    lua_setfield(L, -2, "sort");
}
