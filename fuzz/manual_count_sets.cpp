#include "counting/manual_count_sets.h"
#include "config/md5.h"

#include <cstring>

namespace {

void CheckSets(std::span<const std::uint8_t> bytes) {
    const std::vector<CountSet> sets = ParseCountSets(bytes);
    if (sets.size() > std::size_t(kMaxCountSets))
        __builtin_trap();
    // What was read writes back and reads again to the same sets.
    if (ParseCountSets(SerializeCountSets(sets)) != sets)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CheckSets({data, size});
    // The same bytes behind a head whose tag and digest are right, so that the sets themselves are
    // read and not only refused for their digest.
    std::vector<std::uint8_t> value = SerializeCountSets({});
    value.resize(32);
    value.insert(value.end(), data, data + size);
    const MD5Digest digest = MD5Of(std::span(value).subspan(32));
    std::memcpy(value.data() + 16, digest.data(), digest.size());
    CheckSets(value);
    return 0;
}
