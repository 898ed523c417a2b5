/*
 * Builds a packed bitmap from an image view and puts it on the clipboard in two forms. Live views
 * supply a frame grabbed at the time of the call, the others their document's image. The plain
 * copy honours the selection, while the deep copy passes the whole picture through the measurement
 * renderer. Both end in placeOnClipboard, which reports an empty picture as failure.
 */
#include "view/ui/view_clipboard.h"

#include "config/app_identity.h"
#include "image/dib_convert.h"
#include "image/dib_rect_copy.h"
#include "measure/model/layer_set.h"
#include "measure/model/measurement_image_renderer.h"
#include "platform/module_host.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cstring>

namespace {

const QString kBitmapMime = QStringLiteral("image/bmp");

// A bitmap file of the picture: the 14-byte file header before the picture's own block.
QByteArray bitmapFile(const PackedDib& dib) {
    constexpr int kFileHeader = 14;
    QByteArray bytes(kFileHeader, '\0');
    // Total size goes to byte 2 and the pixel offset to byte 10; the reserved bytes between stay
    // zero. With pixels starting 40 bytes into the block, the offset written is 14 + 40 = 54.
    const auto total = std::uint32_t(kFileHeader + dib.size());
    const auto bitsAt = std::uint32_t(kFileHeader + dib_bits_offset(*dib.header()));
    bytes[0] = 'B';
    bytes[1] = 'M';
    std::memcpy(bytes.data() + 2, &total, 4);
    std::memcpy(bytes.data() + 10, &bitsAt, 4);
    bytes.append(reinterpret_cast<const char*>(dib.data()), qsizetype(dib.size()));
    return bytes;
}

bool hasCurrentLayer(const CScopeView& view) {
    // In astronomy mode a current layer doesn't count, so the picture stays available for copying.
    return !Identity().astronomyMode && view.Document().Layers().currentIndex() >= 0;
}

// A live window copies the frame it grabs now, in 24 bits (a failed grab copies nothing).
bool canGrab(const CScopeView& view) {
    const CScopeFrame* frame = view.Frame();
    return frame && frame->Live();
}

// Needs a view that passed canGrab, as the frame is dereferenced unchecked. Without a selection
// the crop stays null, which asks for the full frame.
PackedDib grabbedPart(const CScopeView& view) {
    QRect crop;
    if (view.Flags() & ViewFlags::Selection)
        crop = SelectionCopyRect(view.Selection(), view.PictureSize());
    return SourceOrNone(view.Frame()->Live()).GrabFrame(crop, nullptr);
}

// A bitmap and image data of the picture, for programs that take either.
bool placeOnClipboard(const PackedDib& part) {
    // Leaves before the clipboard is touched, so a failed grab keeps its earlier contents.
    if (!part)
        return false;
    auto data = std::make_unique<QMimeData>();
    data->setData(kBitmapMime, bitmapFile(part));
    const QImage shown =
        PackedDibToQImage(part.bitCount() == 48 ? ConvertDib48To24(part) : RenderDibTo24(part));
    // If this conversion fails, the bitmap form is still offered and the copy counts as done.
    if (!shown.isNull())
        data->setImageData(shown);
    QGuiApplication::clipboard()->setMimeData(data.release());
    return true;
}

RenderMeasurementImage* measurementRenderer() {
    ModuleHost* host = ActiveModuleHost();
    return host ? host->Find<RenderMeasurementImage>() : nullptr;
}

bool hasPicture(const CScopeView& view) {
    return IsLiveKind(view.Kind()) ? canGrab(view) : view.Document().Image() != nullptr;
}

} // namespace

bool CanCopyViewImage(const CScopeView& view) {
    return !hasCurrentLayer(view) && hasPicture(view);
}

bool CopyViewImage(const CScopeView& view) {
    // Also guarantees the live frame or document image that is dereferenced below.
    if (!CanCopyViewImage(view))
        return false;
    PackedDib part;
    if (IsLiveKind(view.Kind())) {
        // The grab is already cropped to the selection.
        part = grabbedPart(view);
    } else {
        const PackedDib& image = *view.Document().Image();
        // A top-down bitmap has a negative height: -480 means 480 rows.
        const QSize picture(image.width(), std::abs(image.height()));
        const QRect rect = (view.Flags() & ViewFlags::Selection)
                               ? SelectionCopyRect(view.Selection(), picture)
                               : QRect(QPoint(0, 0), picture);
        part = CopyDibRect(image, rect);
    }
    return placeOnClipboard(part);
}

bool CanDeepCopyViewImage(const CScopeView& view) {
    return measurementRenderer() && hasPicture(view);
}

bool DeepCopyViewImage(const CScopeView& view) {
    RenderMeasurementImage* renderer = measurementRenderer();
    if (!renderer || !hasPicture(view))
        return false;
    if (IsLiveKind(view.Kind())) {
        // The null rectangle grabs the full frame whatever is selected; an empty grab never
        // reaches the renderer.
        const PackedDib frame = SourceOrNone(view.Frame()->Live()).GrabFrame(QRect(), nullptr);
        return frame && placeOnClipboard(renderer->RenderForExport(view.Document().Layers(), frame));
    }
    return placeOnClipboard(renderer->RenderForExport(view.Document().Layers(), *view.Document().Image()));
}
