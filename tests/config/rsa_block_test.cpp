/*
 * Checks that public-key decryption returns what a private key sealed, and refuses malformed
 * padding, values, lengths and key records with the expected status. The exmlseal helpers make a
 * key, its record and the blocks; Decrypt then passes record and block to RsaPublicDecrypt. One
 * 1024-bit key is generated on first use and shared between tests. The last test runs the
 * multi-precision arithmetic and OpenSSL's BIGNUM on the same numbers.
 */
#include "config/rsa_block.h"

#include "exml_seal.h"

#include <openssl/bn.h>

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

struct TestKey {
    exmlseal::PrivateKey key;
    RsaKeyRecord record{};
};

// The static local generates the key once for the whole run, since making one is slow. If no
// record can be made it stays zeroed, and its bit count of 0 is one that decryption refuses.
const TestKey& Key1024() {
    static const TestKey key = [] {
        TestKey k{exmlseal::GenerateKey(1024), {}};
        const auto record = exmlseal::MakeKeyRecord(k.key.get());
        if (record)
            k.record = *record;
        return k;
    }();
    return key;
}

// length starts at 0, so a call that fails without setting it yields an empty payload, which the
// failure tests check. The buffer has the largest modulus size, so a short output cannot be the
// cause of a failure here.
int Decrypt(const Bytes& input, const RsaKeyRecord& record, Bytes& payload) {
    Bytes out(kRsaMaxModulusBytes);
    std::size_t length = 0;
    const int status = RsaPublicDecrypt(out, length, input, record);
    payload.assign(out.begin(), out.begin() + std::ptrdiff_t(length));
    return status;
}

Bytes RandomBytes(std::size_t size, std::mt19937& random) {
    Bytes bytes(size);
    for (auto& b : bytes)
        b = std::uint8_t(random());
    return bytes;
}

TEST(RsaPublicDecrypt, RoundTripThroughOpenSslPrivateKey) {
    const TestKey& key = Key1024();
    std::mt19937 random(5);
    for (const std::size_t length : {0u, 1u, 50u, 116u, 117u}) {
        SCOPED_TRACE(length);
        const Bytes payload = RandomBytes(length, random);
        const auto block = exmlseal::SealBlock(key.key.get(), payload);
        ASSERT_TRUE(block);
        ASSERT_EQ(block->size(), 128u);
        Bytes out;
        EXPECT_EQ(Decrypt(*block, key.record, out), kRsaOk);
        EXPECT_EQ(out, payload);
    }
}

// Blocks whose padding is built by hand, then passed through the raw private-key operation.
TEST(RsaPublicDecrypt, PaddingCases) {
    const TestKey& key = Key1024();
    // Builds 00, the type, ffCount bytes of FF, an optional 00 separator and filler up to 128
    // bytes. The filler stays between 0x41 and 0x5A, so it holds no zero that could pass for a
    // separator. With ffCount 8 the header takes 2 + 8 + 1 = 11 bytes and leaves 117 for the
    // payload; with 100 it takes 103 and leaves 25.
    auto typeOne = [](int ffCount, bool separator, std::uint8_t type = 1) {
        Bytes block{0x00, type};
        block.insert(block.end(), std::size_t(ffCount), 0xFF);
        if (separator)
            block.push_back(0x00);
        while (block.size() < 128)
            block.push_back(std::uint8_t(0x41 + block.size() % 26));
        return block;
    };
    Bytes noSeparator{0x00, 0x01};
    noSeparator.insert(noSeparator.end(), 126, 0xFF);
    Bytes strayByte = typeOne(8, true);
    strayByte[5] = 0xAB; // padding interrupted before any separator

    struct Case {
        const char* name;
        Bytes block;
        int status;
        std::size_t payloadLength;
    };
    const Case cases[] = {
        {"eight FF", typeOne(8, true), kRsaOk, 117},
        {"seven FF", typeOne(7, true), kRsaBadData, 0},
        {"many FF", typeOne(100, true), kRsaOk, 25},
        {"block type 2", typeOne(8, true, 2), kRsaBadData, 0},
        {"block type 0", typeOne(8, true, 0), kRsaBadData, 0},
        {"no separator", noSeparator, kRsaBadData, 0},
        {"stray byte in padding", strayByte, kRsaBadData, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each block begins with 00, which keeps its value below the 1024-bit modulus; a larger
        // value would not come back unchanged.
        const auto sealed = exmlseal::RawPrivateBlock(key.key.get(), c.block);
        ASSERT_TRUE(sealed);
        Bytes out;
        EXPECT_EQ(Decrypt(*sealed, key.record, out), c.status);
        EXPECT_EQ(out.size(), c.payloadLength);
        if (c.status == kRsaOk) {
            EXPECT_TRUE(std::equal(out.begin(), out.end(), c.block.end() - std::ptrdiff_t(c.payloadLength)));
        }
    }
}

TEST(RsaPublicDecrypt, InputSizeAndValue) {
    const TestKey& key = Key1024();
    const Bytes modulus(key.record.begin() + 4, key.record.begin() + 132);
    Bytes modulusPlusOne = modulus;
    // Adds one to a big-endian number from its last byte: a byte that wraps to 0 carries into the
    // one before it, and the loop stops at the first that does not wrap. An ending of 01 FF
    // becomes 02 00.
    for (auto it = modulusPlusOne.rbegin(); it != modulusPlusOne.rend() && ++*it == 0; ++it) {
    }
    struct Case {
        const char* name;
        Bytes input;
        int status;
    };
    // Numbers not below the modulus are refused as data, while 129 bytes are refused for their
    // length although the number is zero. 128 zero bytes have a valid length, but zero raised to
    // the exponent stays zero and shows no type 1 padding.
    const Case cases[] = {
        {"equal to the modulus", modulus, kRsaBadData}, {"modulus plus one", modulusPlusOne, kRsaBadData},
        {"all FF", Bytes(128, 0xFF), kRsaBadData},      {"129 bytes", Bytes(129, 0x00), kRsaBadLength},
        {"zero", Bytes(128, 0x00), kRsaBadData},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes out;
        EXPECT_EQ(Decrypt(c.input, key.record, out), c.status);
        EXPECT_TRUE(out.empty());
    }
}

// A block that starts with zero bytes may be passed without them: the input is a number.
TEST(RsaPublicDecrypt, ShortInputIsANumber) {
    const TestKey& key = Key1024();
    // A zero top byte turns up about once in 128 to 256 blocks, so the payload changes with each
    // attempt until one appears. Only that byte can be dropped without changing the number.
    for (int attempt = 0; attempt < 2000; ++attempt) {
        const Bytes payload{std::uint8_t(attempt), std::uint8_t(attempt >> 8)};
        const auto block = exmlseal::SealBlock(key.key.get(), payload);
        ASSERT_TRUE(block);
        if ((*block)[0] != 0)
            continue;
        Bytes out;
        EXPECT_EQ(Decrypt(Bytes(block->begin() + 1, block->end()), key.record, out), kRsaOk);
        EXPECT_EQ(out, payload);
        return;
    }
    GTEST_SKIP() << "no sealed block with a leading zero byte";
}

TEST(RsaPublicDecrypt, KeyRecordIsCheckedBeforeArithmetic) {
    const TestKey& key = Key1024();
    const auto block = exmlseal::SealBlock(key.key.get(), Bytes{1, 2, 3});
    ASSERT_TRUE(block);
    // Replaces just the bit count, held in the first four bytes with the lowest first: 2048 gives
    // 00 08 00 00. The rest of the record stays that of the real key.
    auto withBits = [&](std::uint32_t bits) {
        RsaKeyRecord record = key.record;
        for (int i = 0; i < 4; ++i)
            record[std::size_t(i)] = std::uint8_t(bits >> (8 * i));
        return record;
    };
    for (const std::uint32_t bits : {0u, 1025u, 2048u, 4096u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(bits);
        Bytes out;
        EXPECT_EQ(Decrypt(*block, withBits(bits), out), kRsaBadLength);
    }
    // A stated size narrower than the modulus would cut the result short.
    Bytes out;
    // The input has the 64 bytes that 512 bits call for, so its own length is no reason for the
    // refusal; the wider modulus is.
    EXPECT_EQ(Decrypt(Bytes(block->begin(), block->begin() + 64), withBits(512), out), kRsaBadLength);

    std::size_t length = 0;
    Bytes output(128);
    const Bytes shortRecord(key.record.begin(), key.record.end() - 1);
    EXPECT_EQ(RsaPublicDecrypt(output, length, *block, shortRecord), kRsaBadLength);
    Bytes longRecord(key.record.begin(), key.record.end());
    longRecord.push_back(0);
    EXPECT_EQ(RsaPublicDecrypt(output, length, *block, longRecord), kRsaBadLength);
    // The output is measured against the 128-byte modulus, not against the 3-byte payload, which
    // would fit.
    Bytes smallOutput(127);
    EXPECT_EQ(RsaPublicDecrypt(smallOutput, length, *block, key.record), kRsaBadLength);
}

TEST(RsaPublicDecrypt, ShorterKey) {
    const auto key = exmlseal::GenerateKey(768);
    ASSERT_TRUE(key);
    const auto record = exmlseal::MakeKeyRecord(key.get());
    ASSERT_TRUE(record);
    EXPECT_EQ((*record)[0] | ((*record)[1] << 8), 768);
    const Bytes payload(85, 0x5A); // 96-byte modulus less 11 bytes of padding
    const auto block = exmlseal::SealBlock(key.get(), payload);
    ASSERT_TRUE(block);
    ASSERT_EQ(block->size(), 96u);
    Bytes out;
    EXPECT_EQ(Decrypt(*block, *record, out), kRsaOk);
    EXPECT_EQ(out, payload);
    // Putting 32 zero bytes in front leaves the number unchanged, yet 128 bytes exceed the 96-byte
    // modulus. Leading zeros may be left out but not added.
    Bytes padded(128, 0);
    std::copy(block->begin(), block->end(), padded.begin() + 32);
    EXPECT_EQ(Decrypt(padded, *record, out), kRsaBadLength);
}

// The multi-precision helpers against OpenSSL's big numbers.
struct BnFree {
    void operator()(BIGNUM* bn) const { BN_free(bn); }
};
using Bn = std::unique_ptr<BIGNUM, BnFree>;

Bn ToBn(const Bytes& bytes) {
    return Bn(BN_bin2bn(bytes.data(), int(bytes.size()), nullptr));
}

// Pads with leading zeros to a fixed size, so numbers from both libraries compare byte by byte.
// BN_bn2binpad returns -1 when the number does not fit, which the check reports.
Bytes FromBn(const BIGNUM* bn, std::size_t size) {
    Bytes out(size);
    EXPECT_EQ(BN_bn2binpad(bn, out.data(), int(size)), int(size));
    return out;
}

Bytes Encoded(const mp::Digit* a, int digits, std::size_t size) {
    Bytes out(size);
    mp::Encode(out.data(), size, a, digits);
    return out;
}

TEST(MultiPrecision, ModExpAndDivideMatchOpenSsl) {
    std::mt19937 random(17);
    std::unique_ptr<BN_CTX, decltype(&BN_CTX_free)> ctx(BN_CTX_new(), BN_CTX_free);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        const std::size_t nBytes = 1 + random() % 128;
        Bytes nBytesValue = RandomBytes(nBytes, random);
        // Either mask also makes the top byte nonzero, so n is never zero and the division has a
        // valid divisor.
        nBytesValue[0] |= (round % 3 == 0) ? 0x80 : 0x01; // a top digit with and without its high bit
        const Bytes bValue = RandomBytes(1 + random() % nBytes, random);
        const Bytes eValue = RandomBytes(1 + random() % 128, random);

        mp::Digit n[mp::kMaxDigits], b[mp::kMaxDigits], e[mp::kMaxDigits], r[mp::kMaxDigits];
        mp::Decode(n, mp::kMaxDigits, nBytesValue.data(), nBytesValue.size());
        mp::Decode(b, mp::kMaxDigits, bValue.data(), bValue.size());
        mp::Decode(e, mp::kMaxDigits, eValue.data(), eValue.size());
        const int nDigits = mp::Digits(n, mp::kMaxDigits);
        const Bn bnN = ToBn(nBytesValue), bnB = ToBn(bValue), bnE = ToBn(eValue);

        // b mod n first, since ModExp expects a reduced base.
        mp::Digit q[mp::kMaxDigits], bReduced[mp::kMaxDigits];
        mp::Divide(q, bReduced, b, mp::kMaxDigits, n, nDigits);
        Bn bnQ(BN_new()), bnR(BN_new());
        ASSERT_EQ(BN_div(bnQ.get(), bnR.get(), bnB.get(), bnN.get(), ctx.get()), 1);
        EXPECT_EQ(Encoded(q, mp::kMaxDigits, 132), FromBn(bnQ.get(), 132));
        EXPECT_EQ(Encoded(bReduced, nDigits, 128), FromBn(bnR.get(), 128));

        // The exponent goes in with its leading zero digits, while the result is read back over
        // nDigits only, the width of the modulus.
        mp::ModExp(r, bReduced, e, mp::kMaxDigits, n, nDigits);
        Bn expected(BN_new());
        ASSERT_EQ(BN_mod_exp(expected.get(), bnR.get(), bnE.get(), bnN.get(), ctx.get()), 1);
        EXPECT_EQ(Encoded(r, nDigits, 128), FromBn(expected.get(), 128));
    }
}

} // namespace
