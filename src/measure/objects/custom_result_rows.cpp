/*
 * Keeps one shared hook, created empty on first use; calling it while empty throws.
 */
#include "measure/objects/custom_result_rows.h"

CustomResultRowsHook& CustomResultRows() {
    static CustomResultRowsHook hook;
    return hook;
}
