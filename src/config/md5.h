#pragma once
// MD5 message digest (RFC 1321). Used to detect damage in our own data files, to name cache files and
// to check downloads against an announced digest; never for security.

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

struct MD5Context {
    std::uint32_t state[4];  // chaining words A, B, C, D
    std::uint32_t count[2];  // number of bits processed, low word first
    std::uint8_t buffer[64]; // input of the block not yet complete
};

using MD5Digest = std::array<std::uint8_t, 16>;

void MD5Init(MD5Context* context);
void MD5Update(MD5Context* context, const void* input, std::size_t length);
// Writes the digest and clears the whole context.
void MD5Final(std::uint8_t digest[16], MD5Context* context);

MD5Digest MD5Of(std::span<const std::uint8_t> bytes);
// Lowercase hexadecimal digest of a byte run (32 characters).
QString MD5Hex(std::span<const std::uint8_t> bytes);
QString MD5Hex(const MD5Digest& digest);
