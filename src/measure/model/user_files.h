#pragma once
// Per-user files of the measurement module: where they live, how they are written (a temporary
// file renamed over the old one, so a crash never leaves half a file) and what happens to a file
// that fails to load (kept aside as "<name>.bad" before anything can overwrite it, and the user is
// told).

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

// <data folder>/<company>/<product>/<executable name><extension>, folders created; empty when the
// executable's name or the data folder is unknown.
QString MeasureUserFilePath(const QString& extension);

// Files larger than this are not ours and are refused unread.
constexpr std::size_t kMaxUserFileBytes = 64u << 20;

std::optional<std::vector<std::uint8_t>> ReadUserFile(const QString& path);
bool WriteUserFileAtomically(const QString& path, std::span<const std::uint8_t> bytes);
bool RemoveUserFile(const QString& path);

// Renames a file that failed to load to "<path>.bad" (replacing an older one) and tells the user.
void KeepDamagedFileAside(const QString& path);
// The notices not yet shown; once a user interface is up, the damaged-file notice it offers
// (measure/model/damaged_file_notice.h) tells each at once.
std::vector<QString> TakeDamagedFileNotices();
