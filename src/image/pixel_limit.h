#pragma once
// The largest picture, in pixels, that the program decodes from outside bytes (image files,
// clipboard and dropped bitmaps). A damaged or hostile header can claim any size; every reader
// checks the claim against this bound before it allocates, so a tiny file cannot ask for gigabytes.

#include <cstdint>
#include <string>

// One gigapixel, or the pixels of a quarter of the installed memory at four bytes each, whichever
// is less.
std::uint64_t DefaultDecodedPixelLimit();
// The bound in force: the default until SetDecodedPixelLimit sets another.
std::uint64_t DecodedPixelLimit();
// 0 restores the default. Set at start-up from the settings; safe from any thread.
void SetDecodedPixelLimit(std::uint64_t pixels);
// Sets the bound from the settings value in megapixels (0: the default).
void SetDecodedPixelLimitMegapixels(int megapixels);
// True when a width x height picture is within the bound; otherwise why names both sizes.
bool DecodedPixelsAllowed(std::int64_t width, std::int64_t height, std::string* why = nullptr);
