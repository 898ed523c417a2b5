/*
 * Keeps the grid presets in memory, stores them in one binary file and prepares their names for a
 * menu. The file is a 16-byte tag, a body and the MD5 digest of that body. Loading checks tag and
 * digest before parseBody reads the presets; two tags are accepted, but saving writes the current
 * one only. Edits to the shared list reach the disk only through a call to SaveGridPresets.
 */
#include "view/grid_presets.h"

#include "config/display_helpers.h"
#include "config/md5.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

using Tag = std::array<std::uint8_t, 16>;
constexpr Tag kCurrentTag = {0xe9, 0x94, 0x19, 0x29, 0x10, 0x63, 0x65, 0x45,
                             0x99, 0x90, 0x23, 0x61, 0x48, 0x4c, 0x99, 0xca};
constexpr Tag kOldTag = {0xc6, 0x05, 0x5b, 0x1e, 0x76, 0x92, 0x05, 0x49,
                         0xbe, 0x75, 0xad, 0xc1, 0xf4, 0xe8, 0x49, 0x13};
constexpr std::size_t kDigestBytes = 16;
// A file larger than this is not a preset file (20 presets of thousands of lines are far smaller).
constexpr qint64 kMaxFileBytes = 64 << 20;

// Copies the number in the machine's own byte order, just as Reader takes it in, so the
// little-endian format relies on a little-endian machine.
void putU32(QByteArray& out, std::uint32_t v) {
    char b[4];
    std::memcpy(b, &v, 4);
    out.append(b, 4);
}

// Reads little-endian pieces, never past the end; every failed read leaves ok false.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    bool ok = true;
    std::size_t left() const { return bytes_.size() - at_; }
    std::uint32_t u32() {
        std::uint32_t v = 0;
        take(&v, 4);
        return v;
    }
    void take(void* out, std::size_t n) {
        // A failure is sticky: later reads copy nothing and the position stays, so a caller can
        // make several reads and test ok once. Comparing with left() avoids a sum that could
        // overflow.
        if (!ok || n > left()) {
            ok = false;
            return;
        }
        std::memcpy(out, bytes_.data() + at_, n);
        at_ += n;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

// The presets after the tag up to the digest; records of `recordBytes` (16, or 8 in the older
// generation, whose records carry flags and position only).
bool parseBody(std::span<const std::uint8_t> body, std::size_t recordBytes, std::vector<GridPreset>& out) {
    Reader r(body);
    const std::uint32_t count = r.u32();
    // Each preset takes at least its two counts: a count beyond the bytes is damage.
    if (!r.ok || count > r.left() / 8)
        return false;
    // Filled apart from `out`, so a body that fails halfway leaves the caller's list unchanged.
    std::vector<GridPreset> presets(count);
    for (GridPreset& preset : presets) {
        const std::uint32_t nameUnits = r.u32();
        // The length counts UTF-16 units of two bytes. Dividing the remaining bytes avoids an
        // overflowing product, and the test comes before the allocation so that a damaged length
        // cannot ask for gigabytes.
        if (!r.ok || nameUnits > r.left() / 2)
            return false;
        std::vector<char16_t> name(nameUnits);
        r.take(name.data(), std::size_t(nameUnits) * 2);
        preset.name = QString::fromUtf16(name.data(), qsizetype(nameUnits));
        const std::uint32_t lineCount = r.u32();
        if (!r.ok || lineCount > r.left() / recordBytes)
            return false;
        preset.lines.resize(lineCount);
        for (GridLine& line : preset.lines) {
            r.take(&line.flags, 4);
            r.take(&line.position, 4);
            // Records of the older generation have no spacing, so it keeps its default of 0.
            if (recordBytes == sizeof(GridLine))
                r.take(&line.spacing, 8);
        }
    }
    // Leftover bytes mean that the counts do not match the content, so they fail the parse as
    // well.
    if (!r.ok || r.left() != 0)
        return false;
    out = std::move(presets);
    return true;
}

} // namespace

QByteArray GridPresetFileBytes(const std::vector<GridPreset>& presets) {
    QByteArray body;
    putU32(body, std::uint32_t(presets.size()));
    for (const GridPreset& preset : presets) {
        putU32(body, std::uint32_t(preset.name.size()));
        body.append(reinterpret_cast<const char*>(preset.name.utf16()), preset.name.size() * 2);
        putU32(body, std::uint32_t(preset.lines.size()));
        // The records are written as they lie in memory. This works because GridLine is exactly 16
        // bytes without padding; a new or reordered field would change the file format.
        body.append(reinterpret_cast<const char*>(preset.lines.data()),
                    qsizetype(preset.lines.size() * sizeof(GridLine)));
    }
    // The digest covers the body without the tag, and ParseGridPresetBytes computes it over the
    // same range.
    const MD5Digest digest =
        MD5Of({reinterpret_cast<const std::uint8_t*>(body.constData()), std::size_t(body.size())});
    QByteArray file(reinterpret_cast<const char*>(kCurrentTag.data()), qsizetype(kCurrentTag.size()));
    file.append(body);
    file.append(reinterpret_cast<const char*>(digest.data()), qsizetype(digest.size()));
    return file;
}

int ParseGridPresetBytes(std::span<const std::uint8_t> bytes, std::vector<GridPreset>& presets) {
    // The smallest file is 16 + 4 + 16 = 36 bytes, an empty list. The test also keeps the tag
    // comparisons and the subtraction below within the data.
    if (bytes.size() < kCurrentTag.size() + 4 + kDigestBytes)
        return GridPresetResult::Damaged;
    const bool current = std::equal(kCurrentTag.begin(), kCurrentTag.end(), bytes.begin());
    const bool old = std::equal(kOldTag.begin(), kOldTag.end(), bytes.begin());
    if (!current && !old)
        return GridPresetResult::Damaged;
    const std::span<const std::uint8_t> body = bytes.subspan(16, bytes.size() - 16 - kDigestBytes);
    const MD5Digest digest = MD5Of(body);
    if (!std::equal(digest.begin(), digest.end(), bytes.end() - kDigestBytes))
        return GridPresetResult::Damaged;
    // The tag decides the record size: 16 bytes for the current one, 8 for the old.
    return parseBody(body, current ? sizeof(GridLine) : 8, presets) ? GridPresetResult::Ok
                                                                    : GridPresetResult::Damaged;
}

int LoadGridPresets(const QString& path, std::vector<GridPreset>& presets) {
    // Cleared first, so any failure leaves an empty list, whereas ParseGridPresetBytes alone
    // leaves the old content on failure.
    presets.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return GridPresetResult::CannotOpen;
    // Tested before readAll, so an oversized file is not brought into memory.
    if (file.size() > kMaxFileBytes)
        return GridPresetResult::Damaged;
    const QByteArray bytes = file.readAll();
    return ParseGridPresetBytes(
        {reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())}, presets);
}

int WriteGridPresetFile(const QString& path, const std::vector<GridPreset>& presets) {
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the earlier presets in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return GridPresetResult::CannotOpen;
    const QByteArray bytes = GridPresetFileBytes(presets);
    // A short write or failed commit is reported with the same code as a file that cannot be
    // opened.
    if (file.write(bytes) != bytes.size() || !file.commit())
        return GridPresetResult::CannotOpen;
    return GridPresetResult::Ok;
}

std::vector<GridPreset>& TheGridPresets() {
    // Created on the first call and shared by reference, so a caller's change is seen by the
    // others at once.
    static std::vector<GridPreset> presets;
    return presets;
}

QString GridPresetFilePath() {
    QString path;
    return GetUserDataFilePath(&path, QStringLiteral(".grid")) ? path : QString();
}

bool SaveGridPresets() {
    const QString path = GridPresetFilePath();
    return !path.isEmpty() && WriteGridPresetFile(path, TheGridPresets()) == GridPresetResult::Ok;
}

std::vector<QString> PresetMenuTexts(const std::vector<QString>& presetNames) {
    std::vector<QString> texts;
    // No name is skipped before the limit, so a text's index is also its preset's index.
    for (std::size_t i = 0; i < presetNames.size() && i < std::size_t(kMaxGridPresets); ++i) {
        QString text = presetNames[i];
        // Qt menus take a single & as the mark of a shortcut letter; doubled, it shows as itself,
        // so A&B becomes A&&B.
        text.replace(u'&', QStringLiteral("&&"));
        texts.push_back(text);
    }
    return texts;
}

std::vector<QString> PresetMenuTexts(const std::vector<GridPreset>& presets) {
    std::vector<QString> names;
    for (const GridPreset& preset : presets)
        names.push_back(preset.name);
    return PresetMenuTexts(names);
}
