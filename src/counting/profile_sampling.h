#pragma once
// Reading a line profile's samples from an image: red, green and blue of every walked pixel inside
// the image, in walk order, with the value maximum that goes with them. Pixels are read in place
// (no copy of the image per refresh) for every bit count the images hold.

#include <QPoint>

#include <cstdint>
#include <vector>

class PackedDib;

struct ProfileSample {
    std::uint16_t red = 0, green = 0, blue = 0;
    bool operator==(const ProfileSample&) const = default;
};

struct ProfileSamples {
    std::vector<ProfileSample> values;
    // 255 for 8-bit colour, 1023/4095/16383/65535 for 30/36/42/48 bits, 2^bits - 1 for deep grey;
    // 0 when no sample was taken.
    std::uint16_t maximum = 0;
};

// The measurement-object kinds that have a profile, and whether their walk closes.
bool IsProfileShapeKind(int kind);
bool IsClosedProfileShapeKind(int kind);

// Samples at the points (points outside the image are skipped). Palette images take min(colour
// count, 2^bits) entries; other indices read as black. Compressed (Bayer, JPEG) pictures and walks
// of fewer than 2 points give no samples.
ProfileSamples SampleProfile(const PackedDib& image, const std::vector<QPoint>& walk);

// The luminance series value of a sample: trunc(0.299 red + 0.587 green + 0.114 blue).
int ProfileLuminance(const ProfileSample& sample);
// The brightness the exports write: that luminance, at most the value maximum.
int ProfileBrightness(const ProfileSample& sample, int maximum);
