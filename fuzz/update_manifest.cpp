// Update manifest reader: arbitrary bytes as the manifest, the running version taken from the front.

#include "updater/update_manifest.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    // The first byte says how many of the following bytes make the running version.
    const std::size_t versionLength = std::min<std::size_t>(data[0] % 16, size - 1);
    const QString version =
        QString::fromLatin1(reinterpret_cast<const char*>(data + 1), qsizetype(versionLength));
    const std::span<const std::uint8_t> manifest(data + 1 + versionLength, size - 1 - versionLength);
    QString why;
    const std::optional<UpdateManifest> m = ParseUpdateManifest(manifest, version, &why);
    if (m &&
        (!IsPlainFileName(m->wholeSetup) || (!m->patchSetup.isEmpty() && !IsPlainFileName(m->patchSetup))))
        __builtin_trap(); // a name that leaves the update folder must never come out
    return 0;
}
