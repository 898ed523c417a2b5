// A meminfo text as the kernel (or anything put in its place) may write it: the MemAvailable value is
// read without overflow, and a value read is a whole number of kibibytes.
#include "platform/available_memory.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = ParseMemAvailable(std::string_view(reinterpret_cast<const char*>(data), size));
    if (bytes && *bytes % 1024 != 0)
        __builtin_trap();
    return 0;
}
