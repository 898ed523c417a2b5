// The per-user length-unit file.
#include "measure/model/unit_file.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    UnitTable table;
    FillBuiltInUnits(table);
    int angle = 1, current = 0;
    ParseUnitFile(std::span<const std::uint8_t>(data, size), table, &angle, &current);
    // Whatever the bytes hold, the angle choice must stay within 0 to 2 and the current unit must
    // index a slot of the table.
    if (angle < 0 || angle > 2 || current < 0 || current >= kUnitSlots)
        __builtin_trap();
    return 0;
}
