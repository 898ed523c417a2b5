#pragma once
// The configuration file: "<executable>.exml" beside the program, a run of RSA blocks sealed with the
// maker's private key. Decoded, it is an XML document that fixes the identity and mode of the process.

#include "config/app_identity.h"
#include "config/rsa_block.h"

#include <pugixml.hpp>

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

constexpr std::size_t kExmlBlockSize = 128;
constexpr std::size_t kExmlMaxFileSize = 1048576;

// Outcome of loading: on failure, the fixed English text shown before the process ends.
struct ExmlResult {
    QString message;
    bool ok() const { return message.isEmpty(); }
    static ExmlResult Success() { return {}; }
    static ExmlResult Failure(const char* text) { return {QString::fromLatin1(text)}; }
};

namespace exmltext {
inline constexpr char kNotFound[] = "the exml file is missing.";
inline constexpr char kCannotOpen[] = "The exml file is missing.";
inline constexpr char kCorrupted[] = "The exml file is corrupted.";
inline constexpr char kReadFailed[] = "Failed to read the exml file.";
inline constexpr char kParseFailed[] = "Failed to parse the exml file, loadXML error.";
inline constexpr char kBadSyntax[] = "Bad syntax in the exml file.";
inline constexpr char kBadVersion[] = "Bad version of the exml file.";
} // namespace exmltext

// The program's name with its extension replaced, looked for in the program's data folders (the parent
// of the executable's folder, the executable's folder, the installed data folder), first under the name
// the program was started under, then under the executable's own name. False when none holds it (path
// is then the candidate beside the executable) or the executable's path is unknown.
bool FindCompanionFile(QString& path, const QString& extension);

// Opens each 128-byte block with the public key and joins the payloads; nothing when the length is 0
// or not a whole number of blocks, the key record is not 260 bytes, or any block fails.
std::optional<std::vector<std::uint8_t>> DecodeExmlFile(std::span<const std::uint8_t> data,
                                                        std::span<const std::uint8_t> keyRecord);

// Sets flag when the attribute's text is "true" (any case) or "1"; never clears it.
void ReadExmlBoolAttribute(const pugi::xml_node& node, const char* name, bool& flag);
void ReadExmlChildren(AppIdentity& identity, const pugi::xml_node& root);
void ReadExmlOem(AppIdentity& identity, const pugi::xml_node& oem);
void ReadExmlDevices(AppIdentity& identity, const pugi::xml_node& wdmdshow);

// Parses decoded bytes into identity; identity is left untouched on failure.
ExmlResult ParseExmlDocument(std::span<const std::uint8_t> text, AppIdentity& identity);
// Reads, decodes and parses one file; identity is left untouched on failure.
ExmlResult LoadExmlFile(const QString& path, const RsaKeyRecord& keyRecord, AppIdentity& identity);
// Reads the 260-byte public key record "<executable>.key" beside the executable.
ExmlResult LoadKeyRecordFile(RsaKeyRecord& keyRecord);
// The whole start-up step: finds the configuration file and the key record, loads and parses.
ExmlResult LoadStartupConfiguration(AppIdentity& identity);

// Fills what the file left out: product and company names, version text, link, SDK names.
void ApplyIdentityDefaults(AppIdentity& identity, int versionMajor, int versionMinor, int build,
                           const QString& dateText);
