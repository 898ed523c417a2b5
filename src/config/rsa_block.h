#pragma once
// Recovers the payload of one RSA block made with a private key (PKCS #1 v1.5 block type 1:
// 00 01 FF..FF 00 payload) using only the public key. The configuration file is stored as such blocks.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// Public key record: modulus size in bits (LE32), modulus and exponent (128 bytes each, big-endian,
// right-aligned).
constexpr std::size_t kRsaKeyRecordSize = 260;
constexpr std::size_t kRsaMaxModulusBytes = 128;
constexpr std::uint32_t kRsaMaxModulusBits = 1024;
using RsaKeyRecord = std::array<std::uint8_t, kRsaKeyRecordSize>;

constexpr int kRsaOk = 0;
constexpr int kRsaBadData = 1025;   // input not below the modulus, or wrong padding
constexpr int kRsaBadLength = 1030; // input, key or output of the wrong size

// Writes the payload to output (which must hold at least the modulus length) and its size to
// outputLength; returns one of the codes above.
int RsaPublicDecrypt(std::span<std::uint8_t> output, std::size_t& outputLength,
                     std::span<const std::uint8_t> input, std::span<const std::uint8_t> keyRecord);

// Multi-precision arithmetic on numbers of 32-bit digits, least significant digit first.
namespace mp {

using Digit = std::uint32_t;
// Room for a 1024-bit number and the carries of the arithmetic.
constexpr int kMaxDigits = 33;

// Big-endian bytes into a number of `digits` digits, zero-filled above the bytes.
void Decode(Digit* a, int digits, const std::uint8_t* bytes, std::size_t length);
// A number into `length` big-endian bytes, zero-filled on the left (higher digits are dropped).
void Encode(std::uint8_t* bytes, std::size_t length, const Digit* a, int digits);
// Index of the highest nonzero digit plus one.
int Digits(const Digit* a, int digits);
// -1, 0 or 1.
int Compare(const Digit* a, const Digit* b, int digits);
// a = b * c; a has 2 * digits digits.
void Multiply(Digit* a, const Digit* b, const Digit* c, int digits);
// q = c / d, r = c % d; q has cDigits digits, r has dDigits digits; d must not be 0. cDigits <= 2 *
// kMaxDigits.
void Divide(Digit* q, Digit* r, const Digit* c, int cDigits, const Digit* d, int dDigits);
// a = b * c mod n over nDigits digits.
void ModMultiply(Digit* a, const Digit* b, const Digit* c, const Digit* n, int nDigits);
// a = b^c mod n; b and a have nDigits digits, c has cDigits digits.
void ModExp(Digit* a, const Digit* b, const Digit* c, int cDigits, const Digit* n, int nDigits);

} // namespace mp
