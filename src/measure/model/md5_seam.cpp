/*
 * Wraps the core's MD5 calls as a stream: construct, add bytes in order, finish. Without the core
 * header it compiles to a stub that yields no digest.
 */
#include "measure/model/md5_seam.h"

Md5Stream::Md5Stream() {
#if SCOPE_HAVE_MD5
    MD5Init(&ctx_);
#endif
}

void Md5Stream::Add(const void* data, std::size_t n) {
#if SCOPE_HAVE_MD5
    auto* p = const_cast<unsigned char*>(static_cast<const unsigned char*>(data));
    while (n > 0) {
        // Fed in chunks so that a 32-bit length parameter is never overrun.
        const unsigned chunk = n > 0x40000000u ? 0x40000000u : unsigned(n);
        MD5Update(&ctx_, p, chunk);
        p += chunk;
        n -= chunk;
    }
#else
    (void)data;
    (void)n;
#endif
}

// Call it once per object, after the last Add: only the constructor initialises the context.
std::optional<std::array<std::uint8_t, 16>> Md5Stream::Finish() {
#if SCOPE_HAVE_MD5
    unsigned char digest[16];
    MD5Final(digest, &ctx_);
    std::array<std::uint8_t, 16> out{};
    for (int i = 0; i < 16; ++i)
        out[std::size_t(i)] = digest[i];
    return out;
#else
    return std::nullopt;
#endif
}
