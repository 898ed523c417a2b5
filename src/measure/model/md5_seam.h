#pragma once
// The RFC 1321 digest of the application core (app/md5.h: MD5Context, MD5Init, MD5Update,
// MD5Final). Until that header is in the tree SCOPE_HAVE_MD5 is 0 and the files that carry a digest
// (the unit file) can neither be written nor accepted.

#if __has_include("app/md5.h")
#include "app/md5.h"
#define SCOPE_HAVE_MD5 1
#else
#define SCOPE_HAVE_MD5 0
#endif

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// A digest over runs of bytes; the one place that adapts the core's calls.
class Md5Stream {
public:
    Md5Stream();
    void Add(const void* data, std::size_t n);
    // The digest, or none when the build has no digest.
    std::optional<std::array<std::uint8_t, 16>> Finish();

private:
#if SCOPE_HAVE_MD5
    MD5Context ctx_;
#endif
};
