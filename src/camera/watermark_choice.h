#pragma once
// What the video watermark dialog accepts before it stores a choice: a transparency from 0 to 100
// and a 24-bit picture no larger than the live view can sensibly carry. Plain rules, no widgets.

#include "image/packed_dib.h"

#include <QString>

#include <optional>

class Profile;

// The largest watermark, in pixels each way.
inline constexpr int kLargestWatermarkSide = 4096;

// The typed transparency as an unsigned whole number of percent; nothing when it is not one or is
// above 100.
std::optional<int> ParseWatermarkTransparency(const QString& text);

enum class WatermarkFileCheck {
    Accepted,
    Unreadable,       // missing, or no picture the image-file library opens
    NotTwentyFourBit, // opened, but not 24 bits a pixel
    TooLarge,         // wider or taller than kLargestWatermarkSide
};
// Opens the picture once to check it; the picture itself is not kept.
WatermarkFileCheck CheckWatermarkFile(const QString& path);
// The picture when it passes the check (empty otherwise, with the reason in *check).
PackedDib OpenWatermarkPicture(const QString& path, WatermarkFileCheck* check);

// The stored choice: the picture (empty: none) and its transparency.
struct WatermarkChoice {
    QString file;
    int transparency = 50;
};
WatermarkChoice LoadWatermarkChoice(const Profile& profile);
void StoreWatermarkTransparency(Profile& profile, int transparency);
// The picture the live view blends in; an empty path removes the watermark.
void StoreWatermarkFile(Profile& profile, const QString& file);
