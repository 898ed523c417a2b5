#pragma once
// One channel of a colour composite: a source image tinted with a dye, shifted by a registration
// offset and levelled. The channel shares its pixels with the composite's owner, so an edit of the
// source window cannot free them while the composite is open.

#include "composite/colour/colour_levels.h"
#include "image/packed_dib.h"
#include "platform/win32_types.h"

#include <QString>

#include <memory>

constexpr COLORREF kWhiteDye = 0xFFFFFF;

struct CompositeChannel {
    QString name;
    std::shared_ptr<const PackedDib> image;
    ChannelLevels levels;
    bool listed = false;      // in the channel list; otherwise waiting among the source images
    COLORREF dye = kWhiteDye; // red in the low byte
    int offsetX = 0;          // pixels, positive to the right
    int offsetY = 0;          // bottom-up rows, positive moves the channel up on screen
    bool background = false;  // keeps the image's own colours (dye white)
    bool visible = true;
    double calibration = 0; // pixels per metre
};

// A 24-bit image, or an 8-bit one whose colour table is the identity grey ramp, with rows bottom-up.
bool QualifiesForColourComposite(const PackedDib& image);
