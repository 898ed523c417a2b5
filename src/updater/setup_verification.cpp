/*
 * Reaches two separate verdicts on a setup in one pass over its bytes: each block goes to an MD5
 * context and, while key and signature are usable, to an OpenSSL verification context. Trouble
 * with the signature clears only its own verdict, whereas a setup that cannot be opened or read to
 * its end leaves both false.
 */
#include "updater/setup_verification.h"

#include <QFile>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>
#include <vector>

namespace {

constexpr qint64 kReadBlock = qint64(1) << 20;
// A signature larger than this is no RSA signature of any key size we accept.
constexpr qint64 kMaxSignatureBytes = 2048;

struct BioFree {
    void operator()(BIO* b) const { BIO_free(b); }
};
struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct MdContextFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

// The BIO reads pem's bytes in place, so pem must outlive the parsing; the returned key does not
// depend on it. Empty or unparsable text gives null.
std::unique_ptr<EVP_PKEY, KeyFree> ReadPublicKey(const QByteArray& pem) {
    if (pem.isEmpty())
        return nullptr;
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())));
    if (!bio)
        return nullptr;
    return std::unique_ptr<EVP_PKEY, KeyFree>(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
}

int HexValue(QChar c) {
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

} // namespace

bool HexDigestParse(const QString& text, MD5Digest* digest) {
    if (text.size() != 32)
        return false;
    // Filled locally so that a bad digit leaves the caller's digest untouched. The pair "3f"
    // becomes 3 << 4 | 15 = 63.
    MD5Digest out{};
    for (int i = 0; i < 16; ++i) {
        const int high = HexValue(text[2 * i]);
        const int low = HexValue(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        out[std::size_t(i)] = std::uint8_t(high << 4 | low);
    }
    *digest = out;
    return true;
}

QString SignaturePathOf(const QString& setupPath) {
    return setupPath + QStringLiteral(".sig");
}

SetupCheck CheckSetupFile(const QString& path, const MD5Digest& digest, const QByteArray& publicKeyPem) {
    SetupCheck check;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return check;
    QFile signatureFile(SignaturePathOf(path));
    QByteArray signature;
    // The size is checked before reading, so an oversized file is not loaded; the signature then
    // stays empty, which counts as having none.
    if (signatureFile.open(QIODevice::ReadOnly) && signatureFile.size() <= kMaxSignatureBytes)
        signature = signatureFile.readAll();
    const auto key = ReadPublicKey(publicKeyPem);
    std::unique_ptr<EVP_MD_CTX, MdContextFree> verify(EVP_MD_CTX_new());
    bool signatureUsable = key && verify && !signature.isEmpty() &&
                           EVP_DigestVerifyInit(verify.get(), nullptr, EVP_sha256(), nullptr, key.get()) == 1;
    MD5Context context;
    MD5Init(&context);
    std::vector<unsigned char> block(static_cast<std::size_t>(kReadBlock));
    for (;;) {
        const qint64 n = file.read(reinterpret_cast<char*>(block.data()), kReadBlock);
        // A read error must not pass for the end of the file, or a partial digest would be judged.
        // Both flags are still false here.
        if (n < 0)
            return check;
        if (n == 0)
            break;
        MD5Update(&context, block.data(), std::size_t(n));
        if (signatureUsable)
            signatureUsable = EVP_DigestVerifyUpdate(verify.get(), block.data(), std::size_t(n)) == 1;
    }
    MD5Digest actual{};
    MD5Final(actual.data(), &context);
    check.md5Matches = actual == digest;
    // OpenSSL returns 1 for a match, 0 for a mismatch and may return a negative value for other
    // errors, so a plain non-zero test would accept a failure.
    check.signatureVerifies =
        signatureUsable &&
        EVP_DigestVerifyFinal(verify.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                              std::size_t(signature.size())) == 1;
    return check;
}
