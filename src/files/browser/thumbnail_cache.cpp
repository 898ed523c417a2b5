#include "files/browser/thumbnail_cache.h"

#include "config/md5.h"
#include "platform/win32_types.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <initializer_list>

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

QString HexByte(std::uint8_t b) {
    return QString(QChar(kHexDigits[b >> 4])) + QChar(kHexDigits[b & 15]);
}

QString SubfolderName(int index) {
    return HexByte(std::uint8_t(index));
}

// The path field: UTF-16 code units, a terminator, zeros after it.
bool PutPath(std::vector<std::uint8_t>& out, const QString& path) {
    if (path.size() >= kCachePathUnits)
        return false;
    out.assign(kCachePathBytes, 0);
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t unit = path.at(i).unicode();
        out[std::size_t(i) * 2] = std::uint8_t(unit & 0xFF);
        out[std::size_t(i) * 2 + 1] = std::uint8_t(unit >> 8);
    }
    return true;
}

// The path field's units up to its terminator, into `units` (kCachePathUnits long); -1 without a
// terminator (damaged).
qsizetype PathUnits(std::span<const std::uint8_t> field, char16_t* units) {
    for (std::size_t i = 0; i + 1 < field.size() && i / 2 < std::size_t(kCachePathUnits); i += 2) {
        const char16_t unit = char16_t(field[i] | (field[i + 1] << 8));
        if (unit == 0)
            return qsizetype(i / 2);
        units[i / 2] = unit;
    }
    return -1;
}

QString GetPath(std::span<const std::uint8_t> field) {
    char16_t units[kCachePathUnits];
    const qsizetype n = PathUnits(field, units);
    return n < 0 ? QString() : QString(reinterpret_cast<const QChar*>(units), n);
}

// Whether the path field names the path (in any case), without making a string of it.
bool PathFieldNames(std::span<const std::uint8_t> field, const QString& path) {
    char16_t units[kCachePathUnits];
    const qsizetype n = PathUnits(field, units);
    return n >= 0 && QStringView(units, n).compare(path, Qt::CaseInsensitive) == 0;
}

void PutHeader(std::vector<std::uint8_t>& out, const Thumbnail& t, const LoadedThumbnails& facts) {
    BITMAPINFOHEADER h{};
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = t.width;
    h.biHeight = t.height;
    h.biPlanes = WORD(1 | facts.greyFlag);
    h.biBitCount = 24;
    h.biXPelsPerMeter = facts.imageWidth;
    h.biYPelsPerMeter = facts.imageHeight;
    h.biClrUsed = DWORD(facts.bitCount);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&h);
    out.insert(out.end(), bytes, bytes + sizeof h);
    out.insert(out.end(), t.pixels.begin(), t.pixels.end());
}

// "ab/cdef...": the subfolder and file name of a path's cache file, from the MD5 digest of its
// UTF-16 code units (little-endian).
using CacheNameChars = std::array<char, 33>;

CacheNameChars CacheNameOf(const QString& imagePath) {
    MD5Context context;
    MD5Init(&context);
    if constexpr (std::endian::native == std::endian::little) {
        MD5Update(&context, imagePath.constData(), std::size_t(imagePath.size()) * 2);
    } else {
        for (const QChar c : imagePath) {
            const std::uint8_t unit[2] = {std::uint8_t(c.unicode() & 0xFF), std::uint8_t(c.unicode() >> 8)};
            MD5Update(&context, unit, 2);
        }
    }
    MD5Digest digest;
    MD5Final(digest.data(), &context);
    CacheNameChars name;
    for (std::size_t i = 0, at = 0; i < digest.size(); ++i) {
        name[at++] = kHexDigits[digest[i] >> 4];
        name[at++] = kHexDigits[digest[i] & 15];
        if (i == 0)
            name[at++] = '/';
    }
    return name;
}

// A header fit for a box: 24 bits, sides 1..box.
bool HeaderFits(const BITMAPINFOHEADER& h, int box) {
    return h.biBitCount == 24 && h.biWidth > 0 && h.biHeight > 0 && h.biWidth <= box && h.biHeight <= box;
}

std::size_t RowsBytes(int width, int height) {
    return Thumbnail::RowBytes(width) * std::size_t(height);
}

std::span<std::uint8_t> BytesOf(BITMAPINFOHEADER& h) {
    return {reinterpret_cast<std::uint8_t*>(&h), sizeof h};
}

// The bytes of a cache file in memory, handed out in order.
class MemoryParts {
public:
    explicit MemoryParts(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    // Copies the next bytes into each part in turn; false when the bytes end first.
    bool Fill(std::initializer_list<std::span<std::uint8_t>> parts) {
        for (const std::span<std::uint8_t> part : parts) {
            if (bytes_.size() - offset_ < part.size())
                return false;
            std::memcpy(part.data(), bytes_.data() + offset_, part.size());
            offset_ += part.size();
        }
        return true;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t offset_ = 0;
};

// An open cache file read in order: each Fill is one scattering read straight into the parts, so the
// rows land in the thumbnails without passing through a buffer.
class FileParts {
public:
    explicit FileParts(int fd) : fd_(fd) {}
    bool Fill(std::initializer_list<std::span<std::uint8_t>> parts) {
        std::array<iovec, 4> vectors{};
        std::size_t count = 0;
        std::size_t left = 0;
        for (const std::span<std::uint8_t> part : parts) {
            vectors[count++] = {part.data(), part.size()};
            left += part.size();
        }
        iovec* at = vectors.data();
        while (left > 0) {
            const ssize_t got = ::readv(fd_, at, int(count));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false;
            left -= std::size_t(got);
            // Past the parts filled, into the one read in part.
            for (std::size_t n = std::size_t(got); count > 0 && n > 0;) {
                const std::size_t step = std::min(n, at->iov_len);
                at->iov_base = static_cast<std::uint8_t*>(at->iov_base) + step;
                at->iov_len -= step;
                n -= step;
                if (at->iov_len == 0) {
                    ++at;
                    --count;
                }
            }
        }
        return true;
    }

private:
    int fd_;
};

// The cache file of `size` bytes from its parts: the path field and the first header, then the
// large rows, the second header and the small rows. Every side is bounded by its box and the rows
// by the file's size before anything is allocated.
template <class Parts>
std::optional<LoadedThumbnails> TakeCacheFile(Parts& parts, std::size_t size, const QString& expectedPath,
                                              ThumbnailBoxes boxes) {
    constexpr std::size_t kFixedBytes = kCachePathBytes + 2 * kCacheHeaderBytes;
    if (size < kFixedBytes || size > MaxThumbnailCacheFileSize(boxes))
        return std::nullopt;
    std::array<std::uint8_t, kCachePathBytes> field;
    BITMAPINFOHEADER first{};
    BITMAPINFOHEADER second{};
    if (!parts.Fill({field, BytesOf(first)}) || !PathFieldNames(field, expectedPath) ||
        !HeaderFits(first, boxes.large))
        return std::nullopt;
    const std::size_t largeBytes = RowsBytes(first.biWidth, first.biHeight);
    if (size - kFixedBytes < largeBytes)
        return std::nullopt;
    const std::size_t smallBytes = size - kFixedBytes - largeBytes;
    if (smallBytes > RowsBytes(boxes.small, boxes.small))
        return std::nullopt;
    LoadedThumbnails out;
    out.large.pixels.resize(largeBytes);
    out.small.pixels.resize(smallBytes);
    if (!parts.Fill({out.large.pixels, BytesOf(second), out.small.pixels}))
        return std::nullopt;
    if (!HeaderFits(second, boxes.small) || RowsBytes(second.biWidth, second.biHeight) != smallBytes)
        return std::nullopt;
    out.large.width = first.biWidth;
    out.large.height = first.biHeight;
    out.small.width = second.biWidth;
    out.small.height = second.biHeight;
    out.imageWidth = first.biXPelsPerMeter;
    out.imageHeight = first.biYPelsPerMeter;
    out.bitCount = int(first.biClrUsed);
    if (out.imageWidth <= 0 || out.imageHeight <= 0 || out.bitCount <= 0 || out.bitCount > 64)
        return std::nullopt;
    out.greyFlag = first.biPlanes & 2;
    return out;
}

// An open file descriptor, closed when it goes.
struct FileDescriptor {
    int fd = -1;
    ~FileDescriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

std::int64_t WriteTimeOf(const struct stat& info) {
    return std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

} // namespace

static_assert(sizeof(BITMAPINFOHEADER) == kCacheHeaderBytes);

QString ThumbnailCacheName(const QString& imagePath) {
    const CacheNameChars name = CacheNameOf(imagePath);
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

bool IsOnLocalDisk(const QString& path) {
    struct statfs info {};
    if (statfs(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    // Disk file systems; network, FUSE, RAM, optical and the FAT family of removable media are not.
    switch (static_cast<unsigned long>(info.f_type)) {
    case 0xEF53:     // ext2/3/4
    case 0x58465342: // xfs
    case 0x9123683E: // btrfs
    case 0x794C7630: // overlayfs
    case 0x2FC12FC1: // zfs
    case 0xF2F52010: // f2fs
    case 0x52654973: // reiserfs
    case 0x3153464A: // jfs
        return true;
    default:
        return false;
    }
}

ThumbnailCache::ThumbnailCache(QString folder, LocalDiskTest localDisk)
    : folder_(std::move(folder)), localDisk_(std::move(localDisk)) {
    // Cleaned once: a QDir per image would clean it again for every cache file's name.
    if (!folder_.isEmpty())
        namePrefix_ = QDir(folder_).path() + QLatin1Char('/');
    nativePrefix_ = QFile::encodeName(namePrefix_);
}

bool ThumbnailCache::Cacheable(const QString& imagePath) const {
    if (imagePath.isEmpty() || imagePath.size() >= kCachePathUnits || folder_.isEmpty())
        return false;
    return OnLocalDisk(imagePath);
}

bool ThumbnailCache::OnLocalDisk(const QString& imagePath) const {
    if (!localDisk_)
        return true;
    // The files of one folder share its disk: one test a folder, not one an image, but tested again
    // after a while so that a disk mounted meanwhile is seen.
    const QStringView folder =
        QStringView(imagePath).left(std::max<qsizetype>(0, imagePath.lastIndexOf('/')));
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard guard(localDiskMutex_);
    if (localDiskKnown_ && folder == localDiskFolder_ && now - localDiskTested_ < std::chrono::seconds(1))
        return localDiskFolderLocal_;
    localDiskFolderLocal_ = localDisk_(imagePath);
    localDiskFolder_ = folder.toString();
    localDiskTested_ = now;
    localDiskKnown_ = true;
    return localDiskFolderLocal_;
}

std::optional<QString> ThumbnailCache::CachePath(const QString& imagePath) const {
    if (!Cacheable(imagePath))
        return std::nullopt;
    return namePrefix_ + ThumbnailCacheName(imagePath);
}

std::optional<QByteArray> ThumbnailCache::NativeCachePath(const QString& imagePath) const {
    if (!Cacheable(imagePath))
        return std::nullopt;
    const CacheNameChars name = CacheNameOf(imagePath);
    QByteArray path;
    path.reserve(nativePrefix_.size() + qsizetype(name.size()));
    path.append(nativePrefix_).append(name.data(), qsizetype(name.size()));
    return path;
}

std::vector<std::uint8_t> SerializeThumbnailCacheFile(const QString& imagePath, const LoadedThumbnails& t) {
    std::vector<std::uint8_t> out;
    if (!t.large || !t.small || !PutPath(out, imagePath))
        return {};
    PutHeader(out, t.large, t);
    PutHeader(out, t.small, t);
    return out;
}

std::size_t MaxThumbnailCacheFileSize(ThumbnailBoxes boxes) {
    auto block = [](int box) { return kCacheHeaderBytes + Thumbnail::RowBytes(box) * std::size_t(box); };
    return kCachePathBytes + block(boxes.large) + block(boxes.small);
}

std::optional<LoadedThumbnails> ParseThumbnailCacheFile(std::span<const std::uint8_t> bytes,
                                                        const QString& expectedPath, ThumbnailBoxes boxes) {
    MemoryParts parts(bytes);
    return TakeCacheFile(parts, bytes.size(), expectedPath, boxes);
}

std::optional<std::int64_t> FileWriteTime(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return WriteTimeOf(info);
}

bool ThumbnailCache::Write(const QString& imagePath, const LoadedThumbnails& thumbnails) const {
    const std::optional<QString> target = CachePath(imagePath);
    if (!target)
        return false;
    const std::vector<std::uint8_t> bytes = SerializeThumbnailCacheFile(imagePath, thumbnails);
    if (bytes.empty())
        return false;
    QDir().mkpath(QFileInfo(*target).path());
    QFile file(*target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool whole =
        file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) == qint64(bytes.size());
    file.close();
    if (!whole)
        QFile::remove(*target); // a short file would only be deleted at the next read
    return whole;
}

std::optional<LoadedThumbnails> ThumbnailCache::Read(const QString& imagePath, std::int64_t imageTime,
                                                     ThumbnailBoxes boxes) const {
    const std::optional<QByteArray> path = NativeCachePath(imagePath);
    if (!path)
        return std::nullopt;
    const FileDescriptor file{::open(path->constData(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0)
        return std::nullopt; // no cache file: nothing to delete
    std::optional<LoadedThumbnails> result;
    struct stat info {};
    if (::fstat(file.fd, &info) == 0 && WriteTimeOf(info) > imageTime && info.st_size >= 0) {
        FileParts parts(file.fd);
        result = TakeCacheFile(parts, std::size_t(info.st_size), imagePath, boxes);
    }
    if (!result)
        ::unlink(path->constData()); // stale or damaged
    return result;
}

void ThumbnailCache::Remove(const QString& imagePath) const {
    if (const std::optional<QString> path = CachePath(imagePath))
        QFile::remove(*path);
}

void ThumbnailCache::CheckFile(const QString& cacheFile) {
    QFile file(cacheFile);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray field = file.read(qint64(kCachePathBytes));
    file.close();
    if (field.size() == qint64(kCachePathBytes)) {
        const QString image =
            GetPath(std::span(reinterpret_cast<const std::uint8_t*>(field.constData()), kCachePathBytes));
        if (!image.isEmpty() && QFileInfo::exists(image))
            return;
    }
    QFile::remove(cacheFile);
}

void ThumbnailCache::PurgeSubfolder(int index) const {
    const QDir dir(QDir(folder_).filePath(SubfolderName(index & 255)));
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden))
        CheckFile(dir.filePath(name));
}

void ThumbnailCache::Clear() const {
    for (int i = 0; i < 256; ++i) {
        QDir dir(QDir(folder_).filePath(SubfolderName(i)));
        for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden))
            dir.remove(name);
    }
}
