// Public-key block decryption with an arbitrary key record and block: the first 260 bytes are the key
// record, the rest the block.

#include "config/rsa_block.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < kRsaKeyRecordSize)
        return 0;
    const std::span<const std::uint8_t> key(data, kRsaKeyRecordSize);
    const std::span<const std::uint8_t> block(data + kRsaKeyRecordSize, size - kRsaKeyRecordSize);
    std::vector<std::uint8_t> output(kRsaMaxModulusBytes);
    std::size_t length = 0;
    const int status = RsaPublicDecrypt(output, length, block, key);
    if (status == kRsaOk && length > kRsaMaxModulusBytes - 11)
        __builtin_trap();
    if (status != kRsaOk && length != 0)
        __builtin_trap();
    return 0;
}
