#pragma once
// The thumbnail cache: one file per image holding its two thumbnails and its size, so that a folder
// shown again costs one small read per image instead of a decode. A file is found by name alone:
// two hexadecimal digits (its subfolder) and thirty more, the MD5 digest of the image path's UTF-16
// code units. It repeats the path and is trusted only while it is newer than the image.
//
// Layout, little-endian: the image path as UTF-16 in a field of 260 code units (520 bytes), then for
// the large and the small thumbnail a 40-byte BITMAPINFOHEADER (width, positive height, planes 1 or
// 3 for identity grey, 24 bits; the X and Y resolution fields carry the image's width and height,
// biClrUsed its bit count) followed by its rows.

#include "files/browser/thumbnail_making.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

inline constexpr int kCachePathUnits = 260;
inline constexpr std::size_t kCachePathBytes = kCachePathUnits * 2;
inline constexpr std::size_t kCacheHeaderBytes = 40;

// "ab/cdef..." : the subfolder and file name of a path's cache file.
QString ThumbnailCacheName(const QString& imagePath);

// Whether a path lies on a local disk (not a network share, removable or optical medium, or RAM).
using LocalDiskTest = std::function<bool(const QString& path)>;
bool IsOnLocalDisk(const QString& path);

class ThumbnailCache {
public:
    // folder: where the 256 subfolders go (made on demand).
    explicit ThumbnailCache(QString folder, LocalDiskTest localDisk = IsOnLocalDisk);

    const QString& Folder() const { return folder_; }
    // The cache file of an image, or nothing for one off the local disks or with a path too long for
    // the file's path field.
    std::optional<QString> CachePath(const QString& imagePath) const;

    // Writes both thumbnails and the image's facts; nothing unless both thumbnails exist.
    bool Write(const QString& imagePath, const LoadedThumbnails& thumbnails) const;
    // The cached thumbnails when the cache file is newer than the image and whole; a stale or
    // damaged file is deleted. imageTime: the image's last-write time (nanoseconds).
    std::optional<LoadedThumbnails> Read(const QString& imagePath, std::int64_t imageTime,
                                         ThumbnailBoxes boxes) const;
    void Remove(const QString& imagePath) const;

    // Keeps a cache file while the image it names exists; deletes it otherwise.
    static void CheckFile(const QString& cacheFile);
    // CheckFile on every file of one subfolder (0..255).
    void PurgeSubfolder(int index) const;
    // Deletes every file of the 256 subfolders.
    void Clear() const;

private:
    // Whether the image's thumbnails may be cached: a path that fits the field, on a local disk.
    bool Cacheable(const QString& imagePath) const;
    bool OnLocalDisk(const QString& imagePath) const;
    // CachePath in the file system's encoding, made without passing through a QString.
    std::optional<QByteArray> NativeCachePath(const QString& imagePath) const;

    QString folder_;
    QString namePrefix_;      // the folder cleaned, with a separator: cache names follow it
    QByteArray nativePrefix_; // namePrefix_ in the file system's encoding
    LocalDiskTest localDisk_;
    // The last folder tested for a local disk, its answer and when (the worker and the UI ask).
    mutable std::mutex localDiskMutex_;
    mutable QString localDiskFolder_;
    mutable bool localDiskFolderLocal_ = false;
    mutable bool localDiskKnown_ = false;
    mutable std::chrono::steady_clock::time_point localDiskTested_;
};

// Parses the bytes of a cache file; nothing unless the path field holds expectedPath, both headers
// are sane (sides 1..box, 24 bits) and the rows are all there. Reads nothing outside the bytes.
std::optional<LoadedThumbnails> ParseThumbnailCacheFile(std::span<const std::uint8_t> bytes,
                                                        const QString& expectedPath, ThumbnailBoxes boxes);
// The bytes of a cache file; empty when the path is too long for its field or a thumbnail is missing.
std::vector<std::uint8_t> SerializeThumbnailCacheFile(const QString& imagePath,
                                                      const LoadedThumbnails& thumbnails);
// The largest cache file thumbnails in these boxes can make.
std::size_t MaxThumbnailCacheFileSize(ThumbnailBoxes boxes);

// Last-write time of a file in nanoseconds since 1970; nothing when it cannot be read.
std::optional<std::int64_t> FileWriteTime(const QString& path);
