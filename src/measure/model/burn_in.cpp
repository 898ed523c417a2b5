// Burning measurements into a picture: the picture becomes a 32-bit canvas, the layer set draws on it
// with a one-to-one mapping, and the canvas goes back into a 24-bit picture.

#include "measure/model/burn_in.h"

#include "image/dib_convert.h"
#include "measure/model/layer_set.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace {

// The colour of pixel x of a 1-, 4- or 8-bit row through the colour table; black past its end.
QRgb PaletteColour(const std::uint8_t* row, int x, int bits, const RGBQUAD* table, std::uint32_t colours) {
    std::uint32_t index = 0;
    if (bits == 8)
        index = row[x];
    else if (bits == 4)
        index = (row[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F;
    else
        index = (row[x / 8] >> (7 - x % 8)) & 1;
    const RGBQUAD c = index < colours ? table[index] : RGBQUAD{0, 0, 0, 0};
    return qRgb(c.rgbRed, c.rgbGreen, c.rgbBlue);
}

// Deep grey (9 to 16 significant bits in 16-bit samples) shown as its top 8 bits.
QImage DeepGreyAsImage(const PackedDib& dib) {
    const int w = dib.width(), h = std::abs(dib.height()), shift = dib.bitCount() - 8;
    QImage out(w, h, QImage::Format_RGB32);
    if (out.isNull())
        return {};
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = dib.topRow(y);
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int v = std::min(255, (row[2 * x] | (row[2 * x + 1] << 8)) >> shift);
            line[x] = qRgb(v, v, v);
        }
    }
    return out;
}

// The picture as 32-bit pixels, top row first; palette images through their colour table. Null for
// any other kind.
QImage PictureAsImage(const PackedDib& dib) {
    const int bits = dib.bitCount();
    // Deep colour draws on its 8-bit-per-sample copy.
    if (bits == 30 || bits == 36 || bits == 42 || bits == 48) {
        const PackedDib shallow = ConvertDib48To24(dib);
        return shallow ? PictureAsImage(shallow) : QImage();
    }
    if (bits >= 9 && bits <= 16)
        return DeepGreyAsImage(dib);
    if (bits == 24 || bits == 32)
        return PackedDibToQImage(dib).convertToFormat(QImage::Format_RGB32);
    if (bits != 1 && bits != 4 && bits != 8)
        return {};
    const int w = dib.width(), h = std::abs(dib.height());
    QImage out(w, h, QImage::Format_RGB32);
    if (out.isNull())
        return {};
    const RGBQUAD* table = dib.colorTable();
    const std::uint32_t colours = dib.colorCount();
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = dib.topRow(y);
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = PaletteColour(row, x, bits, table, colours);
    }
    return out;
}

// Draws the set at the picture's own scale for its lifetime and then gives the view its mapping
// back. Label rectangles follow the mapping, so they are laid out again either way.
class PictureScale {
public:
    explicit PictureScale(LayerSet& set)
        : set_(set),
          mapping_(set.selection()), saved_{mapping_.r1, mapping_.r2, mapping_.originX, mapping_.originY} {
        mapping_.r1 = mapping_.r2 = 1;
        mapping_.originX = mapping_.originY = 0;
        set_.layoutDirty = true;
    }
    ~PictureScale() {
        mapping_.r1 = saved_.r1;
        mapping_.r2 = saved_.r2;
        mapping_.originX = saved_.originX;
        mapping_.originY = saved_.originY;
        set_.layoutDirty = true;
    }
    PictureScale(const PictureScale&) = delete;
    PictureScale& operator=(const PictureScale&) = delete;

private:
    LayerSet& set_;
    LayerSelection& mapping_;
    ViewMapping saved_;
};

} // namespace

PackedDib BurnMeasurementsInto(LayerSet& set, const PackedDib& picture, const BurnInOptions& options) {
    if (picture.empty() || picture.height() < 0)
        return {};
    QImage canvas = PictureAsImage(picture);
    if (canvas.isNull())
        return {};
    {
        const PictureScale scale(set);
        QPainter painter(&canvas);
        set.Draw(&painter, true, options.labelPointSize, options.labelWeight);
    }
    PackedDib out = PackedDibFromQImage(canvas);
    if (out) {
        out.header()->biXPelsPerMeter = picture.header()->biXPelsPerMeter;
        out.header()->biYPelsPerMeter = picture.header()->biYPelsPerMeter;
    }
    return out;
}
