#include "sdk/capture/avi_running_sizes.h"

#include "platform/read_at.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// A size the muxer has not stated yet.
constexpr std::uint32_t kUnknownSize = 0xFFFFFFFFu;
// Fields of the headers' data.
constexpr std::uint64_t kMainHeaderTotalFrames = 16;
constexpr std::uint64_t kStreamHeaderLength = 32;
constexpr off_t kLongestHeader = off_t(16) << 20;

} // namespace

AviRunningSizes::~AviRunningSizes() {
    Stop();
}

bool AviRunningSizes::ReadAt(std::uint8_t* out, std::size_t size, std::uint64_t offset) const {
    return ReadFullyAt(fd_, out, size, offset);
}

bool AviRunningSizes::WriteLe32At(std::uint32_t value, std::uint64_t offset) const {
    std::uint8_t bytes[4];
    AviPutLe32(bytes, value);
    ssize_t put;
    do
        put = ::pwrite(fd_, bytes, 4, off_t(offset));
    while (put < 0 && errno == EINTR);
    return put == 4;
}

bool AviRunningSizes::Start(const std::filesystem::path& path) {
    Stop();
    fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd_ < 0)
        return false;
    // The file holds the muxer's header alone so far, whose room for an index grows with the frames'
    // size (90 KB for uncompressed 1920 x 1080 colour): all of it is read.
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || st.st_size > kLongestHeader) {
        Stop();
        return false;
    }
    std::vector<std::uint8_t> head(std::size_t(st.st_size));
    if (!ReadAt(head.data(), head.size(), 0)) {
        Stop();
        return false;
    }
    header_ = FindAviHeaderChunks(head);
    if (header_.mainHeader == 0 || header_.videoHeader == 0 || header_.movieList == 0) {
        Stop();
        return false;
    }
    riff_ = 0;
    movie_ = header_.movieList;
    statedRiffSize_ = kUnknownSize;
    firstList_ = true;
    return true;
}

bool AviRunningSizes::FollowClosedList() {
    for (;;) {
        std::uint8_t size[4];
        if (!ReadAt(size, 4, riff_ + 4))
            return false;
        const std::uint32_t riffSize = AviLe32(size);
        if (riffSize == kUnknownSize || riffSize == statedRiffSize_)
            return true;
        // The muxer has closed this list and opened an extension list with its own list of frames.
        const std::uint64_t next = riff_ + 8 + riffSize + (riffSize & 1);
        std::uint8_t start[24];
        if (!ReadAt(start, sizeof start, next) || std::memcmp(start, "RIFF", 4) != 0 ||
            std::memcmp(start + 8, "AVIX", 4) != 0 || std::memcmp(start + 12, "LIST", 4) != 0 ||
            std::memcmp(start + 20, "movi", 4) != 0)
            return false;
        riff_ = next;
        movie_ = next + 12;
        statedRiffSize_ = kUnknownSize;
        firstList_ = false;
    }
}

bool AviRunningSizes::Update(std::uint64_t end, std::uint32_t frames) {
    if (fd_ < 0)
        return false;
    if (!FollowClosedList() || end < movie_ + 12 || end - riff_ - 8 > 0xFFFFFFFEu) {
        // Not the shape expected: the file stays as the muxer writes it.
        Stop();
        return false;
    }
    const std::uint32_t riffSize = std::uint32_t(end - riff_ - 8);
    bool ok = WriteLe32At(frames, header_.videoHeader + kStreamHeaderLength);
    // The main header counts the frames of the first list only.
    if (firstList_)
        ok = WriteLe32At(frames, header_.mainHeader + kMainHeaderTotalFrames) && ok;
    ok = WriteLe32At(std::uint32_t(end - movie_ - 8), movie_ + 4) && ok;
    ok = WriteLe32At(riffSize, riff_ + 4) && ok;
    statedRiffSize_ = riffSize;
    return ok;
}

void AviRunningSizes::Stop() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}
