#include "files/ser_file.h"

#include "files/ser_demosaic.h"
#include "files/ser_frame_count.h"
#include "files/ser_row_copy.h"
#include "image/picture_for_overwrite.h"
#include "platform/read_at.h"
#include "platform/usable_cores.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <opencv2/core/utility.hpp>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr char kFileId[] = "LUCAM-RECORDER";
constexpr std::uint32_t kMinSide = 8;
constexpr std::uint32_t kMaxSide = 8192;

// Frames are read, never copied out of a mapping of the file: on some machines a copy out of a
// mapping costs several times a read of the same bytes (each page's first touch and the walk of the
// mapping's page tables, where a read copies through the kernel's own mapping of the file cache),
// and where it had won it was by a fifth of a read. The picture keeps its bottom row first: the
// frame is turned over on its way in. Each read call costs as much as copying several KiB, so a
// frame goes in as few reads as it can. A frame whose rows lie one after another in the picture and
// that fits in half of a core's second-level cache is read whole in the file's order and turned over
// in place (and its samples turned on the way) while in the cache. In a larger frame each row of
// this length or more goes straight into place, one piece of a vectored read, the samples turned in
// a pass after it; shorter rows are read many at a time into a staging buffer, which stays in the
// cache, and copied into place from there turned.
constexpr std::size_t kTurnOverInCacheBytes = std::size_t(512) << 10;
constexpr std::size_t kStraightRowBytes = 1024;
constexpr std::size_t kStagingBytes = std::size_t(256) << 10;
// A frame this large is read in bands of rows on several threads at once. On one thread the read
// and the turn of a frame took 1.4-2.6 times a plain read of its bytes (two cores, an AVX-512
// machine), the turn being a pass as long as the read; in bands on two threads 0.5-1.3 times, from
// 320 x 240 red-green-blue frames (230 KB) on. Each band takes the road a whole frame of its size
// would, so the bands of a smaller frame are each read whole and turned over in the cache.
constexpr std::size_t kBandedFrameBytes = std::size_t(128) << 10;
constexpr std::size_t kBandBytes = std::size_t(64) << 10;
constexpr int kMostReadThreads = 4;

// Reads rows of rowBytes each from offset on into buffer in the opposite order, the file's first row
// into the buffer's last: one vectored read per batch of rows turns the frame over on its way in.
// Rows in the buffer are `stride` bytes apart (rowBytes or more).
bool ReadRowsStraightTurnedOver(int fd, std::uint8_t* buffer, std::size_t rowBytes, std::size_t stride,
                                std::size_t rows, std::uint64_t offset) {
    constexpr std::size_t kBatch = IOV_MAX;
    iovec pieces[kBatch];
    for (std::size_t done = 0; done < rows;) {
        const std::size_t count = std::min(kBatch, rows - done);
        for (std::size_t i = 0; i < count; ++i)
            pieces[i] = iovec{buffer + (rows - 1 - done - i) * stride, rowBytes};
        const ssize_t got = ::preadv(fd, pieces, int(count), off_t(offset + done * rowBytes));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        std::size_t whole = std::size_t(got) / rowBytes;
        // A row read in part is finished on its own.
        if (const std::size_t part = std::size_t(got) % rowBytes; part != 0) {
            auto* rest = static_cast<std::uint8_t*>(pieces[whole].iov_base) + part;
            if (!ReadFullyAt(fd, rest, rowBytes - part, offset + (done + whole) * rowBytes + part))
                return false;
            ++whole;
        }
        done += whole;
    }
    return true;
}

bool WriteAll(int fd, const void* buffer, std::uint64_t size) {
    const auto* p = static_cast<const std::uint8_t*>(buffer);
    while (size > 0) {
        const ssize_t put = ::write(fd, p, std::size_t(size));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        p += put;
        size -= std::uint64_t(put);
    }
    return true;
}

std::int64_t FileSize(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? std::int64_t(st.st_size) : -1;
}

// Closes a descriptor and removes an unfinished file when the deletion gives up half way.
struct TempFile {
    std::filesystem::path path;
    int fd = -1;
    bool keep = false;
    ~TempFile() {
        if (fd >= 0)
            ::close(fd);
        if (!keep && !path.empty()) {
            std::error_code ec;
            std::filesystem::remove(path, ec);
        }
    }
};

bool CopyRange(int from, int to, std::uint64_t offset, std::uint64_t size,
               std::vector<std::uint8_t>& buffer) {
    while (size > 0) {
        const std::uint64_t chunk = std::min<std::uint64_t>(size, buffer.size());
        if (!ReadFullyAt(from, buffer.data(), chunk, offset) || !WriteAll(to, buffer.data(), chunk))
            return false;
        offset += chunk;
        size -= chunk;
    }
    return true;
}

} // namespace

const char* SerFrameRoadName(SerFrameRoad road) {
    switch (road) {
    case SerFrameRoad::ReadTurnedOverInCache:
        return "one read, turned over in the cache";
    case SerFrameRoad::ReadRowsIntoPlace:
        return "vectored read, each row into place";
    case SerFrameRoad::ReadThroughStaging:
        return "reads through a staging buffer";
    }
    return "";
}

bool SerHeader::HasFileId() const {
    return std::memcmp(bytes.data(), kFileId, 14) == 0;
}

std::uint32_t SerHeader::U32(std::size_t at) const {
    return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 | std::uint32_t(bytes[at + 2]) << 16 |
           std::uint32_t(bytes[at + 3]) << 24;
}

void SerHeader::SetU32(std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        bytes[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}

DWORD SerHeader::Pattern() const {
    // Colour ids of the published format: the mosaic is named from the upper-left pixel, which is
    // the first sample of a frame.
    switch (ColorId()) {
    case 0:
        return kFourCC_YYYY;
    case 8:
        return kFourCC_RGGB;
    case 9:
        return kFourCC_GRBG;
    case 10:
        return kFourCC_GBRG;
    case 11:
        return kFourCC_BGGR;
    default:
        return 0;
    }
}

SerFile::~SerFile() {
    Close();
}

void SerFile::Close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    header_ = SerHeader{};
    frames_ = 0;
    timeStamps_ = 0;
    cut_ = false;
    index_ = 0;
    path_.clear();
}

int SerFile::Open(const std::filesystem::path& path) {
    Close();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return kCannotOpen;
    SerHeader h;
    auto fail = [fd](int code) {
        ::close(fd);
        return code;
    };
    if (!ReadFullyAt(fd, h.bytes.data(), SerHeader::kSize, 0) || !h.HasFileId())
        return fail(kNotSer);
    // A frame count of 0 is what a recording killed before its header was brought up to date leaves.
    if (h.Width() < kMinSide || h.Width() > kMaxSide || h.Height() < kMinSide || h.Height() > kMaxSide ||
        h.Depth() < 1 || h.Depth() > 16)
        return fail(kImpossibleHeader);
    if (!h.IsSupportedColour())
        return fail(kUnsupportedColour);
    const std::int64_t size = FileSize(fd);
    if (size < std::int64_t(SerHeader::kSize))
        return fail(kNotSer);
    const std::uint64_t wholeFrames = (std::uint64_t(size) - SerHeader::kSize) / h.FrameBytes();
    if (wholeFrames == 0)
        return fail(kNoWholeFrame);
    fd_ = fd;
    header_ = h;
    const SerFramesFound found = FindSerFrames(
        h, std::uint64_t(size), [fd](std::uint8_t* out, std::size_t bytes, std::uint64_t offset) {
            return ReadFullyAt(fd, out, bytes, offset);
        });
    frames_ = found.frames;
    timeStamps_ = found.timeStamps;
    cut_ = frames_ != h.FrameCount();
    path_ = path;
    index_ = 0;
    return kOpened;
}

bool SerFile::SwapsSampleBytes() const {
    // Capture programs write 16-bit samples low byte first and mostly leave this flag 0; a set flag
    // marks the other byte order.
    return header_.LittleEndian() != 0 && header_.BytesPerSample() == 2;
}

PackedDib SerFile::ReadFrame(std::int32_t move) {
    PackedDib picture;
    if (!ReadFrameInto(move, picture))
        return {};
    return picture;
}

bool SerFile::ReadGreyFrame(PackedDib& picture) {
    const int width = int(header_.Width()), height = int(header_.Height());
    const int bitCount =
        header_.BytesPerSample() == 1 ? 8 : int(std::clamp<std::uint32_t>(header_.Depth(), 9, 16));
    const bool reusable = picture && picture.width() == width && picture.height() == height &&
                          picture.bitCount() == bitCount && picture.header()->biCompression == BI_RGB;
    // Every row is read in whole, so a new picture is not cleared first.
    if (!reusable)
        picture = CreatePictureForOverwrite(width, height, bitCount);
    if (!picture)
        return false;
    return ReadRowsIntoPicture(picture, SwapsSampleBytes() ? SerRowTurn::SwapBytes : SerRowTurn::None);
}

namespace {

// The roads that keep nothing of the file's between calls, so that bands of one frame may take them
// at once; none where the rows need the staging buffer.
std::optional<SerFrameRoad> StatelessRoad(std::size_t rowBytes, std::size_t stride, std::size_t rows) {
    if (stride == rowBytes && rowBytes * rows <= kTurnOverInCacheBytes)
        return SerFrameRoad::ReadTurnedOverInCache;
    if (rowBytes >= kStraightRowBytes)
        return SerFrameRoad::ReadRowsIntoPlace;
    return std::nullopt;
}

bool ReadOnStatelessRoad(SerFrameRoad road, int fd, std::uint8_t* buffer, std::size_t rowBytes,
                         std::size_t stride, std::size_t rows, std::uint64_t offset, SerRowTurn turn) {
    if (road == SerFrameRoad::ReadTurnedOverInCache) {
        if (!ReadFullyAt(fd, buffer, rowBytes * rows, offset))
            return false;
        TurnOverSerRows(buffer, rowBytes, rows, turn);
        return true;
    }
    if (!ReadRowsStraightTurnedOver(fd, buffer, rowBytes, stride, rows, offset))
        return false;
    // Rows without padding between them are turned as one run.
    if (stride == rowBytes)
        TurnSerSamples(buffer, rowBytes * rows, turn);
    else
        for (std::size_t row = 0; row < rows && turn != SerRowTurn::None; ++row)
            TurnSerSamples(buffer + row * stride, rowBytes, turn);
    return true;
}

// The bands a frame is read in and their road: one band for a small frame (no road chosen here),
// else one a thread, each band of at least kBandBytes and on a stateless road.
struct ReadingBands {
    int count = 1;
    SerFrameRoad road = SerFrameRoad::ReadRowsIntoPlace;
};
ReadingBands BandsFor(std::size_t rowBytes, std::size_t stride, std::size_t rows) {
    if (rowBytes * rows < kBandedFrameBytes)
        return {};
    const int count =
        int(std::min<std::size_t>({std::size_t(SerReadThreads()), rowBytes * rows / kBandBytes, rows}));
    if (count <= 1)
        return {};
    const std::optional<SerFrameRoad> road = StatelessRoad(rowBytes, stride, rows / std::size_t(count));
    return road ? ReadingBands{count, *road} : ReadingBands{};
}

std::atomic<int>& ChosenReadThreads() {
    static std::atomic<int> chosen = [] {
        const char* text = std::getenv("SCOPE_SER_READ_THREADS");
        return text ? std::max(0, std::atoi(text)) : 0;
    }();
    return chosen;
}

SerFrameReading ReadingOn(SerFrameRoad road, SerRowTurn turn, int bands) {
    return {road, turn,
            road == SerFrameRoad::ReadTurnedOverInCache ? SerRowCopyLevel(turn) : SerTurnLevel(turn), bands};
}

} // namespace

int SerReadThreads() {
    const int chosen = ChosenReadThreads().load(std::memory_order_relaxed);
    return chosen > 0 ? chosen : std::min(usable_cores(), kMostReadThreads);
}

void SetSerReadThreads(int threads) {
    ChosenReadThreads().store(std::max(0, threads), std::memory_order_relaxed);
}

// Reads rows of rowBytes each from offset on into buffer in the opposite order, the file's first row
// into the buffer's last, rows `stride` bytes apart (rowBytes or more), the samples turned as `turn`
// says.
bool SerFile::ReadRowsTurnedOver(std::uint8_t* buffer, std::size_t rowBytes, std::size_t stride,
                                 std::size_t rows, std::uint64_t offset, SerRowTurn turn) {
    // Named copies, not a structured binding: the lambda below captures them.
    if (const ReadingBands banding = BandsFor(rowBytes, stride, rows); banding.count > 1) {
        const int bands = banding.count;
        const SerFrameRoad road = banding.road;
        // Band b holds the file's rows [first, last), which land, turned over, at the buffer's rows
        // [rows - last, rows - first).
        lastReading_ = ReadingOn(road, turn, bands);
        std::atomic<bool> read{true};
        cv::parallel_for_(
            cv::Range(0, bands),
            [&](const cv::Range& range) {
                for (int band = range.start; band < range.end; ++band) {
                    const std::size_t first = rows * std::size_t(band) / std::size_t(bands);
                    const std::size_t last = rows * std::size_t(band + 1) / std::size_t(bands);
                    if (!ReadOnStatelessRoad(road, fd_, buffer + (rows - last) * stride, rowBytes, stride,
                                             last - first, offset + first * rowBytes, turn))
                        read = false;
                }
            },
            bands);
        return read;
    }
    if (const std::optional<SerFrameRoad> road = StatelessRoad(rowBytes, stride, rows)) {
        lastReading_ = ReadingOn(*road, turn, 1);
        return ReadOnStatelessRoad(*road, fd_, buffer, rowBytes, stride, rows, offset, turn);
    }
    lastReading_ = {SerFrameRoad::ReadThroughStaging, turn, SerRowCopyLevel(turn)};
    const std::size_t rowsPerRead = std::min(rows, std::max<std::size_t>(1, kStagingBytes / rowBytes));
    if (stagingBytes_ < rowsPerRead * rowBytes) {
        // Not cleared first: every read fills what its rows take.
        staging_.reset(new (std::nothrow) std::uint8_t[rowsPerRead * rowBytes]);
        stagingBytes_ = staging_ ? rowsPerRead * rowBytes : 0;
        if (!staging_)
            return false;
    }
    std::uint8_t* const staging = staging_.get();
    for (std::size_t done = 0; done < rows;) {
        const std::size_t count = std::min(rowsPerRead, rows - done);
        if (!ReadFullyAt(fd_, staging, count * rowBytes, offset + done * rowBytes))
            return false;
        for (std::size_t i = 0; i < count; ++i)
            CopySerRow(buffer + (rows - 1 - done - i) * stride, staging + i * rowBytes, rowBytes, turn);
        done += count;
    }
    return true;
}

bool SerFile::ReadFrameRows(std::uint8_t* buffer, std::size_t stride, SerRowTurn turn) {
    const std::uint64_t frameBytes = header_.FrameBytes();
    const std::size_t height = header_.Height();
    return ReadRowsTurnedOver(buffer, std::size_t(frameBytes / height), stride, height,
                              SerHeader::kSize + std::uint64_t(index_) * frameBytes, turn);
}

bool SerFile::ReadRowsIntoPicture(PackedDib& picture, SerRowTurn turn) {
    // Straight into the picture's rows, bottom row first as it keeps them: no copy of the frame.
    return ReadFrameRows(picture.bits(), std::size_t(picture.stride()), turn);
}

bool SerFile::ReadFrameInto(std::int32_t move, PackedDib& picture) {
    if (fd_ < 0)
        return false;
    std::int64_t index = index_;
    if (move == 0)
        index = 0;
    else if (move == 1)
        index += 1;
    else if (move == kPrevious)
        index -= 1;
    else if (move < 0)
        index = std::int64_t(~move);
    index_ = std::clamp<std::int64_t>(index, 0, std::int64_t(frames_) - 1);
    if (header_.Pattern() == kFourCC_YYYY)
        return ReadGreyFrame(picture);
    const int width = int(header_.Width()), height = int(header_.Height()), depth = int(header_.Depth());
    // Colour samples are the picture's own pixels when its bit count keeps their depth: read straight
    // into its rows like a grey frame.
    const int bitCount = DemosaicBitCount(depth);
    // Red-green-blue pixels are turned round, and samples of the other byte order swapped, where they
    // land in the picture's rows.
    if (header_.IsColour() && (depth <= 8 || bitCount == 3 * depth || depth == 16)) {
        const bool reusable = picture && picture.width() == width && picture.height() == height &&
                              picture.bitCount() == bitCount && picture.header()->biCompression == BI_RGB;
        if (!reusable)
            picture = CreatePictureForOverwrite(width, height, bitCount);
        const SerRowTurn turn = SerRowTurnFor(header_.BytesPerSample() == 2, SwapsSampleBytes(),
                                              header_.ColorId() == SerHeader::kRgb);
        return picture && ReadRowsIntoPicture(picture, turn);
    }

    const std::uint64_t frameBytes = header_.FrameBytes();
    // One buffer for every frame of the file: fresh memory is slow to touch. Not zeroed first: the
    // read fills every byte or the frame is refused.
    if (frameBytes_ < frameBytes) {
        samples_.reset(new (std::nothrow) std::uint8_t[frameBytes]);
        frameBytes_ = samples_ ? frameBytes : 0;
    }
    std::uint8_t* const samples = samples_.get();
    // The picture keeps its bottom row first: the rows arrive in that order, ready for one conversion.
    const std::size_t rowBytes = std::size_t(frameBytes / std::uint64_t(height));
    if (!samples ||
        !ReadFrameRows(samples, rowBytes, SwapsSampleBytes() ? SerRowTurn::SwapBytes : SerRowTurn::None))
        return false;
    // Converted into the picture it already is when it has the frame's size: playback makes no
    // new picture.
    if (header_.IsColour())
        return ColourSamplesInto(picture, samples, width, height, depth,
                                 header_.ColorId() == SerHeader::kRgb ? SampleOrder::Rgb : SampleOrder::Bgr,
                                 SampleRows::BottomFirst);
    return DemosaicInto(picture, header_.Pattern(), width, height, samples, depth, SampleRows::BottomFirst);
}

bool SerFile::DeleteCurrentFrame() {
    if (fd_ < 0 || frames_ < 2)
        return false;
    const std::int64_t size = FileSize(fd_);
    if (size < 0)
        return false;
    const std::uint64_t frameBytes = header_.FrameBytes();
    const std::uint64_t count = frames_;
    const std::uint64_t index = std::uint64_t(std::clamp<std::int64_t>(index_, 0, std::int64_t(count) - 1));
    const std::uint64_t framesEnd = SerHeader::kSize + frameBytes * count;
    const std::uint64_t start = SerHeader::kSize + index * frameBytes;
    // A recording cut short ends in part of a frame, which goes; it has no trailer.
    const std::uint64_t trailer = CutShort() ? 0 : std::uint64_t(size) - framesEnd;

    std::vector<std::uint8_t> buffer;
    try {
        buffer.resize(std::size_t(std::min<std::uint64_t>(std::max<std::uint64_t>(frameBytes, 8), 1u << 22)));
    } catch (const std::bad_alloc&) {
        return false;
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        return false;

    TempFile temp;
    std::string pattern = path_.string() + ".XXXXXX";
    temp.fd = ::mkstemp(pattern.data());
    if (temp.fd < 0)
        return false;
    temp.path = pattern;
    ::fchmod(temp.fd, st.st_mode & 07777);

    SerHeader newHeader = header_;
    newHeader.SetFrameCount(std::uint32_t(count - 1));
    bool ok = WriteAll(temp.fd, newHeader.bytes.data(), SerHeader::kSize) &&
              CopyRange(fd_, temp.fd, SerHeader::kSize, start - SerHeader::kSize, buffer) &&
              CopyRange(fd_, temp.fd, start + frameBytes, framesEnd - start - frameBytes, buffer);
    // A time-stamp trailer holds one 8-byte entry per frame, or the first entries of a file cut inside
    // it: the deleted frame's entry goes too, and so does a part entry, which no frame owns.
    const std::uint64_t stamps = timeStamps_;
    if (ok && stamps > 0)
        ok = CopyRange(fd_, temp.fd, framesEnd, 8 * std::min(index, stamps), buffer) &&
             (index >= stamps ||
              CopyRange(fd_, temp.fd, framesEnd + 8 * (index + 1), 8 * (stamps - index - 1), buffer));
    else if (ok)
        ok = CopyRange(fd_, temp.fd, framesEnd, trailer, buffer);
    if (!ok || ::fsync(temp.fd) != 0 || ::close(temp.fd) != 0) {
        temp.fd = -1;
        return false;
    }
    temp.fd = -1;
    std::error_code ec;
    std::filesystem::rename(temp.path, path_, ec);
    if (ec)
        return false;
    temp.keep = true;

    // Keep reading from the new file under the same name.
    const int fresh = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fresh < 0) {
        Close();
        return true;
    }
    ::close(fd_);
    fd_ = fresh;
    header_ = newHeader;
    frames_ = newHeader.FrameCount();
    timeStamps_ = stamps - (index < stamps ? 1 : 0);
    cut_ = false;
    // Next Frame afterwards shows the frame that followed the deleted one.
    if (index + 1 < count)
        index_ = std::int64_t(index) - 1;
    return true;
}

PackedDib ReadSerFirstFrame(const std::filesystem::path& path) {
    SerFile file;
    if (file.Open(path) != SerFile::kOpened)
        return {};
    return file.ReadFrame(0);
}
