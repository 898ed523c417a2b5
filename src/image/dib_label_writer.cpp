/*
 * Draws each text into a small off-screen picture and transfers its lit pixels to a borrowed
 * 24-bit bottom-up image. Open checks the image and stores its address and the font, DrawLabel
 * does nothing unless an Open has succeeded, and Close only forgets the address. The image must
 * therefore stay alive and in place between Open and Close.
 */
#include "image/dib_label_writer.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

QFont DibLabelWriter::LabelFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

// Closing first means that a failed Open leaves the writer closed instead of still drawing into
// the previous image.
bool DibLabelWriter::Open(PackedDib& image) {
    Close();
    // Fonts need the GUI application; without one there is nothing to draw with.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    if (!image || !PackedDib::Validate(image.data(), image.size()) || image.bitCount() != 24 ||
        image.height() <= 0 || image.header()->biCompression != BI_RGB)
        return false;
    image_ = &image;
    font_ = LabelFont();
    return true;
}

void DibLabelWriter::Close() {
    image_ = nullptr;
}

void DibLabelWriter::DrawLabel(const QString& text, int x, int y, COLORREF colour, bool invert) {
    if (!image_ || text.isEmpty())
        return;
    const QFontMetrics metrics(font_);
    const int w = metrics.horizontalAdvance(text);
    const int h = metrics.height();
    if (w <= 0 || h <= 0)
        return;

    QImage label(w, h, QImage::Format_RGB32);
    label.fill(Qt::black);
    {
        // The inner block ends the painter before the label's pixels are read.
        QPainter painter(&label);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setFont(font_);
        painter.setPen(Qt::white);
        painter.drawText(QRect(0, 0, w, h), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    }

    const int width = image_->width();
    const int height = image_->height();
    const std::uint8_t blue = GetBValue(colour), green = GetGValue(colour), red = GetRValue(colour);
    // Label row r counts from the label's bottom line, as the image rows count from the picture's.
    for (int r = 0; r < h; ++r) {
        // Labels may hang over any edge: rows and columns below 0 are skipped, and the first one
        // past the far edge ends its loop. For columns, a width of 21 at x = 50 covers 40 to 60.
        const int row = y - h / 2 + r;
        if (row < 0)
            continue;
        if (row >= height)
            break;
        const auto* src = reinterpret_cast<const QRgb*>(label.constScanLine(h - 1 - r));
        std::uint8_t* dst = image_->row(row);
        for (int c = 0; c < w; ++c) {
            const int column = x - w / 2 + c;
            if (column < 0)
                continue;
            if (column >= width)
                break;
            const QRgb p = src[c];
            // One channel at full level is enough for a pixel to count as lit.
            if (qRed(p) != 255 && qGreen(p) != 255 && qBlue(p) != 255)
                continue;
            std::uint8_t* px = dst + 3 * column;
            // Inverting is its own undo: the same label drawn twice at one place restores the
            // pixels.
            if (invert) {
                px[0] ^= 0xFF;
                px[1] ^= 0xFF;
                px[2] ^= 0xFF;
            } else {
                px[0] = blue;
                px[1] = green;
                px[2] = red;
            }
        }
    }
}
