/*
 * Makes RSA keys, reads and writes them as PEM, packs the public numbers into a fixed-size record
 * and seals bytes with the private key. Seal cuts its text into payloads, and SealBlock pads and
 * signs each through PrivateOperation, which RawPrivateBlock shares without padding. Failure is
 * reported as an empty optional, a null key or false, so callers must check before using a result.
 */
#include "exml_seal.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace exmlseal {
namespace {

// These deleters let the early returns below release OpenSSL objects without clean-up code.
struct CtxFree {
    void operator()(EVP_PKEY_CTX* ctx) const { EVP_PKEY_CTX_free(ctx); }
};
struct BnFree {
    void operator()(BIGNUM* bn) const { BN_free(bn); }
};
struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
using Ctx = std::unique_ptr<EVP_PKEY_CTX, CtxFree>;
using Bn = std::unique_ptr<BIGNUM, BnFree>;
using Bio = std::unique_ptr<BIO, BioFree>;

// No digest is set on the context, so OpenSSL signs the bytes as given instead of treating them as
// a hash. The padding can be set only after sign_init.
std::optional<std::vector<std::uint8_t>> PrivateOperation(const EVP_PKEY* key,
                                                          std::span<const std::uint8_t> in, int padding) {
    Ctx ctx(EVP_PKEY_CTX_new(const_cast<EVP_PKEY*>(key), nullptr));
    if (!ctx || EVP_PKEY_sign_init(ctx.get()) <= 0 || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), padding) <= 0)
        return std::nullopt;
    std::size_t length = 0;
    // With a null output this call just reports the room needed; the second call signs and sets
    // the real length.
    if (EVP_PKEY_sign(ctx.get(), nullptr, &length, in.data(), in.size()) <= 0)
        return std::nullopt;
    std::vector<std::uint8_t> out(length);
    if (EVP_PKEY_sign(ctx.get(), out.data(), &length, in.data(), in.size()) <= 0)
        return std::nullopt;
    // The result is always the modulus size, left-padded with zero bytes by OpenSSL.
    out.resize(length);
    return out;
}

bool RightAligned(const char* name, const EVP_PKEY* key, std::uint8_t* out, int size) {
    // Must start as null: OpenSSL then allocates the number, and the caller owns it.
    BIGNUM* raw = nullptr;
    if (EVP_PKEY_get_bn_param(key, name, &raw) <= 0)
        return false;
    Bn bn(raw);
    // Writes big-endian with zeros in front, so an exponent of 65537 ends in 01 00 01. A number
    // too big for size returns -1, which fails the comparison.
    return BN_bn2binpad(bn.get(), out, size) == size;
}

} // namespace

PrivateKey GenerateKey(unsigned bits) {
    return PrivateKey(EVP_RSA_gen(bits));
}

PrivateKey ReadPrivateKeyPem(const std::string& path) {
    Bio bio(BIO_new_file(path.c_str(), "rb"));
    if (!bio)
        return nullptr;
    return PrivateKey(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
}

bool WritePrivateKeyPem(const EVP_PKEY* key, const std::string& path) {
    // Opening with "wb" empties an existing file, so an earlier key at this path is lost even if
    // the write then fails.
    Bio bio(BIO_new_file(path.c_str(), "wb"));
    if (!bio)
        return false;
    ::chmod(path.c_str(), S_IRUSR | S_IWUSR);
    return PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
}

std::optional<std::array<std::uint8_t, kKeyRecordSize>> MakeKeyRecord(const EVP_PKEY* key) {
    const int bits = EVP_PKEY_get_bits(key);
    // A 1024-bit modulus fills the 128-byte field exactly; a longer one would not fit.
    if (bits <= 0 || bits > 1024)
        return std::nullopt;
    // Layout: the bit count in four bytes, lowest first (1024 is 00 04 00 00), the modulus from
    // byte 4 and the exponent from byte 132.
    std::array<std::uint8_t, kKeyRecordSize> record{};
    for (int i = 0; i < 4; ++i)
        record[i] = std::uint8_t(unsigned(bits) >> (8 * i));
    if (!RightAligned(OSSL_PKEY_PARAM_RSA_N, key, record.data() + 4, 128) ||
        !RightAligned(OSSL_PKEY_PARAM_RSA_E, key, record.data() + 132, 128))
        return std::nullopt;
    return record;
}

std::optional<std::vector<std::uint8_t>> SealBlock(const EVP_PKEY* key,
                                                   std::span<const std::uint8_t> payload) {
    if (payload.size() > kPayloadSize)
        return std::nullopt;
    return PrivateOperation(key, payload, RSA_PKCS1_PADDING);
}

std::optional<std::vector<std::uint8_t>> RawPrivateBlock(const EVP_PKEY* key,
                                                         std::span<const std::uint8_t> block) {
    // Without padding OpenSSL takes only a block as long as the modulus, with a value below it.
    return PrivateOperation(key, block, RSA_NO_PADDING);
}

// Empty text gives an empty result, not a failure. If one block fails, the blocks already sealed
// are dropped.
std::optional<std::vector<std::uint8_t>> Seal(const EVP_PKEY* key, std::span<const std::uint8_t> text) {
    std::vector<std::uint8_t> sealed;
    for (std::size_t offset = 0; offset < text.size(); offset += kPayloadSize) {
        const auto block = SealBlock(key, text.subspan(offset, std::min(kPayloadSize, text.size() - offset)));
        // The size check also turns away keys whose modulus is not kBlockSize bytes long.
        if (!block || block->size() != kBlockSize)
            return std::nullopt;
        sealed.insert(sealed.end(), block->begin(), block->end());
    }
    return sealed;
}

std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        return std::nullopt;
    // An empty file yields an empty vector, which differs from the empty optional of a failed
    // read.
    return bytes;
}

bool WriteFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A failed open or write leaves the stream in a failed state, so this one test covers those
    // steps and the flush.
    return bool(out.flush());
}

} // namespace exmlseal
