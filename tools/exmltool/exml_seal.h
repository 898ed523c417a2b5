#pragma once
// Sealing side of the configuration file: a private key makes one RSA block (PKCS #1 v1.5 type 1)
// per 117 bytes of XML; the program opens them with the matching public key record. Shared by
// exmltool and the tests.

#include <openssl/evp.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace exmlseal {

constexpr std::size_t kBlockSize = 128;
constexpr std::size_t kPayloadSize = 117; // kBlockSize minus 11 bytes of type-1 padding
constexpr std::size_t kKeyRecordSize = 260;

struct PkeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using PrivateKey = std::unique_ptr<EVP_PKEY, PkeyFree>;

// A fresh RSA key pair with public exponent 65537.
PrivateKey GenerateKey(unsigned bits = 1024);
PrivateKey ReadPrivateKeyPem(const std::string& path);
// Writes the key unencrypted, readable by the owner only.
bool WritePrivateKeyPem(const EVP_PKEY* key, const std::string& path);

// bits (LE32), modulus and exponent (128 bytes each, big-endian, right-aligned).
std::optional<std::array<std::uint8_t, kKeyRecordSize>> MakeKeyRecord(const EVP_PKEY* key);

// One private-key operation with type-1 padding over at most kPayloadSize bytes.
std::optional<std::vector<std::uint8_t>> SealBlock(const EVP_PKEY* key,
                                                   std::span<const std::uint8_t> payload);
// The raw private-key operation over exactly one modulus-sized block (no padding added); lets tests
// build blocks whose padding is wrong.
std::optional<std::vector<std::uint8_t>> RawPrivateBlock(const EVP_PKEY* key,
                                                         std::span<const std::uint8_t> block);
// The whole text, cut into kPayloadSize pieces, each sealed into one block.
std::optional<std::vector<std::uint8_t>> Seal(const EVP_PKEY* key, std::span<const std::uint8_t> text);

std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& path);
bool WriteFile(const std::string& path, std::span<const std::uint8_t> bytes);

} // namespace exmlseal
