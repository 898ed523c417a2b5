#pragma once
// The record of a verified downloaded setup: an INI file of its own ("Karvell/kvrenew.conf" in the
// user's configuration folder), one group a product, holding version, md5, setup and time.

#include <QString>

#include <cstdint>
#include <optional>

struct UpdateRecord {
    QString version;        // at most 31 characters
    QString md5;            // 32 hexadecimal digits of the setup file
    QString setup;          // a plain file name in the update folder
    std::uint32_t time = 0; // seconds since 1970 (UTC) when it was downloaded
};

// A record younger than this is trusted at start-up; an older one is forgotten (its file stays).
inline constexpr std::int64_t kUpdateRecordLifetimeSeconds = 56 * 3600;

// The product's record when every value is present and well formed; nothing otherwise.
std::optional<UpdateRecord> ReadUpdateRecord(const QString& product);
// Whether the product has a record at all (well formed or not).
bool HasUpdateRecord(const QString& product);
void WriteUpdateRecord(const QString& product, const UpdateRecord& record);
void ClearUpdateRecord(const QString& product);
