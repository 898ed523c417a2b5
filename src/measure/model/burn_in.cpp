// Burning measurements into a picture: the layer set draws with a one-to-one mapping on a 24-bit
// copy of the picture whose rows are held top-down while the painter works on them in place and
// turned bottom-up afterwards, so a large picture costs one copy. Pixel kinds QPainter cannot draw
// on go through a 32-bit canvas first.

#include "measure/model/burn_in.h"

#include "image/dib_convert.h"
#include "measure/model/layer_set.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <cstring>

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
    PictureScale(LayerSet& set, int pictureLeft, int pictureTop)
        : set_(set),
          mapping_(set.selection()), saved_{mapping_.r1, mapping_.r2, mapping_.originX, mapping_.originY} {
        mapping_.r1 = mapping_.r2 = 1;
        mapping_.originX = -pictureLeft;
        mapping_.originY = -pictureTop;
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

void DrawSet(LayerSet& set, QImage& canvas, const BurnInOptions& options) {
    const PictureScale scale(set, options.pictureLeft, options.pictureTop);
    QPainter painter(&canvas);
    // Objects draw at picture scale from the picture's corner, as a view draws them from its
    // mapping's origin.
    painter.translate(-options.pictureLeft, -options.pictureTop);
    set.Draw(&painter, true, options.labelPointSize, options.labelWeight);
}

// Draws on a 24-bit picture whose rows are stored top-down, then stores them bottom-up.
bool DrawOnTopDownRows(LayerSet& set, PackedDib& dib, const BurnInOptions& options) {
    {
        QImage canvas(dib.bits(), dib.width(), dib.height(), qsizetype(dib.stride()), QImage::Format_BGR888);
        if (canvas.isNull())
            return false;
        DrawSet(set, canvas, options);
    }
    return FlipDibVertically(dib);
}

// The 24-bit copy of a 24-bit or deep colour picture with the set drawn in; empty for other kinds.
PackedDib BurnInto24(LayerSet& set, const PackedDib& picture, const BurnInOptions& options) {
    const int bits = picture.bitCount();
    if (bits == 30 || bits == 36 || bits == 42 || bits == 48) {
        // The 8-bit-per-sample copy is already ours to draw on.
        PackedDib shallow = ConvertDib48To24(picture);
        if (!shallow)
            return {};
        if (!FlipDibVertically(shallow))
            return {};
        return DrawOnTopDownRows(set, shallow, options) ? std::move(shallow) : PackedDib();
    }
    PackedDib out = PackedDib::Create(picture.width(), picture.height(), 24);
    if (!out)
        return {};
    const std::size_t rowBytes = std::size_t(picture.width()) * 3;
    for (int y = 0; y < picture.height(); ++y)
        std::memcpy(out.row(y), picture.topRow(y), rowBytes);
    return DrawOnTopDownRows(set, out, options) ? std::move(out) : PackedDib();
}

bool IsDrawnIn24Bits(const PackedDib& picture) {
    const int bits = picture.bitCount();
    return (bits == 24 && picture.header()->biCompression == BI_RGB) || bits == 30 || bits == 36 ||
           bits == 42 || bits == 48;
}

} // namespace

PackedDib BurnMeasurementsInto(LayerSet& set, const PackedDib& picture, const BurnInOptions& options) {
    if (picture.empty() || picture.height() < 0)
        return {};
    PackedDib out;
    if (IsDrawnIn24Bits(picture)) {
        out = BurnInto24(set, picture, options);
    } else {
        QImage canvas = PictureAsImage(picture);
        if (canvas.isNull())
            return {};
        DrawSet(set, canvas, options);
        out = PackedDibFromQImage(canvas);
    }
    if (out) {
        out.header()->biXPelsPerMeter = picture.header()->biXPelsPerMeter;
        out.header()->biYPelsPerMeter = picture.header()->biYPelsPerMeter;
    }
    return out;
}
