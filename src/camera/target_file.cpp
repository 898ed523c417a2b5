/*
 * Converts a list of names to and from the target file's bytes and moves those bytes to and from
 * disk. The byte functions hold the whole layout, and the file functions only add opening, a size
 * limit and safe replacement. Reading goes through ByteCursor, whose position also marks where the
 * digested part ends.
 */
#include "camera/target_file.h"

#include "config/md5.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint8_t kTag[16] = {0xe2, 0x14, 0x96, 0xc8, 0xda, 0x6c, 0xc2, 0x4e,
                                   0xa0, 0xfe, 0xdc, 0x3e, 0x9a, 0x86, 0xc4, 0xea};
constexpr std::size_t kTagSize = sizeof kTag;
constexpr std::size_t kDigestSize = 16;
constexpr std::size_t kLengthSize = 4;
// A target list is a few hundred short names; a file far beyond that is not one.
constexpr qint64 kLargestFile = 64 << 20;

// Writes the lowest byte first whatever the host's byte order: 0x0102 becomes 02 01 00 00.
void PutUint32(QByteArray& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.append(char((value >> (8 * i)) & 0xff));
}

std::uint32_t Uint32At(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

// Reads forward through the bytes; every read first checks that the bytes are there.
class ByteCursor {
public:
    explicit ByteCursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    // Cannot wrap below zero, because at_ advances only after a check that enough bytes are left.
    std::size_t left() const { return bytes_.size() - at_; }
    std::size_t at() const { return at_; }
    bool ReadUint32(std::uint32_t* value) {
        if (left() < kLengthSize)
            return false;
        *value = Uint32At(bytes_.data() + at_);
        at_ += kLengthSize;
        return true;
    }
    // The next count bytes, or nothing when fewer are left.
    const std::uint8_t* Take(std::size_t count) {
        if (left() < count)
            return nullptr;
        const std::uint8_t* p = bytes_.data() + at_;
        at_ += count;
        return p;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

// The caller must have made sure that 2 * units bytes are there. Each pair is joined low byte
// first, so 41 00 becomes "A"; a character outside the basic plane takes two units.
QString NameFromUtf16(const std::uint8_t* text, std::uint32_t units) {
    QString name(qsizetype(units), Qt::Uninitialized);
    for (std::uint32_t i = 0; i < units; ++i)
        name[qsizetype(i)] = QChar(char16_t(text[2 * i] | text[2 * i + 1] << 8));
    return name;
}

} // namespace

std::span<const std::uint8_t, 16> TargetFileTag() {
    return std::span<const std::uint8_t, 16>(kTag);
}

QByteArray TargetFileBytes(const std::vector<QString>& names) {
    QByteArray out(reinterpret_cast<const char*>(kTag), kTagSize);
    PutUint32(out, std::uint32_t(names.size()));
    for (const QString& name : names) {
        PutUint32(out, std::uint32_t(name.size()));
        for (const QChar c : name) {
            out.append(char(c.unicode() & 0xff));
            out.append(char(c.unicode() >> 8));
        }
    }
    // The pointer is taken only after the last name is appended, since appending can move the
    // buffer, and the digest is finished before it is appended itself. An empty list gives 16 + 4
    // + 16 = 36 bytes.
    const auto* body = reinterpret_cast<const std::uint8_t*>(out.constData()) + kTagSize;
    const MD5Digest digest = MD5Of({body, std::size_t(out.size()) - kTagSize});
    out.append(reinterpret_cast<const char*>(digest.data()), qsizetype(digest.size()));
    return out;
}

bool ReadTargetBytes(std::span<const std::uint8_t> bytes, std::vector<QString>* names) {
    names->clear();
    ByteCursor in(bytes);
    const std::uint8_t* tag = in.Take(kTagSize);
    if (!tag || std::memcmp(tag, kTag, kTagSize) != 0)
        return false;
    std::uint32_t count = 0;
    if (!in.ReadUint32(&count))
        return false;
    // Every name needs at least its length field, and the digest follows them all.
    if (in.left() < kDigestSize || count > (in.left() - kDigestSize) / kLengthSize)
        return false;
    // The check above bounds this allocation by the input's own size: 40 bytes of input leave 20
    // after the count, so a count of 1 passes and 2 is refused.
    names->reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t units = 0;
        // Halving the bytes left avoids doubling units in 32 bits, where 0x80000001 would wrap to
        // 2 and pass.
        if (!in.ReadUint32(&units) || units > in.left() / 2)
            return false;
        const std::uint8_t* text = in.Take(std::size_t(units) * 2);
        if (!text)
            return false;
        names->push_back(NameFromUtf16(text, units));
    }
    const std::size_t digestAt = in.at();
    const std::uint8_t* stored = in.Take(kDigestSize);
    if (!stored)
        return false;
    // Covers the count and names only, ending where the cursor stood before the digest, so
    // trailing bytes cannot change the result.
    const MD5Digest digest = MD5Of(bytes.subspan(kTagSize, digestAt - kTagSize));
    return std::equal(digest.begin(), digest.end(), stored);
}

bool ReadTargetFile(const QString& path, std::vector<QString>* names) {
    // Cleared here as well, because a failed open returns before ReadTargetBytes could do it.
    names->clear();
    QFile file(path);
    // The size is checked before readAll, so an oversized file is never loaded into memory.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestFile)
        return false;
    const QByteArray bytes = file.readAll();
    return ReadTargetBytes(
        {reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())}, names);
}

bool WriteTargetFile(const QString& path, const std::vector<QString>& names, QString* error) {
    QSaveFile file(path);
    const QByteArray bytes = TargetFileBytes(names);
    // The chain stops at the first failure, so a short write never reaches commit, and without
    // commit QSaveFile leaves the old file in place.
    const bool written =
        file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    if (!written && error)
        *error = file.errorString();
    return written;
}
