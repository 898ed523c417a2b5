#include "files/browser/thumbnail_cache.h"

#include "config/md5.h"
#include "platform/win32_types.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <array>
#include <cstring>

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

// One header and its rows from the bytes at offset; advances offset.
bool TakeThumbnail(std::span<const std::uint8_t> bytes, std::size_t& offset, int box, BITMAPINFOHEADER& h,
                   Thumbnail& t) {
    if (bytes.size() - offset < kCacheHeaderBytes)
        return false;
    std::memcpy(&h, bytes.data() + offset, sizeof h);
    offset += kCacheHeaderBytes;
    // Sides bounded by the box before anything is allocated.
    if (h.biBitCount != 24 || h.biWidth <= 0 || h.biHeight <= 0 || h.biWidth > box || h.biHeight > box)
        return false;
    const std::size_t size = Thumbnail::RowBytes(h.biWidth) * std::size_t(h.biHeight);
    if (bytes.size() - offset < size)
        return false;
    t.width = h.biWidth;
    t.height = h.biHeight;
    t.pixels.assign(bytes.begin() + std::ptrdiff_t(offset), bytes.begin() + std::ptrdiff_t(offset + size));
    offset += size;
    return true;
}

} // namespace

static_assert(sizeof(BITMAPINFOHEADER) == kCacheHeaderBytes);

QString ThumbnailCacheName(const QString& imagePath) {
    std::vector<std::uint8_t> units;
    units.reserve(std::size_t(imagePath.size()) * 2);
    for (const QChar c : imagePath) {
        units.push_back(std::uint8_t(c.unicode() & 0xFF));
        units.push_back(std::uint8_t(c.unicode() >> 8));
    }
    const MD5Digest digest = MD5Of(units);
    char name[33];
    for (std::size_t i = 0, at = 0; i < digest.size(); ++i) {
        name[at++] = kHexDigits[digest[i] >> 4];
        name[at++] = kHexDigits[digest[i] & 15];
        if (i == 0)
            name[at++] = '/';
    }
    return QString::fromLatin1(name, 33);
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
}

std::optional<QString> ThumbnailCache::CachePath(const QString& imagePath) const {
    if (imagePath.isEmpty() || imagePath.size() >= kCachePathUnits || folder_.isEmpty())
        return std::nullopt;
    if (localDisk_ && !localDisk_(imagePath))
        return std::nullopt;
    return namePrefix_ + ThumbnailCacheName(imagePath);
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
    if (bytes.size() < kCachePathBytes || bytes.size() > MaxThumbnailCacheFileSize(boxes))
        return std::nullopt;
    if (!PathFieldNames(bytes.first(kCachePathBytes), expectedPath))
        return std::nullopt;
    LoadedThumbnails out;
    std::size_t offset = kCachePathBytes;
    BITMAPINFOHEADER first{};
    BITMAPINFOHEADER second{};
    if (!TakeThumbnail(bytes, offset, boxes.large, first, out.large) ||
        !TakeThumbnail(bytes, offset, boxes.small, second, out.small))
        return std::nullopt;
    out.imageWidth = first.biXPelsPerMeter;
    out.imageHeight = first.biYPelsPerMeter;
    out.bitCount = int(first.biClrUsed);
    if (out.imageWidth <= 0 || out.imageHeight <= 0 || out.bitCount <= 0 || out.bitCount > 64)
        return std::nullopt;
    out.greyFlag = first.biPlanes & 2;
    return out;
}

std::optional<std::int64_t> FileWriteTime(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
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

namespace {

// An open file descriptor, closed when it goes.
struct FileDescriptor {
    int fd = -1;
    ~FileDescriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

// The whole file when it is newer than `than` and no larger than `limit`, into a buffer the calling
// thread keeps (valid until its next call); one fstat and one read.
std::optional<std::span<const std::uint8_t>> ReadIfNewer(const QByteArray& path, std::int64_t than,
                                                         std::size_t limit, bool* opened) {
    FileDescriptor file{::open(path.constData(), O_RDONLY | O_CLOEXEC)};
    *opened = file.fd >= 0;
    struct stat info {};
    if (!*opened || ::fstat(file.fd, &info) != 0)
        return std::nullopt;
    const std::int64_t time = std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    if (time <= than || info.st_size < 0 || std::size_t(info.st_size) > limit)
        return std::nullopt;
    // One buffer per thread: a folder of cache files would otherwise allocate and clear one each.
    thread_local std::vector<std::uint8_t> bytes;
    if (bytes.size() < std::size_t(info.st_size))
        bytes.resize(std::size_t(info.st_size));
    std::size_t got = 0;
    while (got < std::size_t(info.st_size)) {
        const ssize_t n = ::read(file.fd, bytes.data() + got, std::size_t(info.st_size) - got);
        if (n <= 0)
            break;
        got += std::size_t(n);
    }
    return std::span<const std::uint8_t>(bytes.data(), got);
}

} // namespace

std::optional<LoadedThumbnails> ThumbnailCache::Read(const QString& imagePath, std::int64_t imageTime,
                                                     ThumbnailBoxes boxes) const {
    const std::optional<QString> path = CachePath(imagePath);
    if (!path)
        return std::nullopt;
    bool opened = false;
    // The size is bounded by the boxes before anything is read.
    const std::optional<std::span<const std::uint8_t>> bytes =
        ReadIfNewer(QFile::encodeName(*path), imageTime, MaxThumbnailCacheFileSize(boxes), &opened);
    if (!opened)
        return std::nullopt; // no cache file: nothing to delete
    std::optional<LoadedThumbnails> result;
    if (bytes)
        result = ParseThumbnailCacheFile(*bytes, imagePath, boxes);
    if (!result)
        QFile::remove(*path);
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
