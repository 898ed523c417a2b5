/*
 * Compares an MD5 implementation with fixed known digests and with OpenSSL's EVP_Digest on random
 * data from fixed seeds, so a failing run repeats exactly. The same bytes go through the one-shot
 * functions and through a context, which needs MD5Init once, MD5Update for each piece and MD5Final
 * last. Lengths and piece sizes sit around the 64-byte block, where buffering and padding change.
 */
#include "config/md5.h"

#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

std::vector<std::uint8_t> RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(size);
    for (auto& b : bytes)
        b = std::uint8_t(random());
    return bytes;
}

MD5Digest OpenSslMd5(std::span<const std::uint8_t> bytes) {
    MD5Digest digest{};
    unsigned length = 0;
    EXPECT_EQ(EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_md5(), nullptr), 1);
    EXPECT_EQ(length, 16u);
    return digest;
}

// One context spans all the pieces, so bytes left over from one MD5Update must be kept for the
// next. The last piece is cut to what remains. A piece of zero would never advance the offset.
MD5Digest DigestInPieces(std::span<const std::uint8_t> bytes, std::size_t piece) {
    MD5Context context;
    MD5Init(&context);
    for (std::size_t offset = 0; offset < bytes.size(); offset += piece)
        MD5Update(&context, bytes.data() + offset, std::min(piece, bytes.size() - offset));
    MD5Digest digest;
    MD5Final(digest.data(), &context);
    return digest;
}

TEST(MD5, Rfc1321TestSuite) {
    struct Case {
        const char* input;
        const char* digest;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(MD5Hex(Bytes(c.input)), QString::fromLatin1(c.digest));
    }
}

TEST(MD5, SplitFeedingGivesTheSameDigest) {
    const auto data = RandomBytes(1000, 7);
    const MD5Digest whole = MD5Of(data);
    EXPECT_EQ(whole, OpenSslMd5(data));
    // Pieces of 63 and 65 move the split point within the block on every call: 1000 bytes in
    // pieces of 65 make 15 full ones and a last one of 25.
    for (const std::size_t piece : {1u, 63u, 64u, 65u}) {
        SCOPED_TRACE(piece);
        EXPECT_EQ(DigestInPieces(data, piece), whole);
    }
}

// Lengths around the padding boundaries (55, 56, 63, 64, 119, 120, ...) need one or two final blocks.
TEST(MD5, EveryLengthUpTo200MatchesOpenSsl) {
    const auto data = RandomBytes(200, 11);
    for (std::size_t length = 0; length <= data.size(); ++length) {
        SCOPED_TRACE(length);
        const std::span<const std::uint8_t> part(data.data(), length);
        EXPECT_EQ(MD5Of(part), OpenSslMd5(part));
    }
}

TEST(MD5, FiftySixBytesNeedASecondPaddingBlock) {
    // Padding adds a marker byte and an 8-byte bit count: 55 + 9 = 64 still fits one block, 56 + 9
    // = 65 does not.
    const std::vector<std::uint8_t> data(56, 'x');
    EXPECT_EQ(MD5Of(data), OpenSslMd5(data));
    EXPECT_EQ(MD5Hex(data), QStringLiteral("668a72d5ba17f08e62dabcafad6db14b"));
}

TEST(MD5, LargeRandomInputMatchesOpenSsl) {
    const auto data = RandomBytes(1 << 20, 3);
    EXPECT_EQ(MD5Of(data), OpenSslMd5(data));
    // 4097 is 64 * 64 + 1, so each piece starts one byte further into a block than the one before.
    EXPECT_EQ(DigestInPieces(data, 4097), OpenSslMd5(data));
}

TEST(MD5, FinalClearsTheContext) {
    MD5Context context;
    MD5Init(&context);
    MD5Update(&context, "abc", 3);
    std::uint8_t digest[16];
    MD5Final(digest, &context);
    const MD5Context zero{};
    EXPECT_EQ(std::memcmp(&context, &zero, sizeof context), 0);
}

} // namespace
