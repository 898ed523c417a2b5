// The per-user magnification file. The digest is put right first, so that every input of a
// layout's size reaches the entries.
#include "config/md5.h"
#include "measure/model/magnification_file.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes(data, data + size);
    for (std::size_t layout : {std::size_t(106516), std::size_t(73748), std::size_t(69652), std::size_t(740)})
        if (size == layout) {
            const MD5Digest d = MD5Of(std::span(bytes).first(size - 16));
            std::copy(d.begin(), d.end(), bytes.end() - 16);
        }
    MagnificationTable table;
    ParseMagnificationFile(bytes, &table);
    const int n = table.Count();
    if (n > 0 && (table.currentIndex() < -1 || table.currentIndex() >= n))
        __builtin_trap();
    for (int i = 0; i < n; ++i)
        if (table[i].name.size() > 32 || table[i].unitAbbreviation.size() > 16)
            __builtin_trap();
    return 0;
}
