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
    if (!ok || value > 100)
        return std::nullopt;
    return int(value);
}

WatermarkFileCheck CheckWatermarkFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile())
        return WatermarkFileCheck::Unreadable;
    if (info.size() > kLargestWatermarkFile)
        return WatermarkFileCheck::TooLarge;
    ImageFileInfo fileInfo{};
    const PackedDib picture = Fotrix_Open(path.toStdU16String(), &fileInfo);
    if (picture.empty())
        return WatermarkFileCheck::Unreadable;
    if (picture.bitCount() != 24)
        return WatermarkFileCheck::NotTwentyFourBit;
    if (picture.width() > kLargestWatermarkSide || std::abs(picture.height()) > kLargestWatermarkSide)
        return WatermarkFileCheck::TooLarge;
    return WatermarkFileCheck::Accepted;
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
