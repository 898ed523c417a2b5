/*
 * Turns the clipboard's picture into a packed bitmap for a new window, trying raw BMP bytes before
 * Qt's decoded image.
 */
#include "document/ui/paste_new_file.h"

#include "document/new_image_window.h"
#include "image/dib_convert.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

namespace {

const QString kBitmapMime = QStringLiteral("image/bmp");

} // namespace

// Looks at the offered formats alone, so a paste may still find nothing it can convert.
bool ClipboardHasPicture() {
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    return mime && (mime->hasImage() || mime->hasFormat(kBitmapMime));
}

PackedDib PictureOfMimeData(const QMimeData& data) {
    // A BMP file puts 14 bytes of file header before the DIB, so the DIB starts at offset 14.
    constexpr int kFileHeader = 14;
    if (const QByteArray bmp = data.data(kBitmapMime); bmp.size() > kFileHeader)
        if (PackedDib dib =
                PrepareOutsideDib(bmp.constData() + kFileHeader, std::size_t(bmp.size() - kFileHeader)))
            return dib;
    if (data.hasImage())
        return PackedDibFromQImage(qvariant_cast<QImage>(data.imageData()));
    return {};
}

void PasteAsNewFile() {
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime)
        return;
    if (PackedDib dib = PictureOfMimeData(*mime))
        OpenImageWindow(dib, NewPictureArgs{});
}
