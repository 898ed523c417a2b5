// Configuration-file reader: block decoding and XML parsing of arbitrary bytes.
// The key record has exponent 1, so a block's "decryption" is the block itself: the fuzzer can write
// valid type-1 padding (00 01 FF*8 00 payload) and reach the parser through the decoder.

#include "config/exml_file.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

RsaKeyRecord MakeTestKey() {
    RsaKeyRecord record{};
    record[1] = 0x04; // 1024 bits
    std::fill(record.begin() + 4, record.begin() + 132, std::uint8_t(0xFF));
    record[259] = 1;
    return record;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const RsaKeyRecord key = MakeTestKey();
    if (size == 0)
        return 0;
    const std::span<const std::uint8_t> rest(data + 1, size - 1);
    AppIdentity identity;
    if (data[0] & 1) {
        // Decoded text straight to the parser.
        ParseExmlDocument(rest, identity);
    } else if (const auto decoded = DecodeExmlFile(rest, key); decoded && !decoded->empty()) {
        ParseExmlDocument(*decoded, identity);
    }
    return 0;
}
