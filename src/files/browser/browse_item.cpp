/*
 * Gives an item's display name and image size, 0 until a picture is published, and prepares it for
 * another load.
 */
#include "files/browser/browse_item.h"

#include <QFileInfo>

QString BrowseItem::FileName() const {
    return QFileInfo(path).fileName();
}

int BrowseItem::ImageWidth() const {
    const auto p = Picture();
    return p ? p->thumbnails.imageWidth : 0;
}

int BrowseItem::ImageHeight() const {
    const auto p = Picture();
    return p ? p->thumbnails.imageHeight : 0;
}

// A published picture is immutable, so the size moves into a new block. The ready bit goes first,
// ahead of the swap.
void BrowseItem::Reset() {
    flags.fetch_and(~std::uint32_t(Ready), std::memory_order_acq_rel);
    if (const auto old = Picture()) {
        auto kept = std::make_shared<ItemPicture>();
        kept->thumbnails.imageWidth = old->thumbnails.imageWidth;
        kept->thumbnails.imageHeight = old->thumbnails.imageHeight;
        kept->sourceTime = old->sourceTime;
        Publish(std::move(kept));
    }
}
