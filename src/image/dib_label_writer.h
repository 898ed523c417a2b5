#pragma once
// Stamps short texts (object numbers) into a 24-bit image, one label after another. Text is drawn
// without antialiasing so that every pixel of a label is either lit or not.

#include "image/packed_dib.h"

#include <QFont>
#include <QString>

class DibLabelWriter {
public:
    DibLabelWriter() = default;
    ~DibLabelWriter() { Close(); }
    DibLabelWriter(const DibLabelWriter&) = delete;
    DibLabelWriter& operator=(const DibLabelWriter&) = delete;

    // Borrows the image until Close; false (and nothing to close) when it is not a usable 24-bit image.
    bool Open(PackedDib& image);
    // x is the label's centre column, y its centre row in memory order (row 0 at the bottom). A lit
    // pixel takes the colour (0x00BBGGRR) or, with invert, has its three bytes inverted.
    void DrawLabel(const QString& text, int x, int y, COLORREF colour, bool invert);
    void Close();
    bool IsOpen() const { return image_ != nullptr; }

    // The font labels are drawn with: the system's general font, antialiasing off.
    static QFont LabelFont();

private:
    PackedDib* image_ = nullptr;
    QFont font_;
};
