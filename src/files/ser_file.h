#pragma once
// SER video files of planetary and solar imaging: a 178-byte header, equally sized raw frames (one
// sample per pixel, mono or a colour mosaic, or three: RGB or BGR) and an optional trailer of time
// stamps. Frames are read one at a time; a frame can be deleted from the file.

#include "files/ser_row_copy.h"
#include "image/packed_dib.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>

// The header exactly as read, written back after a deletion.
struct SerHeader {
    static constexpr std::size_t kSize = 178;
    std::array<std::uint8_t, kSize> bytes{};

    bool HasFileId() const;
    std::uint32_t ColorId() const { return U32(18); }
    std::uint32_t LittleEndian() const { return U32(22); }
    std::uint32_t Width() const { return U32(26); }
    std::uint32_t Height() const { return U32(30); }
    std::uint32_t Depth() const { return U32(34); }
    std::uint32_t FrameCount() const { return U32(38); }
    void SetFrameCount(std::uint32_t n) { SetU32(38, n); }
    std::uint32_t BytesPerSample() const { return Depth() <= 8 ? 1 : 2; }
    // Colour ids 100 (RGB) and 101 (BGR) keep three samples per pixel, the others one.
    bool IsColour() const { return ColorId() == kRgb || ColorId() == kBgr; }
    std::uint64_t FrameBytes() const {
        return std::uint64_t(Width()) * Height() * BytesPerSample() * (IsColour() ? 3 : 1);
    }
    // The demosaic pattern of a one-sample colour id, kFourCC_YYYY for mono, 0 for an unsupported id
    // and for the three-sample ids.
    DWORD Pattern() const;
    // The colour id is one this reader shows.
    bool IsSupportedColour() const { return IsColour() || Pattern() != 0; }

    static constexpr std::uint32_t kRgb = 100;
    static constexpr std::uint32_t kBgr = 101;

    std::uint32_t U32(std::size_t at) const;
    void SetU32(std::size_t at, std::uint32_t v);
};

// The road a frame's bytes took out of the file, for benchmarks and tests: one read of the whole frame
// into the picture in the file's row order, turned over there while it is in the cache; one vectored
// read putting every row in its place, the samples turned in a pass after it; or reads of many rows
// at a time into a staging buffer, each row copied into its place turned.
enum class SerFrameRoad { ReadTurnedOverInCache, ReadRowsIntoPlace, ReadThroughStaging };
const char* SerFrameRoadName(SerFrameRoad road);

// How the last frame was read: its road, the turn of its samples and the vector level of the pass
// that turned them (Baseline where there was nothing to turn and no copy).
struct SerFrameReading {
    SerFrameRoad road = SerFrameRoad::ReadRowsIntoPlace;
    SerRowTurn turn = SerRowTurn::None;
    VectorLevel level = VectorLevel::Baseline;
    int bands = 1; // bands of rows read at once, each on a thread of its own, each on `road`
};

// How many threads read one large frame, each a band of its rows: the usable cores, at most four;
// or SCOPE_SER_READ_THREADS (1 reads every frame on the calling thread), or what tests and benchmarks
// set (0 returns to the automatic count).
int SerReadThreads();
void SetSerReadThreads(int threads);

class SerFile {
public:
    // Results of Open.
    static constexpr int kOpened = 0;
    static constexpr int kCannotOpen = -1;
    static constexpr int kNotSer = -2;
    static constexpr int kUnsupportedColour = -3;
    static constexpr int kImpossibleHeader = -4; // a size, depth or frame count no recording has
    static constexpr int kNoWholeFrame = -5;     // the file ends before its first frame does
    // ReadFrame's move code for the previous frame.
    static constexpr std::int32_t kPrevious = INT32_MIN;

    SerFile() = default;
    ~SerFile();
    SerFile(const SerFile&) = delete;
    SerFile& operator=(const SerFile&) = delete;

    // Opens read-only and shared, so that a thumbnail reader and another program can look at the
    // file while a window shows it. One of the results above; on failure the record is closed. A
    // recording cut off (the header counts more frames than the file holds whole, or fewer, or none,
    // as a crash leaves it) opens with every whole frame it holds; CutShort() then says so. A file cut
    // inside its trailer of time stamps shows the frames its header counts (ser_frame_count.h).
    int Open(const std::filesystem::path& path);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }

    // move: 0 first frame, 1 next, kPrevious previous, another negative v frame ~v (so a 1-based
    // slider position p is passed as -p), any other positive value the current frame. The index is
    // clamped and kept whether or not the read succeeds. Empty when the frame cannot be read. A mono
    // frame is a grey picture: 8 bits with the grey colour table, or its significant bits (9..16) of
    // grey; colour and mosaic frames are 24-bit or deep colour.
    PackedDib ReadFrame(std::int32_t move);
    // The same into `picture`, whose memory is used again when it already has the frame's size and
    // kind (playback reads every frame into one picture). False when the frame cannot be read.
    bool ReadFrameInto(std::int32_t move, PackedDib& picture);

    // Removes the current frame (the last remaining frame is kept). The new file is built beside the old one
    // and renamed over it, so any failure leaves the original untouched. False when nothing changed.
    bool DeleteCurrentFrame();

    const SerHeader& Header() const { return header_; }
    // The frames the file holds whole (the header's count unless the recording was cut off).
    std::uint32_t FrameCount() const { return frames_; }
    // The header's count is not the frames the file holds: the recording was cut off.
    bool CutShort() const { return cut_; }
    std::int64_t Index() const { return index_; }
    SerFrameReading LastReading() const { return lastReading_; }

private:
    bool ReadGreyFrame(PackedDib& picture);
    // The current frame's rows into a picture of its size whose pixels are its samples.
    bool ReadRowsIntoPicture(PackedDib& picture, SerRowTurn turn);
    // The current frame's rows into buffer turned over, rows `stride` bytes apart.
    bool ReadFrameRows(std::uint8_t* buffer, std::size_t stride, SerRowTurn turn);
    bool ReadRowsTurnedOver(std::uint8_t* buffer, std::size_t rowBytes, std::size_t stride, std::size_t rows,
                            std::uint64_t offset, SerRowTurn turn);
    bool SwapsSampleBytes() const;

    int fd_ = -1;
    std::filesystem::path path_;
    SerHeader header_;
    std::uint32_t frames_ = 0;
    std::uint64_t timeStamps_ = 0; // whole 8-byte time stamps after the frames, one per frame from the first
    bool cut_ = false;
    std::int64_t index_ = 0;
    std::unique_ptr<std::uint8_t[]> samples_; // the last frame read, as the file holds it
    std::uint64_t frameBytes_ = 0;            // the buffer's size
    std::unique_ptr<std::uint8_t[]> staging_; // a few rows at a time on their way into place
    std::size_t stagingBytes_ = 0;
    SerFrameReading lastReading_;
};

// Frame 0 of a SER file, for thumbnails and previews; empty when the file cannot be read.
PackedDib ReadSerFirstFrame(const std::filesystem::path& path);
