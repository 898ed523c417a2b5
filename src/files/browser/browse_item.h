#pragma once
// One file of the browsed folder. The path and target are fixed when the item is made; the
// thumbnails arrive from the worker thread as one finished block published with release/acquire,
// so painting reads them without the browse lock.

#include "files/browser/thumbnail_making.h"

#include <QRect>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>

// What loading an item found: its thumbnails and the image's facts. Immutable once published.
struct ItemPicture {
    LoadedThumbnails thumbnails;
    std::int64_t sourceTime = 0; // the image file's last-write time when the thumbnails were made
};

struct BrowseItem {
    enum Flag : std::uint32_t { Selected = 1, Ready = 2 };

    BrowseItem(QString path, QString target) : path(std::move(path)), target(std::move(target)) {}

    // The file of the folder (a link's own path).
    const QString path;
    // For a symbolic link to an image: the image it points to; empty otherwise.
    const QString target;
    // The image file: the target when there is one, else the path.
    const QString& ImagePath() const { return target.isEmpty() ? path : target; }
    QString FileName() const;

    // Set by the worker; null until loading was tried (an unreadable file gets an empty picture).
    std::shared_ptr<const ItemPicture> Picture() const { return picture_.load(std::memory_order_acquire); }
    void Publish(std::shared_ptr<const ItemPicture> picture) {
        picture_.store(std::move(picture), std::memory_order_release);
    }

    // Selected bit (UI thread) and ready bit (worker) change with atomic bit operations.
    std::atomic<std::uint32_t> flags{0};
    bool IsSelected() const { return flags.load(std::memory_order_relaxed) & Selected; }
    bool IsReady() const { return flags.load(std::memory_order_acquire) & Ready; }
    int ImageWidth() const;
    int ImageHeight() const;

    // UI thread only.
    int selectionStamp = 0;
    QRect largeCell;
    QRect smallCell;
    // Worker thread and UI thread under the browse lock.
    std::int64_t sourceTime = 0;
    // The image's last-write time as the folder's listing or check saw it (0: not seen); the worker
    // takes it instead of asking the disk again.
    std::atomic<std::int64_t> seenTime{0};

    // Loads again: ready bit cleared, thumbnails dropped (image size kept until the new ones come).
    void Reset();

private:
    std::atomic<std::shared_ptr<const ItemPicture>> picture_;
};
