/*
 * Turns a magnification table into a byte image closed by a digest and back, and loads or saves
 * that image at the user's path. Writing uses one layout; reading picks among four by size alone
 * and checks the MD5 before it takes over any entry. Loading tells a missing file from a damaged
 * one, and both leave the table empty.
 */
#include "measure/model/magnification_file.h"

#include "config/md5.h"
#include "measure/model/user_files.h"
#include "measure/objects/byte_io.h"

#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace {

enum class Layout { Current, WideDouble, WideInteger, Ansi };

struct LayoutInfo {
    Layout layout;
    std::size_t total;
    int entries;
    std::size_t entrySize;
};

// Each total is entries times entrySize plus 4 bytes of index and 16 of digest: 1024 * 104 + 20 =
// 106516, 20 * 36 + 20 = 740. The totals must stay distinct, since the size alone picks the
// layout.
constexpr LayoutInfo kLayouts[] = {
    {Layout::Current, kMagnificationFileSize, 1024, 104},
    {Layout::WideDouble, 73748, 1024, 72},
    {Layout::WideInteger, 69652, 1024, 68},
    {Layout::Ansi, 740, 20, 36},
};

// Names of the oldest layout are 8-bit text of the system's code page, cut at their field's end.
QString AnsiName(const std::uint8_t* field, std::size_t size) {
    // Without a zero byte the search ends at the field's end, so a name that fills all 32 bytes is
    // taken whole.
    const auto* end = std::find(field, field + size, std::uint8_t(0));
    return QString::fromLocal8Bit(reinterpret_cast<const char*>(field), qsizetype(end - field));
}

} // namespace

std::vector<std::uint8_t> SerializeMagnificationFile(const MagnificationTable& table) {
    ByteWriter out;
    for (int i = 0; i < kMagnificationSlots; ++i) {
        const MagnificationEntry& e = table[i];
        out.Utf16Field(e.name, 32);
        out.F64(e.pixelsPerMetre);
        out.Utf16Field(e.unitAbbreviation, 16);
    }
    out.I32(table.currentIndex());
    // Taken before the digest is appended, so it covers the entries and the index, just what the
    // parser hashes again.
    const MD5Digest digest = MD5Of(out.bytes());
    out.Raw(digest.data(), digest.size());
    return std::move(out.bytes());
}

bool ParseMagnificationFile(std::span<const std::uint8_t> bytes, MagnificationTable* table) {
    const LayoutInfo* info = nullptr;
    for (const LayoutInfo& l : kLayouts)
        if (bytes.size() == l.total)
            info = &l;
    const std::size_t body = info ? info->total - 16 : 0;
    if (!info || [&] {
            const MD5Digest digest = MD5Of(bytes.first(body));
            return !std::equal(digest.begin(), digest.end(), bytes.begin() + std::ptrdiff_t(body));
        }()) {
        table->Clear();
        return false;
    }
    ByteReader in(bytes.first(body));
    // These two layouts fill their slots from the file alone; the integer ones write over the
    // table as it stands, so it is not cleared for them.
    if (info->layout == Layout::Current || info->layout == Layout::WideDouble)
        table->Clear();
    for (int i = 0; i < info->entries; ++i) {
        MagnificationEntry e;
        if (info->layout == Layout::Ansi) {
            const std::uint8_t* field = bytes.data() + std::size_t(i) * info->entrySize;
            e.name = AnsiName(field, 32);
            // AnsiName took the name straight from the bytes, so the reader has to step over the
            // field to reach the number.
            in.Skip(32);
        } else {
            in.Utf16Field(&e.name, 32);
        }
        if (info->layout == Layout::Current || info->layout == Layout::WideDouble) {
            in.F64(&e.pixelsPerMetre);
        } else {
            std::int32_t v = 0;
            in.I32(&v);
            e.pixelsPerMetre = v;
        }
        if (info->layout == Layout::Current)
            in.Utf16Field(&e.unitAbbreviation, 16);
        if (info->layout == Layout::Current || info->layout == Layout::WideDouble) {
            (*table)[i] = e;
            continue;
        }
        // The integer layouts convert their list only; the slots behind it keep what they held.
        if (e.name.isEmpty())
            break;
        (*table)[i].name = e.name;
        (*table)[i].pixelsPerMetre = e.pixelsPerMetre;
    }
    // An integer layout may leave the loop at its first empty name, so the index is found by
    // offset, at 20 * 36 = 720 in the smallest layout.
    in.Seek(std::size_t(info->entries) * info->entrySize);
    std::int32_t index = -1;
    in.I32(&index);
    table->SetCurrentIndex(index);
    table->ClampCurrentIndex();
    return true;
}

// An empty path and a file that gives no bytes both count as Missing; only bytes that do not parse
// are put aside as damaged.
MagnificationLoad LoadMagnifications(MagnificationTable* table, const QString& path) {
    const auto bytes = path.isEmpty() ? std::nullopt : ReadUserFile(path);
    if (!bytes) {
        table->Clear();
        return MagnificationLoad::Missing;
    }
    if (!ParseMagnificationFile(*bytes, table)) {
        KeepDamagedFileAside(path);
        return MagnificationLoad::Damaged;
    }
    return MagnificationLoad::Read;
}

bool SaveMagnifications(const MagnificationTable& table, const QString& path) {
    return WriteUserFileAtomically(path, SerializeMagnificationFile(table));
}

QString MagnificationFilePath() {
    return MeasureUserFilePath(QStringLiteral(".magn"));
}
