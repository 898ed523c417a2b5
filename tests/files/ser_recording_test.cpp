// Recordings of the SER recorder read back by the program's SER reader, by a short outside parser
// written from the published layout, and by ffmpeg's SER demuxer; a recording that runs out of room
// ends as a valid, shorter file.

#include "files/ser_file.h"
#include "sdk/capture/ser_recorder.h"

#include "files/outside_python.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 37; // rows of 8-bit frames are padded in the camera's buffer
constexpr int kHeight = 21;
constexpr int kFrames = 4;

struct Kind {
    const char* name;
    PixelFormat format;
    int bits;
    std::uint32_t colourId;
    const char* ffmpegPixelFormat;
};

const Kind kKinds[] = {
    {"mono", PixelFormat::MONO8, 8, 0, "gray"},
    // ffmpeg takes the byte-order flag the other way round from capture programs and from our reader:
    // a 0 (samples low byte first, as written) makes it name the samples big-endian. It still hands
    // out the bytes as they are in the file.
    {"raw16", PixelFormat::RAW16, 12, 8, "bayer_rggb16be"},
    {"rgb", PixelFormat::RGB24, 8, 101, "bgr24"},
};

// Sample c of pixel (x, y) of frame n, within the frame's depth.
int SampleValue(int x, int y, int c, int n, int bits) {
    return (x * 97 + y * 131 + c * 50 + n * 7) & ((1 << bits) - 1);
}

CameraFrame MakeFrame(const Kind& kind, int n) {
    CameraFrame f;
    f.Reshape(kWidth, kHeight, kind.format, kind.bits);
    f.bayer = kind.format == PixelFormat::RAW16 ? kFourCC_RGGB : 0;
    const int channels = kind.format == PixelFormat::RGB24 ? 3 : 1;
    const bool wide = kind.bits > 8;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < channels; ++c) {
                const int v = SampleValue(x, y, c, n, kind.bits);
                if (wide)
                    reinterpret_cast<std::uint16_t*>(f.row(y))[x * channels + c] = std::uint16_t(v);
                else
                    f.row(y)[x * channels + c] = std::uint8_t(v);
            }
    return f;
}

std::vector<std::uint8_t> Packed(const CameraFrame& f) {
    std::vector<std::uint8_t> out(std::size_t(SerLayoutOf(f)->FrameBytes()));
    PackFrameSamples(f, out.data());
    return out;
}

RecordingStatus Record(const fs::path& path, const Kind& kind, int frames) {
    SerRecorder recorder;
    if (!recorder.Start(path))
        return recorder.Status();
    for (int n = 0; n < frames; ++n)
        recorder.Offer(MakeFrame(kind, n));
    return recorder.Stop();
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Reads a SER file by the published layout alone: prints frame count, width, height, colour id,
// depth and whether a time-stamp trailer follows (its stamps rising and within this century), and
// writes each frame's bytes to frame<n>.raw. Exits nonzero when the file is not valid.
constexpr char kSerParser[] = R"(
import struct, sys
data = open(sys.argv[1], 'rb').read()
if len(data) < 178 or data[:14] != b'LUCAM-RECORDER':
    sys.exit(2)
colour, endian, width, height, depth, count = struct.unpack_from('<6I', data, 18)
planes = 3 if colour in (100, 101) else 1
frame = width * height * planes * (1 if depth <= 8 else 2)
frames_end = 178 + count * frame
if len(data) == frames_end:
    trailer = 0
elif len(data) == frames_end + 8 * count:
    stamps = struct.unpack_from('<%dQ' % count, data, frames_end)
    year2000, year2100 = 630822816000000000, 662380416000000000
    if any(s < year2000 or s > year2100 for s in stamps) or list(stamps) != sorted(stamps):
        sys.exit(3)
    trailer = 1
else:
    sys.exit(4)
for n in range(count):
    open('frame%d.raw' % n, 'wb').write(data[178 + n * frame:178 + (n + 1) * frame])
open('layout.txt', 'w').write('%d %d %d %d %d %d' % (count, width, height, colour, depth, trailer))
)";

class SerRecordingTest : public ::testing::Test {
protected:
    fs::path Folder() const { return fs::path(dir.path().toStdString()); }
    QTemporaryDir dir;
};

TEST_F(SerRecordingTest, OurReaderOpensEveryKindOfRecording) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        const fs::path path = Folder() / (std::string(kind.name) + ".ser");
        const RecordingStatus status = Record(path, kind, kFrames);
        EXPECT_EQ(status.written, std::uint64_t(kFrames));
        EXPECT_EQ(status.dropped, 0u);
        EXPECT_EQ(status.error, 0);

        SerFile f;
        ASSERT_EQ(f.Open(path), SerFile::kOpened);
        EXPECT_EQ(f.FrameCount(), std::uint32_t(kFrames));
        EXPECT_FALSE(f.CutShort());
        EXPECT_EQ(f.Header().ColorId(), kind.colourId);
        EXPECT_EQ(f.Header().Depth(), std::uint32_t(kind.bits));
        EXPECT_EQ(fs::file_size(path), 178u + kFrames * (Packed(MakeFrame(kind, 0)).size() + 8));
        for (int n = 0; n < kFrames; ++n) {
            const PackedDib d = f.ReadFrame(-(n + 1));
            ASSERT_TRUE(d);
            ASSERT_EQ(d.width(), kWidth);
            ASSERT_EQ(d.height(), kHeight);
            if (kind.format == PixelFormat::RAW16)
                continue; // shown demosaiced; its samples are checked by the outside readers
            // Grey stays one sample a pixel; colour keeps blue, green, red.
            const int channels = kind.format == PixelFormat::RGB24 ? 3 : 1;
            ASSERT_EQ(d.bitCount(), 8 * channels);
            int wrong = 0;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    for (int c = 0; c < channels; ++c)
                        wrong += d.topRow(y)[channels * x + c] != SampleValue(x, y, c, n, 8);
            EXPECT_EQ(wrong, 0) << "frame " << n;
        }
    }
}

TEST_F(SerRecordingTest, AnOutsideParserReadsTheSamplesWritten) {
    const std::string python = outside::PythonWith("struct");
    if (python.empty())
        GTEST_SKIP() << "python3 is not installed";
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        const fs::path path = Folder() / (std::string(kind.name) + ".ser");
        ASSERT_EQ(Record(path, kind, kFrames).written, std::uint64_t(kFrames));
        ASSERT_TRUE(outside::RunPython(python, Folder(), kSerParser, "'" + path.string() + "'"));
        std::ostringstream expected;
        expected << kFrames << ' ' << kWidth << ' ' << kHeight << ' ' << kind.colourId << ' ' << kind.bits
                 << " 1";
        EXPECT_EQ(ReadText(Folder() / "layout.txt"), expected.str());
        for (int n = 0; n < kFrames; ++n)
            EXPECT_EQ(testsupport::ReadFileBytes(Folder() / ("frame" + std::to_string(n) + ".raw")),
                      Packed(MakeFrame(kind, n)))
                << "frame " << n;
    }
}

TEST_F(SerRecordingTest, FfmpegDecodesTheSamplesWritten) {
    if (!testsupport::HaveTool("ffprobe") || !testsupport::HaveTool("ffmpeg"))
        GTEST_SKIP() << "ffmpeg is not installed";
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        const fs::path path = Folder() / (std::string(kind.name) + ".ser");
        ASSERT_EQ(Record(path, kind, kFrames).written, std::uint64_t(kFrames));
        const fs::path probe = Folder() / "probe.txt";
        const std::string probeCommand = "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                                         "stream=width,height,pix_fmt,nb_read_frames -of csv=p=0 '" +
                                         path.string() + "' > '" + probe.string() + "'";
        ASSERT_EQ(std::system(probeCommand.c_str()), 0);
        std::ostringstream expected;
        expected << kWidth << ',' << kHeight << ',' << kind.ffmpegPixelFormat << ',' << kFrames << '\n';
        EXPECT_EQ(ReadText(probe), expected.str());

        // Frame 2 decoded into the same sample layout must be the bytes the camera gave.
        const fs::path raw = Folder() / "decoded.raw";
        const std::string decodeCommand = "ffmpeg -v error -y -i '" + path.string() +
                                          "' -vf select='eq(n\\,2)' -frames:v 1 -f rawvideo -pix_fmt " +
                                          kind.ffmpegPixelFormat + " '" + raw.string() + "'";
        ASSERT_EQ(std::system(decodeCommand.c_str()), 0);
        EXPECT_EQ(testsupport::ReadFileBytes(raw), Packed(MakeFrame(kind, 2)));
    }
}

// Records in a child process whose files may not grow beyond `limit` bytes; the child's exit code is
// the frames written, plus 100 when the recording ended with the file-size error.
int RecordWithFileSizeLimit(const fs::path& path, const Kind& kind, int frames, rlim_t limit) {
    const pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN); // the write fails with EFBIG instead of ending the process
        const rlimit cap{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &cap);
        const RecordingStatus status = Record(path, kind, frames);
        ::_exit(int(status.written) + (status.error == EFBIG ? 100 : 0));
    }
    int code = -1;
    if (child < 0 || ::waitpid(child, &code, 0) != child || !WIFEXITED(code))
        return -1;
    return WEXITSTATUS(code);
}

TEST_F(SerRecordingTest, AFullDiskEndsTheRecordingWithAValidShorterFile) {
    const std::string python = outside::PythonWith("struct");
    struct Case {
        const char* why;
        bool trailer;
    };
    for (const Case c : {Case{"room for the trailer", true}, Case{"no room for the trailer", false}}) {
        SCOPED_TRACE(c.why);
        const Kind& kind = kKinds[2];
        const std::uint64_t frameBytes = Packed(MakeFrame(kind, 0)).size();
        // Past two whole frames, half a frame of room holds the trailer; four bytes do not.
        const std::uint64_t room = c.trailer ? frameBytes / 2 : 4;
        const fs::path path = Folder() / "full.ser";
        ASSERT_EQ(RecordWithFileSizeLimit(path, kind, 6, rlim_t(178 + 2 * frameBytes + room)), 102);

        EXPECT_EQ(fs::file_size(path), 178 + 2 * frameBytes + (c.trailer ? 16 : 0));
        SerFile f;
        ASSERT_EQ(f.Open(path), SerFile::kOpened);
        EXPECT_EQ(f.FrameCount(), 2u);
        EXPECT_FALSE(f.CutShort());
        EXPECT_TRUE(f.ReadFrame(-2));
        if (python.empty())
            continue;
        ASSERT_TRUE(outside::RunPython(python, Folder(), kSerParser, "'" + path.string() + "'"));
        EXPECT_EQ(ReadText(Folder() / "layout.txt"), "2 37 21 101 8 " + std::string(c.trailer ? "1" : "0"));
        EXPECT_EQ(testsupport::ReadFileBytes(Folder() / "frame1.raw"), Packed(MakeFrame(kind, 1)));
    }
}

// Records `frames` frames in a child process that is then killed as a crash would end it: the
// recording is never finished. True when the child was killed as planned.
bool RecordAndCrash(const fs::path& path, const Kind& kind, int frames) {
    const pid_t child = ::fork();
    if (child == 0) {
        SerRecorder recorder;
        if (!recorder.Start(path))
            ::_exit(1);
        for (int n = 0; n < frames; ++n) {
            recorder.Offer(MakeFrame(kind, n));
            // One frame at a time into the file, so none is dropped from a full pool.
            while (recorder.Status().written < std::uint64_t(n + 1)) {
                if (!recorder.Status().recording)
                    ::_exit(3);
                std::this_thread::yield();
            }
        }
        ::kill(::getpid(), SIGKILL);
        ::_exit(2);
    }
    int code = -1;
    return child > 0 && ::waitpid(child, &code, 0) == child && WIFSIGNALED(code) && WTERMSIG(code) == SIGKILL;
}

// A recording killed in its first frames or much later keeps every frame written, for our reader,
// for an outside parser that trusts the header's count and for ffmpeg.
TEST_F(SerRecordingTest, ARecordingKilledByACrashKeepsEveryFrameWritten) {
    const std::string python = outside::PythonWith("struct");
    const Kind& kind = kKinds[2];
    for (const int frames : {5, 102}) {
        SCOPED_TRACE(frames);
        const fs::path path = Folder() / ("crash" + std::to_string(frames) + ".ser");
        ASSERT_TRUE(RecordAndCrash(path, kind, frames));
        SerFile f;
        ASSERT_EQ(f.Open(path), SerFile::kOpened);
        EXPECT_EQ(f.FrameCount(), std::uint32_t(frames));
        EXPECT_EQ(f.Header().FrameCount(), std::uint32_t(frames));
        EXPECT_FALSE(f.CutShort());
        if (!python.empty()) {
            ASSERT_TRUE(outside::RunPython(python, Folder(), kSerParser, "'" + path.string() + "'"));
            EXPECT_EQ(ReadText(Folder() / "layout.txt"), std::to_string(frames) + " 37 21 101 8 0");
            EXPECT_EQ(testsupport::ReadFileBytes(Folder() / ("frame" + std::to_string(frames - 1) + ".raw")),
                      Packed(MakeFrame(kind, frames - 1)));
        }
        if (testsupport::HaveTool("ffprobe")) {
            const fs::path probe = Folder() / "probe.txt";
            const std::string command = "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                                        "stream=nb_read_frames -of csv=p=0 '" +
                                        path.string() + "' > '" + probe.string() + "'";
            ASSERT_EQ(std::system(command.c_str()), 0);
            EXPECT_EQ(ReadText(probe), std::to_string(frames) + "\n");
        }
    }
}

TEST_F(SerRecordingTest, NoRoomForTheHeaderEndsTheRecordingWithoutAFile) {
    const fs::path path = Folder() / "none.ser";
    EXPECT_EQ(RecordWithFileSizeLimit(path, kKinds[0], 3, 100), 100);
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(SerRecordingTest, AFileThatCannotBeCreatedReportsWhy) {
    SerRecorder recorder;
    EXPECT_FALSE(recorder.Start(Folder() / "missing" / "a.ser"));
    EXPECT_EQ(recorder.Status().error, ENOENT);
    EXPECT_FALSE(recorder.Status().recording);
}

TEST_F(SerRecordingTest, StoppingBeforeAnyFrameLeavesNoFile) {
    SerRecorder recorder;
    const fs::path path = Folder() / "empty.ser";
    ASSERT_TRUE(recorder.Start(path));
    EXPECT_TRUE(recorder.Status().recording);
    const RecordingStatus status = recorder.Stop();
    EXPECT_EQ(status.written, 0u);
    EXPECT_EQ(status.error, 0);
    EXPECT_FALSE(fs::exists(path));
}

// One recorder stopped and started again: each file has its own frames, and its time stamps stay
// true (rising, of this century), the second file's after the first's.
TEST_F(SerRecordingTest, TimeStampsSurviveStoppingAndStartingAgain) {
    SerRecorder recorder;
    const Kind& kind = kKinds[0];
    std::vector<std::uint64_t> lastAndFirst;
    for (const char* name : {"first.ser", "second.ser"}) {
        SCOPED_TRACE(name);
        const fs::path path = Folder() / name;
        ASSERT_TRUE(recorder.Start(path));
        for (int n = 0; n < kFrames; ++n)
            recorder.Offer(MakeFrame(kind, n));
        const RecordingStatus status = recorder.Stop();
        EXPECT_EQ(status.written, std::uint64_t(kFrames));
        SerFile f;
        ASSERT_EQ(f.Open(path), SerFile::kOpened);
        EXPECT_EQ(f.FrameCount(), std::uint32_t(kFrames));
        const std::vector<std::uint8_t> bytes = testsupport::ReadFileBytes(path);
        const std::size_t trailer = bytes.size() - 8 * kFrames;
        std::uint64_t previous = 0;
        for (int n = 0; n < kFrames; ++n) {
            std::uint64_t stamp = 0;
            for (int b = 7; b >= 0; --b)
                stamp = (stamp << 8) | bytes[trailer + 8 * std::size_t(n) + std::size_t(b)];
            EXPECT_GE(stamp, previous);
            EXPECT_GT(stamp, 630822816000000000ull) << "after 2000";
            EXPECT_LT(stamp, 662380416000000000ull) << "before 2100";
            previous = stamp;
            if (n == 0 || n == kFrames - 1)
                lastAndFirst.push_back(stamp);
        }
    }
    ASSERT_EQ(lastAndFirst.size(), 4u);
    EXPECT_GE(lastAndFirst[2], lastAndFirst[1]) << "the second recording starts after the first ended";
}

} // namespace

namespace {

// A recording larger than what the writer keeps in flight: frames handed to the disk and dropped
// from the cache on the way must all be in the file, whole and in order, as an outside parser reads
// it.
TEST_F(SerRecordingTest, ARecordingLargerThanTheWritersWindowKeepsEveryFrame) {
    constexpr int kLarge = 100; // 100 frames of 1 MiB: past the writer's window of 64 MiB
    SerWriter writer;
    const fs::path path = Folder() / "large.ser";
    ASSERT_TRUE(writer.Create(path));
    const SerLayout layout{0, 1024, 1024, 8};
    ASSERT_TRUE(writer.Begin(layout, SerTicksNow()));
    std::vector<std::uint8_t> frame(std::size_t(layout.FrameBytes()));
    for (int n = 0; n < kLarge; ++n) {
        for (std::size_t i = 0; i < frame.size(); i += 4096)
            frame[i] = std::uint8_t(n + i / 4096);
        ASSERT_TRUE(writer.Append(frame.data(), SerTicksNow())) << "frame " << n;
    }
    ASSERT_TRUE(writer.Finish());
    EXPECT_EQ(fs::file_size(path), 178 + kLarge * (layout.FrameBytes() + 8));
    SerFile f;
    ASSERT_EQ(f.Open(path), SerFile::kOpened);
    ASSERT_EQ(f.FrameCount(), std::uint32_t(kLarge));
    for (const int n : {0, 37, 64, 99}) {
        const PackedDib picture = f.ReadFrame(-(n + 1));
        ASSERT_TRUE(picture);
        // Sample i of the file's frame (top row first) is the picture's top row i / 1024.
        for (std::size_t i = 0; i < frame.size(); i += 4096)
            ASSERT_EQ(picture.topRow(int(i / 1024))[i % 1024], std::uint8_t(n + i / 4096))
                << "frame " << n << " sample " << i;
    }
}

} // namespace
