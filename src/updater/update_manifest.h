#pragma once
// The update manifest: an XML document whose element "version" names the newest version and its
// whole setup (attributes ver, md5, setup); each child element may offer a patch setup for the
// versions its "ver" pattern matches. Setup files lie beside the manifest.

#include <QString>

#include <cstdint>
#include <optional>
#include <span>

struct UpdateManifest {
    QString newVersion;
    QString wholeMd5;
    QString wholeSetup;
    // The patch for the running version; empty when the manifest offers none.
    QString patchMd5;
    QString patchSetup;
};

// Reads the manifest for the running version. Nothing when the bytes are no manifest or a setup name
// is not a plain file name; why goes to the caller's log.
std::optional<UpdateManifest> ParseUpdateManifest(std::span<const std::uint8_t> bytes,
                                                  const QString& currentVersion, QString* why = nullptr);

// A name the update folder can take as it is: no folder separators, not "." or "..", no NUL.
bool IsPlainFileName(const QString& name);

// The address of a file beside the manifest: the manifest's address up to its last "/" and the name.
QString AddressBesideManifest(const QString& manifestUrl, const QString& fileName);
