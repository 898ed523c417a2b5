#pragma once
// The astronomy target file (".tgt"), little-endian: a 16-byte tag, the name count, each name as its
// length in UTF-16 code units followed by its text without terminator, then the MD5 digest (RFC 1321)
// of every byte from the count up to the digest. Bytes after the digest are ignored.
//
// The reader trusts no count: a name count or a name length that the bytes left cannot hold ends the
// read before anything is allocated for it. The writer builds the whole file in a temporary file
// beside the old one and replaces it only when every byte was written.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <span>
#include <vector>

// The tag {C89614E2-6CDA-4EC2-A0FE-DC3E9A86C4EA} in its binary form.
std::span<const std::uint8_t, 16> TargetFileTag();

// The file's bytes for the names.
QByteArray TargetFileBytes(const std::vector<QString>& names);

// True only when the whole layout reads and the digest matches; the names read so far are left in
// *names either way, so callers keep them only on true.
bool ReadTargetBytes(std::span<const std::uint8_t> bytes, std::vector<QString>* names);
bool ReadTargetFile(const QString& path, std::vector<QString>* names);

// Writes the names through a temporary file renamed over the path; false with the reason in *error
// (the old file, if any, is then left as it was).
bool WriteTargetFile(const QString& path, const std::vector<QString>& names, QString* error = nullptr);
