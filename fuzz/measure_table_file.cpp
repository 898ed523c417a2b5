// The measure-table file (.jmt) as Import... reads it: once as given and once behind the file's
// tag, so that the JSON and the carried list readers are reached too.
#include "measure/model/measure_table_file.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ParseMeasureTable(std::span(data, size), 96);
    std::vector<std::uint8_t> tagged = {0x80, 0xA5, 0x90, 0x16, 0x2D, 0xB6, 0xCC, 0x43,
                                        0x9A, 0x64, 0x6F, 0x2B, 0x53, 0x30, 0xF7, 0x66};
    tagged.insert(tagged.end(), data, data + size);
    if (auto content = ParseMeasureTable(tagged, 96))
        MeasureTableBytes(content->table, content->lists);
    return 0;
}
