#include "sdk/capture/ser_writer.h"

#include "image/packed_dib.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace {

constexpr char kFileId[] = "LUCAM-RECORDER";
// Ticks from the start of year 1 to the Unix epoch.
constexpr std::uint64_t kTicksToUnixEpoch = 621355968000000000ull;
// A recording writes far more than the cache should hold. Left to the cache, its frames pile up as
// dirty pages until the system throttles the writer in bursts, and a recording at the disk's rate
// loses nearly half its frames (the pool fills while the writer waits); with the frames handed to the
// disk as they are written, the disk is busy from the first frame on and the writer waits for it a
// little at a time. Writing starts every kStreamBytes; the writer waits for the data more than
// kInFlightBytes behind the newest and lets the cache drop it.
constexpr std::uint64_t kStreamBytes = std::uint64_t(8) << 20;
constexpr std::uint64_t kInFlightBytes = std::uint64_t(64) << 20;
// The header's page stays in the cache: its frame count is written again and again.
constexpr std::uint64_t kHeaderPage = 4096;

void PutU32(std::uint8_t* at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        at[i] = std::uint8_t(v >> (8 * i));
}

void PutU64(std::uint8_t* at, std::uint64_t v) {
    for (int i = 0; i < 8; ++i)
        at[i] = std::uint8_t(v >> (8 * i));
}

std::uint32_t MosaicColourId(std::uint32_t fourcc) {
    if (fourcc == kFourCC_GRBG)
        return 9;
    if (fourcc == kFourCC_GBRG)
        return 10;
    if (fourcc == kFourCC_BGGR)
        return 11;
    return 8; // RGGB, also the camera's default mosaic
}

} // namespace

std::optional<SerLayout> SerLayoutOf(const CameraFrame& frame) {
    if (frame.width <= 0 || frame.height <= 0)
        return std::nullopt;
    SerLayout layout;
    layout.width = std::uint32_t(frame.width);
    layout.height = std::uint32_t(frame.height);
    const bool wide = BytesPerPixel(frame.format) % 2 == 0;
    layout.depth = std::uint32_t(std::clamp(frame.bitDepth, wide ? 9 : 1, wide ? 16 : 8));
    switch (frame.format) {
    case PixelFormat::MONO8:
    case PixelFormat::MONO16:
        layout.colourId = 0;
        break;
    case PixelFormat::RAW8:
    case PixelFormat::RAW16:
        layout.colourId = MosaicColourId(frame.bayer);
        break;
    case PixelFormat::RGB24:
    case PixelFormat::RGB48:
        // Camera frames keep colour as blue, green, red: the format's colour id for that order.
        layout.colourId = SerLayout::kBgr;
        break;
    }
    return layout;
}

void PackFrameSamples(const CameraFrame& frame, std::uint8_t* out) {
    const std::size_t rowBytes = std::size_t(frame.width) * std::size_t(BytesPerPixel(frame.format));
    for (int y = 0; y < frame.height; ++y)
        std::memcpy(out + rowBytes * std::size_t(y), frame.row(y), rowBytes);
}

std::uint64_t SerTicksNow() {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    const auto tenthsOfMicro = std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count() / 100;
    return kTicksToUnixEpoch + std::uint64_t(tenthsOfMicro);
}

SerWriter::~SerWriter() {
    if (fd_ >= 0)
        Finish();
}

bool SerWriter::Create(const std::filesystem::path& path) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    error_ = fd_ < 0 ? errno : 0;
    return fd_ >= 0;
}

bool SerWriter::WriteAt(const void* data, std::uint64_t size, std::uint64_t offset) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        const ssize_t put = ::pwrite(fd_, p, std::size_t(size), off_t(offset));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            if (error_ == 0)
                error_ = put < 0 ? errno : ENOSPC;
            return false;
        }
        p += put;
        size -= std::uint64_t(put);
        offset += std::uint64_t(put);
    }
    return true;
}

bool SerWriter::Begin(const SerLayout& layout, std::uint64_t startTicks) {
    if (fd_ < 0 || begun_)
        return false;
    layout_ = layout;
    std::array<std::uint8_t, kHeaderSize> header{};
    std::memcpy(header.data(), kFileId, 14);
    PutU32(&header[18], layout.colourId);
    // 0 here means samples low byte first, as capture programs write it.
    PutU32(&header[22], 0);
    PutU32(&header[26], layout.width);
    PutU32(&header[30], layout.height);
    PutU32(&header[34], layout.depth);
    PutU32(&header[38], 0);
    // Observer, instrument and telescope (40 bytes each) stay blank.
    PutU64(&header[162], startTicks);
    PutU64(&header[170], startTicks);
    begun_ = WriteAt(header.data(), header.size(), 0);
    streamed_ = settled_ = kHeaderPage;
    return begun_;
}

bool SerWriter::WriteFrameCount() {
    std::uint8_t count[4];
    PutU32(count, frames_);
    return WriteAt(count, 4, 38);
}

void SerWriter::CutToWholeFrames() {
    // Shortening frees space, so it works on a full disk; the header count shrinks in place.
    if (::ftruncate(fd_, off_t(FramesEnd())) != 0 && error_ == 0)
        error_ = errno;
    WriteFrameCount();
}

bool SerWriter::Append(const std::uint8_t* samples, std::uint64_t ticks) {
    if (fd_ < 0 || !begun_ || error_ != 0)
        return false;
    if (frames_ == UINT32_MAX) {
        error_ = EFBIG; // the header counts frames in 32 bits
        return false;
    }
    if (!WriteAt(samples, layout_.FrameBytes(), FramesEnd())) {
        CutToWholeFrames();
        return false;
    }
    ++frames_;
    ticks_.push_back(ticks);
    // A disk error found while streaming ends the recording from the next frame on; this frame is
    // in the file as far as the system can tell.
    StreamToDisk();
    // The header counts every frame once it is written, so a recording cut off by a crash or a power
    // cut shows all its frames to any reader: four bytes into a page that stays in the cache.
    if (!WriteFrameCount()) {
        CutToWholeFrames();
        return false;
    }
    return true;
}

bool SerWriter::StreamToDisk() {
    if (!streaming_)
        return true;
    const std::uint64_t end = FramesEnd();
    if (end < streamed_ + kStreamBytes)
        return true;
    // Asynchronous: the disk starts on these bytes while the next frames arrive.
    if (::sync_file_range(fd_, off_t(streamed_), off_t(end - streamed_), SYNC_FILE_RANGE_WRITE) != 0) {
        if (errno == EIO || errno == ENOSPC) {
            error_ = errno;
            return false;
        }
        streaming_ = false; // not supported here: the cache does it its way
        return true;
    }
    streamed_ = end;
    while (streamed_ - settled_ > kInFlightBytes) {
        const std::uint64_t size = std::min(kStreamBytes, streamed_ - settled_ - kInFlightBytes);
        if (::sync_file_range(fd_, off_t(settled_), off_t(size),
                              SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE |
                                  SYNC_FILE_RANGE_WAIT_AFTER) != 0) {
            if (errno == EIO || errno == ENOSPC) {
                error_ = errno;
                return false;
            }
            streaming_ = false;
            return true;
        }
        ::posix_fadvise(fd_, off_t(settled_), off_t(size), POSIX_FADV_DONTNEED);
        settled_ += size;
    }
    return true;
}

bool SerWriter::Finish() {
    if (fd_ < 0)
        return false;
    bool valid = begun_;
    if (begun_) {
        std::vector<std::uint8_t> trailer(ticks_.size() * 8);
        for (std::size_t i = 0; i < ticks_.size(); ++i)
            PutU64(&trailer[i * 8], ticks_[i]);
        // Without room for the trailer the frames alone make a valid file.
        if (!WriteAt(trailer.data(), trailer.size(), FramesEnd()) &&
            ::ftruncate(fd_, off_t(FramesEnd())) != 0)
            valid = false;
        if (!WriteFrameCount())
            valid = false;
    }
    if (::close(fd_) != 0 && error_ == 0)
        error_ = errno;
    fd_ = -1;
    return valid && frames_ > 0;
}
