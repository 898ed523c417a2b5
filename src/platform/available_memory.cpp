/*
 * Reads the whole meminfo text, then scans it line by line for the first line starting with the
 * key and turns its kibibyte figure into bytes; a malformed value there ends the search with
 * nothing instead of trying later lines.
 */
#include "platform/available_memory.h"

#include <fstream>
#include <iterator>
#include <limits>

namespace {

constexpr std::string_view kKey = "MemAvailable:";

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

std::optional<std::uint64_t> ParseMemAvailable(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        if (line.substr(0, kKey.size()) != kKey)
            continue;
        line.remove_prefix(kKey.size());
        while (!line.empty() && IsBlank(line.front()))
            line.remove_prefix(1);
        std::uint64_t kib = 0;
        std::size_t digits = 0;
        for (; digits < line.size() && line[digits] >= '0' && line[digits] <= '9'; ++digits) {
            const std::uint64_t d = std::uint64_t(line[digits] - '0');
            // Keeps kib at or below 18014398509481983 (2^54 - 1), so the final multiplication by
            // 1024 cannot wrap: 1801439850948198 followed by the digit 3 passes, followed by 4 it
            // gives nothing.
            if (kib > (std::numeric_limits<std::uint64_t>::max() / 1024 - d) / 10)
                return std::nullopt; // more than a 64-bit byte count can hold
            kib = kib * 10 + d;
        }
        line.remove_prefix(digits);
        while (!line.empty() && IsBlank(line.front()))
            line.remove_prefix(1);
        // The kernel always writes the value in kibibytes, "kB".
        if (digits == 0 || line.substr(0, 2) != "kB")
            return std::nullopt;
        return kib * 1024;
    }
    return std::nullopt;
}

std::optional<std::uint64_t> AvailableMemoryBytes(const std::string& meminfoPath) {
    std::ifstream in(meminfoPath);
    if (!in)
        return std::nullopt;
    // Read to the end of the stream, since files under /proc report a size of zero.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ParseMemAvailable(text);
}
