/*
 * Supplies what a test needs to play the deployment side of an update: keys, signatures, digests
 * and repeatable file contents. Bytes from Pattern go through Md5Text and Sign and reach the disk
 * through WriteFile, while PublicPem gives the updater the key to check them with.
 */
#pragma once
// Test helpers: a deployment key pair of the test's own, signed setups and files.

#include "config/md5.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <memory>

namespace {

struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;

// Each call makes a fresh pair, so a second key can serve as a foreign signer.
inline Key NewKey() {
    return Key(EVP_RSA_gen(2048));
}

inline QByteArray PublicPem(EVP_PKEY* key) {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(bio, key);
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    // The memory belongs to bio, so it is copied before BIO_free.
    QByteArray pem(data, int(n));
    BIO_free(bio);
    return pem;
}

inline QByteArray Sign(EVP_PKEY* key, const QByteArray& bytes) {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    std::size_t length = 0;
    EVP_DigestSignInit(ctx, nullptr, EVP_sha256(), nullptr, key);
    // With no buffer this call only reports the greatest signature length; the second call signs
    // and sets the actual length.
    EVP_DigestSign(ctx, nullptr, &length, reinterpret_cast<const unsigned char*>(bytes.constData()),
                   std::size_t(bytes.size()));
    QByteArray signature(qsizetype(length), '\0');
    EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(signature.data()), &length,
                   reinterpret_cast<const unsigned char*>(bytes.constData()), std::size_t(bytes.size()));
    EVP_MD_CTX_free(ctx);
    signature.resize(qsizetype(length));
    return signature;
}

// The i / 251 term keeps 256-byte blocks from being identical: with seed 9, byte 0 is 9 and byte
// 256 is 10.
inline QByteArray Pattern(qsizetype size, char seed) {
    QByteArray bytes(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(seed + i * 7 + i / 251);
    return bytes;
}

inline QString Md5Text(const QByteArray& bytes) {
    return MD5Hex(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())));
}

// A failed open is recorded as a test failure but only leaves this function; the caller goes on.
inline void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace
