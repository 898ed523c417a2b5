#include "files/fits_layout.h"

#include <charconv>

namespace {

std::string ReadText(fitsfile* f, const char* key, bool* found) {
    char value[FLEN_VALUE] = {};
    int status = 0;
    *found = fits_read_key(f, TSTRING, key, value, nullptr, &status) == 0;
    return *found ? value : std::string();
}

std::string UpperCase(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return text;
}

} // namespace

const char* RowOrderText(FitsRowOrder order) {
    return order == FitsRowOrder::TopDown ? "TOP-DOWN" : "BOTTOM-UP";
}

std::string MosaicText(DWORD pattern) {
    return std::string{char(pattern & 0xFF), char((pattern >> 8) & 0xFF), char((pattern >> 16) & 0xFF),
                       char(pattern >> 24)};
}

DWORD MosaicOfText(const std::string& text) {
    for (DWORD pattern : {kFourCC_RGGB, kFourCC_GRBG, kFourCC_GBRG, kFourCC_BGGR})
        if (text == MosaicText(pattern))
            return pattern;
    return 0;
}

FitsLayout ReadFitsLayout(fitsfile* f, int naxis) {
    FitsLayout layout;
    bool found = false;
    const std::string colourType = ReadText(f, "COLORTYP", &found);
    const bool ownColourType = found;
    if (naxis == 2) {
        bool named = false;
        const std::string bayer = UpperCase(ReadText(f, "BAYERPAT", &named));
        layout.mosaic = named ? MosaicOfText(bayer) : 0;
        // Our own keyword is upper case when it names a mosaic; other text there means grey.
        if (layout.mosaic == 0)
            layout.mosaic = MosaicOfText(colourType);
    }
    // Read as text and converted here: cfitsio's own integer conversion overruns its message buffer
    // on a long value it cannot convert.
    const std::string depth = ReadText(f, "BITDEPTH", &found);
    double bits = 0; // "12.0" is read as 12, as cfitsio would
    const auto [end, error] = std::from_chars(depth.data(), depth.data() + depth.size(), bits);
    const bool whole = error == std::errc() && end == depth.data() + depth.size() && bits >= 0 &&
                       bits <= 64 && bits == double(int(bits));
    layout.bitDepth = found && whole ? int(bits) : 0;
    const std::string order = UpperCase(ReadText(f, "ROWORDER", &found));
    if (found)
        layout.rowOrder = order == "TOP-DOWN" ? FitsRowOrder::TopDown : FitsRowOrder::BottomUp;
    else if (ownColourType && (layout.mosaic != 0 || naxis == 3))
        // Files this program wrote before it said ROWORDER: mosaics and colour cubes went top row first,
        // and only they carry COLORTYP.
        layout.rowOrder = FitsRowOrder::TopDown;
    return layout;
}
