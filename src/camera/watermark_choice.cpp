/*
 * Validates the transparency and picture of a video watermark, and reads or writes the stored
 * choice through the profile. Checking a file runs the same code as opening it, so both apply
 * identical rules. The two store functions do no checking of their own.
 */
#include "camera/watermark_choice.h"

#include "platform/settings_keys.h"
#include "sdk/imagefile/fotrix.h"

#include <QFileInfo>

#include <cstdlib>

namespace {

// A 24-bit bitmap at the largest size, with row padding and a generous header: anything bigger
// cannot be an acceptable watermark and is refused before it is decoded.
constexpr qint64 kLargestWatermarkFile =
    qint64(kLargestWatermarkSide) * (qint64(kLargestWatermarkSide) * 3 + 3) + (1 << 16);

} // namespace

std::optional<int> ParseWatermarkTransparency(const QString& text) {
    bool ok = false;
    const uint value = text.trimmed().toUInt(&ok, 10);
    // Compared while still unsigned, so a huge number cannot turn into a small or negative int
    // first.
    if (!ok || value > 100)
        return std::nullopt;
    return int(value);
}

// The reason starts as Unreadable, so the early returns that set nothing report that; check is
// written unconditionally and must not be null.
PackedDib OpenWatermarkPicture(const QString& path, WatermarkFileCheck* check) {
    *check = WatermarkFileCheck::Unreadable;
    const QFileInfo info(path);
    if (!info.isFile())
        return {};
    // The limit works out to 50,409,472 bytes.
    if (info.size() > kLargestWatermarkFile) {
        *check = WatermarkFileCheck::TooLarge;
        return {};
    }
    ImageFileInfo fileInfo{};
    PackedDib picture = Fotrix_Open(path.toStdU16String(), &fileInfo);
    if (picture.empty())
        return {};
    if (picture.bitCount() != 24) {
        *check = WatermarkFileCheck::NotTwentyFourBit;
        return {};
    }
    // A DIB height can be negative for top-down rows, hence the absolute value; exactly 4096 still
    // passes.
    if (picture.width() > kLargestWatermarkSide || std::abs(picture.height()) > kLargestWatermarkSide) {
        *check = WatermarkFileCheck::TooLarge;
        return {};
    }
    *check = WatermarkFileCheck::Accepted;
    return picture;
}

WatermarkFileCheck CheckWatermarkFile(const QString& path) {
    WatermarkFileCheck check = WatermarkFileCheck::Unreadable;
    (void)OpenWatermarkPicture(path, &check);
    return check;
}

WatermarkChoice LoadWatermarkChoice(const Profile& profile) {
    return {settings::Get(profile, settings::kWatermarkFile),
            settings::Get(profile, settings::kWatermarkTransparency)};
}

void StoreWatermarkTransparency(Profile& profile, int transparency) {
    settings::Put(profile, settings::kWatermarkTransparency, transparency);
}

void StoreWatermarkFile(Profile& profile, const QString& file) {
    settings::Put(profile, settings::kWatermarkFile, file);
}
