#include "files/ser_frame_count.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace {

// Time stamps count 100-nanosecond ticks from the start of year 1; the last one of year 9999.
constexpr std::uint64_t kLastTick = 3155378975999999999ull;
constexpr std::uint64_t kTicksPerDay = 864'000'000'000ull;
// A recording's stamps lie near the date in its header: written when it starts (or, by some
// programs, when it ends, so a long recording's first stamps come earlier) and in either local time
// or universal time. Sample bytes make values near such a date only by rare chance, eight or more
// of them in a row (a frame holds at least 64 bytes) practically never.
constexpr std::uint64_t kStampsBeforeDate = 30 * kTicksPerDay;
constexpr std::uint64_t kStampsAfterDate = 400 * kTicksPerDay;
constexpr std::size_t kStampsPerRead = 8192;

std::uint64_t U64(const std::uint8_t* at) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = v << 8 | at[i];
    return v;
}

// The recording's date in the header: universal time, else local time; 0 when it has none.
std::uint64_t HeaderDate(const SerHeader& h) {
    const std::uint64_t universal = U64(&h.bytes[170]);
    return universal != 0 ? universal : U64(&h.bytes[162]);
}

// Whether `count` 8-byte values at `offset` can be the recording's time stamps: near the header's
// date, or, in a header without a date, in the calendar and never going back.
bool AreTimeStamps(const SerHeader& h, std::uint64_t offset, std::uint64_t count, const SerBytesAt& read) {
    if (count == 0)
        return false;
    const std::uint64_t date = HeaderDate(h);
    const std::uint64_t earliest = date > kStampsBeforeDate ? date - kStampsBeforeDate : 0;
    const std::uint64_t latest = date != 0 ? std::min(date + kStampsAfterDate, kLastTick) : kLastTick;
    std::vector<std::uint8_t> bytes(8 * std::size_t(std::min<std::uint64_t>(count, kStampsPerRead)));
    std::uint64_t previous = 0;
    for (std::uint64_t done = 0; done < count;) {
        const std::size_t n = std::size_t(std::min<std::uint64_t>(count - done, kStampsPerRead));
        if (!read(bytes.data(), 8 * n, offset + 8 * done))
            return false;
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint64_t stamp = U64(&bytes[8 * i]);
            if (stamp < earliest || stamp > latest || (date == 0 && stamp < previous))
                return false;
            previous = stamp;
        }
        done += n;
    }
    return true;
}

} // namespace

SerFramesFound FindSerFrames(const SerHeader& h, std::uint64_t fileSize, const SerBytesAt& read) {
    const std::uint64_t frameBytes = h.FrameBytes();
    const std::uint64_t afterHeader = fileSize - SerHeader::kSize;
    const std::uint64_t wholeFrames = afterHeader / frameBytes;
    const SerFramesFound everyWholeFrame{std::uint32_t(std::min<std::uint64_t>(wholeFrames, UINT32_MAX)), 0};
    const std::uint64_t counted = h.FrameCount();
    // A count of 0 is what a recording killed before its header was brought up to date leaves; a
    // count above the frames held, one cut inside its frames.
    if (counted == 0 || wholeFrames < counted)
        return everyWholeFrame;
    const std::uint64_t rest = afterHeader - counted * frameBytes;
    const std::uint64_t wholeStamps = rest / 8;
    if (rest == 8 * counted)
        return {std::uint32_t(counted), counted};
    // Fewer stamps than frames: a file cut inside its trailer.
    if (rest < 8 * counted && AreTimeStamps(h, SerHeader::kSize + counted * frameBytes, wholeStamps, read))
        return {std::uint32_t(counted), wholeStamps};
    // Part of one more frame, or a few bytes another program left.
    if (rest < frameBytes)
        return {std::uint32_t(counted), 0};
    // Frames written after the count was last brought up to date.
    return everyWholeFrame;
}
