// Recordings into AVI (uncompressed and Motion JPEG) and MP4 (H.264) read back by ffprobe (codec,
// frame count, duration) and one frame decoded by ffmpeg compared with the picture it was made from
// by ImageMagick's PSNR; every container's duration against the time its frames were recorded over
// (SER's through a short outside parser of its time stamps); MP4 on the disk while it is recorded;
// recordings of the simulated camera in every container and sample kind read by ffprobe, and the SER
// ones by the program's own reader too; recordings killed while they run, read by ffprobe and by our
// own readers.

#include "files/outside_python.h"
#include "files/ser_file.h"
#include "platform/messages.h"
#include "sdk/camera/sim_camera.h"
#include "sdk/capture/packed_frame_picture.h"
#include "sdk/capture/ser_recorder.h"
#include "sdk/capture/vcore.h"
#include "sdk/capture/video_file_reader.h"
#include "support/camera_bench.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/wait.h>
#include <unistd.h>

#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testsupport::WaitFor;

constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr int kFrames = 12;
constexpr double kRate = 10;
constexpr std::uint64_t kTicksPerSecond = 10'000'000;

// The standard output of a shell command, empty when it fails.
std::string Output(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        if (::pclose(pipe) != 0)
            out.clear();
    }
    return out;
}

bool HaveOutsideTools() {
    return testsupport::HaveTool("ffprobe") && testsupport::HaveTool("ffmpeg") &&
           testsupport::HaveTool("compare");
}

// A smooth picture that moves from frame to frame, as video is: encoders keep it well.
CameraFrame MakeFrame(PixelFormat format, int n) {
    CameraFrame f;
    const bool wide = format == PixelFormat::RAW16;
    f.Reshape(kWidth, kHeight, format, wide ? 12 : 8);
    f.bayer = wide ? kFourCC_RGGB : 0;
    const int channels = format == PixelFormat::RGB24 ? 3 : 1;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < channels; ++c) {
                const double v = 0.5 + 0.35 * std::sin((x + 2 * n) * 0.15 + c) * std::cos((y - n) * 0.12 + c);
                if (wide)
                    reinterpret_cast<std::uint16_t*>(f.row(y))[x] = std::uint16_t(v * 4095);
                else
                    f.row(y)[x * channels + c] = std::uint8_t(v * 255);
            }
    return f;
}

RecordingStatus Record(const fs::path& path, PixelFormat format, VideoCodec aviCodec) {
    RecordingRequest request;
    request.encoding.aviCodec = aviCodec;
    request.encoding.frameRate = kRate;
    SerRecorder recorder;
    if (!recorder.Start(path, request))
        return recorder.Status();
    const std::uint64_t start = SerTicksNow();
    for (int n = 0; n < kFrames; ++n)
        recorder.Offer(MakeFrame(format, n), start + std::uint64_t(n * kTicksPerSecond / kRate));
    return recorder.Stop();
}

// A video file's frame count (every frame decoded) and duration as ffprobe reads them.
struct Probed {
    int frames = -1;
    double seconds = -1;
};
Probed Probe(const fs::path& path) {
    Probed p;
    const std::string frames = Output("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                                      "stream=nb_read_frames -of csv=p=0 '" +
                                      path.string() + "'");
    const std::string seconds =
        Output("ffprobe -v error -show_entries format=duration -of csv=p=0 '" + path.string() + "'");
    if (!frames.empty())
        p.frames = std::stoi(frames);
    if (!seconds.empty() && seconds != "N/A\n")
        p.seconds = std::stod(seconds);
    return p;
}

// Reads a SER file's frame count from its header and its first and last time stamps from its trailer,
// as the published layout describes them.
constexpr char kSerTimeStamps[] = R"(
import struct, sys
data = open(sys.argv[1], 'rb').read()
colour, endian, width, height, depth, count = struct.unpack_from('<6I', data, 18)
frame = width * height * (3 if colour in (100, 101) else 1) * (1 if depth <= 8 else 2)
end = 178 + count * frame
stamps = struct.unpack_from('<%dQ' % count, data, end) if len(data) == end + 8 * count else (0,)
open('stamps.txt', 'w').write('%d %d %d' % (count, stamps[0], stamps[-1]))
)";

// ImageMagick's PSNR of two pictures in decibels ("inf" for equal ones as a large number).
double Psnr(const fs::path& a, const fs::path& b) {
    const std::string text =
        Output("compare -metric PSNR '" + a.string() + "' '" + b.string() + "' null: 2>&1; true");
    if (text.rfind("inf", 0) == 0)
        return 1e9;
    return text.empty() ? -1 : std::stod(text);
}

struct EncodedCase {
    const char* name;
    const char* extension;
    VideoCodec aviCodec;
    PixelFormat format;
    const char* codecName;
    double minPsnr;
};

const EncodedCase kEncodedCases[] = {
    {"uncompressed colour", "avi", VideoCodec::Raw, PixelFormat::RGB24, "rawvideo", 1e9},
    {"uncompressed grey", "avi", VideoCodec::Raw, PixelFormat::MONO8, "rawvideo", 1e9},
    {"motion jpeg colour", "avi", VideoCodec::Mjpeg, PixelFormat::RGB24, "mjpeg", 30},
    {"motion jpeg raw mosaic", "avi", VideoCodec::Mjpeg, PixelFormat::RAW16, "mjpeg", 30},
    {"h264 colour", "mp4", VideoCodec::Mjpeg, PixelFormat::RGB24, "h264", 30},
    {"h264 grey", "mp4", VideoCodec::Mjpeg, PixelFormat::MONO8, "h264", 30},
};

class VideoRecordingTest : public ::testing::Test {
protected:
    fs::path Folder() const { return fs::path(dir.path().toStdString()); }
    QTemporaryDir dir;
};

TEST_F(VideoRecordingTest, OutsideToolsReadWhatEachEncoderWrote) {
    if (!HaveOutsideTools())
        GTEST_SKIP() << "ffmpeg or ImageMagick is not installed";
    for (const EncodedCase& c : kEncodedCases) {
        SCOPED_TRACE(c.name);
        const fs::path path = Folder() / (std::string("rec.") + c.extension);
        const RecordingStatus status = Record(path, c.format, c.aviCodec);
        ASSERT_EQ(status.error, 0);
        EXPECT_EQ(status.written, std::uint64_t(kFrames));
        EXPECT_EQ(status.dropped, 0u);

        const std::string probe = Output("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                                         "stream=codec_name,width,height,nb_read_frames -of csv=p=0 '" +
                                         path.string() + "'");
        EXPECT_EQ(probe, std::string(c.codecName) + ",64,48," + std::to_string(kFrames) + "\n");
        const std::string duration =
            Output("ffprobe -v error -show_entries format=duration -of csv=p=0 '" + path.string() + "'");
        ASSERT_FALSE(duration.empty());
        EXPECT_NEAR(std::stod(duration), kFrames / kRate, 0.11);

        const CameraFrame original = MakeFrame(c.format, 5);
        const SerLayout layout = *SerLayoutOf(original);
        std::vector<std::uint8_t> packed(std::size_t(layout.FrameBytes()));
        PackFrameSamples(original, packed.data());
        const fs::path expected = Folder() / "expected.png";
        ASSERT_TRUE(cv::imwrite(expected.string(), PackedFramePicture(layout, packed.data())));
        const fs::path decoded = Folder() / "decoded.png";
        ASSERT_FALSE(Output("ffmpeg -v error -y -i '" + path.string() +
                            "' -vf select='eq(n\\,5)' -frames:v 1 -pix_fmt rgb24 '" + decoded.string() +
                            "' && echo ok")
                         .empty());
        EXPECT_GE(Psnr(expected, decoded), c.minPsnr);
    }
}

// A camera that promised 30 frames/s delivers about 11.8, unevenly: each file lasts as long as its
// frames took to arrive, within 2 %, and holds every frame.
TEST_F(VideoRecordingTest, EveryContainerLastsAsLongAsItsFramesTookToArrive) {
    const std::string python = outside::PythonWith("struct");
    if (!HaveOutsideTools() || python.empty())
        GTEST_SKIP() << "ffmpeg or python3 is not installed";
    constexpr int kCount = 40;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> jitter(0.7, 1.3);
    std::vector<std::uint64_t> ticks{SerTicksNow()};
    while (ticks.size() < kCount)
        ticks.push_back(ticks.back() + std::uint64_t(jitter(random) * kTicksPerSecond / 11.8));
    // The time recorded: from the first frame to the end of the last, which lasts as long as the mean.
    const double recorded = double(ticks.back() - ticks.front()) / kTicksPerSecond * kCount / (kCount - 1);
    struct Container {
        const char* name;
        const char* extension;
        VideoCodec aviCodec;
    };
    for (const Container c :
         {Container{"ser", "ser", VideoCodec::Raw}, Container{"raw avi", "avi", VideoCodec::Raw},
          Container{"motion jpeg avi", "avi", VideoCodec::Mjpeg},
          Container{"mp4", "mp4", VideoCodec::Mjpeg}}) {
        SCOPED_TRACE(c.name);
        const fs::path path = Folder() / (std::string("timed.") + c.extension);
        RecordingRequest request;
        request.encoding.aviCodec = c.aviCodec;
        request.encoding.frameRate = 30;
        SerRecorder recorder(RecorderOptions{.poolFrames = kCount});
        ASSERT_TRUE(recorder.Start(path, request));
        for (int n = 0; n < kCount; ++n)
            recorder.Offer(MakeFrame(PixelFormat::RGB24, n), ticks[std::size_t(n)]);
        const RecordingStatus status = recorder.Stop();
        ASSERT_EQ(status.error, 0);
        EXPECT_EQ(status.written, std::uint64_t(kCount));
        EXPECT_NEAR(status.rate, (kCount - 1) / (recorded * (kCount - 1) / kCount), 0.01);
        if (std::string(c.extension) == "ser") {
            ASSERT_TRUE(outside::RunPython(python, Folder(), kSerTimeStamps, "'" + path.string() + "'"));
            std::ifstream in(Folder() / "stamps.txt");
            std::uint64_t count = 0, first = 0, last = 0;
            in >> count >> first >> last;
            EXPECT_EQ(count, std::uint64_t(kCount));
            EXPECT_NEAR(double(last - first) / kTicksPerSecond * kCount / (kCount - 1), recorded,
                        0.02 * recorded);
            continue;
        }
        const Probed probed = Probe(path);
        EXPECT_EQ(probed.frames, kCount);
        EXPECT_NEAR(probed.seconds, recorded, 0.02 * recorded);
    }
}

// MP4 reaches the disk a fragment at a time while recording: with 4 s of frames handed over, what is
// on the disk before Stop plays at least the first 3 s.
TEST_F(VideoRecordingTest, Mp4IsOnTheDiskInFragmentsBeforeItEnds) {
    if (!HaveOutsideTools())
        GTEST_SKIP() << "ffmpeg is not installed";
    constexpr int kCount = 80;
    constexpr double kFrameRate = 20;
    const fs::path path = Folder() / "growing.mp4";
    RecordingRequest request;
    request.encoding.frameRate = kFrameRate;
    request.encoding.keyFrameInterval = 1000; // the fragments' length comes from the time alone
    SerRecorder recorder(RecorderOptions{.poolFrames = kCount});
    ASSERT_TRUE(recorder.Start(path, request));
    const std::uint64_t start = SerTicksNow();
    for (int n = 0; n < kCount; ++n)
        recorder.Offer(MakeFrame(PixelFormat::RGB24, n),
                       start + std::uint64_t(n * kTicksPerSecond / kFrameRate));
    ASSERT_TRUE(WaitFor([&] { return recorder.Status().written == std::uint64_t(kCount); }));
    const fs::path copy = Folder() / "so-far.mp4";
    fs::copy_file(path, copy);
    const Probed soFar = Probe(copy);
    EXPECT_GE(soFar.frames, int(3 * kFrameRate));
    EXPECT_LT(soFar.frames, kCount);
    recorder.Stop();
    EXPECT_EQ(Probe(path).frames, kCount);
}

// Records `frames` frames into `path` in a child process, which says when every one is written and
// then waits to be killed, as a crash ends the program: the recording is never finished. True when the
// child was killed after saying so.
bool RecordUntilKilled(const fs::path& path, const RecordingRequest& request,
                       const std::function<CameraFrame(int)>& frameAt, int frames) {
    int ready[2];
    if (::pipe(ready) != 0)
        return false;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        SerRecorder recorder(RecorderOptions{.poolFrames = std::size_t(frames)});
        if (!recorder.Start(path, request))
            ::_exit(1);
        const std::uint64_t start = SerTicksNow();
        for (int n = 0; n < frames; ++n)
            recorder.Offer(frameAt(n), start + std::uint64_t(n * kTicksPerSecond / kRate));
        while (recorder.Status().written < std::uint64_t(frames)) {
            if (!recorder.Status().recording)
                ::_exit(2);
            std::this_thread::yield();
        }
        const char written = 1;
        if (::write(ready[1], &written, 1) != 1)
            ::_exit(3);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char written = 0;
    const bool told = child > 0 && ::read(ready[0], &written, 1) == 1;
    ::close(ready[0]);
    if (child <= 0)
        return false;
    if (told)
        ::kill(child, SIGKILL);
    int code = -1;
    return ::waitpid(child, &code, 0) == child && told && WIFSIGNALED(code) && WTERMSIG(code) == SIGKILL;
}

// The frames our own readers decode from a file: the SER reader's, the others' through FFmpeg.
int FramesOurReadersDecode(const fs::path& path) {
    int frames = 0;
    if (path.extension() == ".ser") {
        SerFile f;
        if (f.Open(path) != SerFile::kOpened)
            return -1;
        while (frames < int(f.FrameCount()) && f.ReadFrame(-(frames + 1)))
            ++frames;
        return frames;
    }
    VideoFileReader reader;
    if (reader.Open(path.string()) != 0)
        return -1;
    CameraFrame frame;
    while (reader.ReadFrame(frame, nullptr))
        ++frames;
    return frames;
}

// A recording killed while it runs keeps its whole frames for ffprobe and for our readers: SER and AVI
// every frame written, MP4 every frame up to its last key frame.
TEST_F(VideoRecordingTest, EveryContainerKilledWhileRecordingKeepsItsWholeFrames) {
    if (!HaveOutsideTools())
        GTEST_SKIP() << "ffmpeg is not installed";
    constexpr int kKeyFrameInterval = 10;
    struct Case {
        const char* name;
        const char* extension;
        VideoCodec aviCodec;
        int count;
        bool large; // 1920 x 1080 colour, else kWidth x kHeight
        int lostAtMost;
    };
    const Case cases[] = {
        {"ser", "ser", VideoCodec::Mjpeg, 95, false, 0},
        {"motion jpeg", "avi", VideoCodec::Mjpeg, 95, false, 0},
        {"uncompressed", "avi", VideoCodec::Raw, 95, false, 0},
        // The muxer's room for an index grows with the frames: they start past the first 64 KiB.
        {"uncompressed 1920 x 1080", "avi", VideoCodec::Raw, 4, true, 0},
        // An MP4 fragment reaches the file when the key frame after it is written, and the newest
        // frame waits for the next to say how long it lasts: what followed the last key frame is lost.
        {"h264", "mp4", VideoCodec::Mjpeg, 95, false, kKeyFrameInterval},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = Folder() / (std::string(c.name) + "." + c.extension);
        RecordingRequest request;
        request.encoding.aviCodec = c.aviCodec;
        request.encoding.frameRate = kRate;
        request.encoding.keyFrameInterval = kKeyFrameInterval;
        const auto frameAt = [&c](int n) {
            if (!c.large)
                return MakeFrame(PixelFormat::RGB24, n);
            CameraFrame frame;
            frame.Reshape(1920, 1080, PixelFormat::RGB24, 8);
            for (int y = 0; y < frame.height; ++y)
                std::fill_n(frame.row(y), 3 * frame.width, std::uint8_t(40 * n + y));
            return frame;
        };
        ASSERT_TRUE(RecordUntilKilled(path, request, frameAt, c.count));
        const Probed probed = Probe(path);
        EXPECT_LE(probed.frames, c.count);
        EXPECT_GE(probed.frames, c.count - c.lostAtMost);
        EXPECT_EQ(FramesOurReadersDecode(path), probed.frames);
        if (std::string(c.extension) == "avi") {
            // The header counts them too: the frames are in the file's lists, not found past their end.
            const std::string counted = Output("ffprobe -v error -select_streams v:0 -show_entries "
                                               "stream=nb_frames -of csv=p=0 '" +
                                               path.string() + "'");
            EXPECT_EQ(counted, std::to_string(c.count) + "\n");
        }
    }
}

TEST_F(VideoRecordingTest, AnEncoderRefusesAFolderThatDoesNotExist) {
    SerRecorder recorder;
    EXPECT_FALSE(recorder.Start(Folder() / "missing" / "a.mp4"));
    EXPECT_EQ(recorder.Status().error, ENOENT);
}

// The recordings of the simulated camera: each sample kind into each container, ended by a frame
// limit, which the library announces to the view.
class SimulatedRecordingTest : public VideoRecordingTest {
protected:
    struct View : QObject {
        int ended = 0;
        bool event(QEvent* e) override {
            if (e->type() != ScopeMessageEvent::EventType())
                return QObject::event(e);
            auto* m = static_cast<ScopeMessageEvent*>(e);
            ended += m->message() == msg::MSG_CAPTURE_STATE && m->wParam() == 1;
            return true;
        }
    };
    CameraBench bench;
    QObject frame;
    View view;
};

TEST_F(SimulatedRecordingTest, EveryKindAndContainerIsReadByFfprobe) {
    if (!HaveOutsideTools())
        GTEST_SKIP() << "ffmpeg is not installed";
    struct Kind {
        const char* name;
        int grey;
        int pixelFormatId; // 8 colour, 1 raw mosaic
        std::uint32_t serColourId;
    };
    constexpr int kLimit = 6;
    vcore_init({});
    for (const Kind kind : {Kind{"mono", 1, 8, 0}, Kind{"raw16", 0, 1, 8}, Kind{"rgb", 0, 8, 101}}) {
        for (const char* extension : {"ser", "avi", "mp4"}) {
            SCOPED_TRACE(std::string(kind.name) + " " + extension);
            HVCORE h = vcore_device(&frame, &view, vcore_enum_device().front());
            ASSERT_NE(h, nullptr);
            auto* camera = static_cast<SimulatedCamera*>(vcore_get_interface(h)); // opened as sim:microscope
            camera->PutGreyMode(kind.grey);
            camera->PutOption(CameraOption::PixelFormatId, kind.pixelFormatId);
            ASSERT_GE(vcore_start(h, &frame, 2125, 0, 0, 0, 0), 0);
            ASSERT_TRUE(WaitFor([&] { return vcore_frame_count(h) >= 2; }));
            const fs::path path = Folder() / (std::string(kind.name) + "." + extension);
            view.ended = 0;
            ASSERT_EQ(vcore_start_capture_astro(h, path, 0, kLimit), 0);
            EXPECT_TRUE(WaitFor([&] { return view.ended == 1; }));
            EXPECT_EQ(vcore_fcapturing(h), 0);
            const VcoreRecordStatus status = vcore_stop_capture(h);
            vcore_stop(h);
            EXPECT_EQ(status.written, std::uint64_t(kLimit));
            EXPECT_EQ(status.error, 0);
            const Probed probed = Probe(path);
            EXPECT_EQ(probed.frames, kLimit);
            if (std::string(extension) != "ser") {
                // The file plays at the rate the frames were written at.
                ASSERT_GT(status.rate, 0);
                EXPECT_NEAR(probed.seconds, kLimit / status.rate, 0.02 * kLimit / status.rate);
                continue;
            }
            if (const std::string python = outside::PythonWith("struct"); !python.empty()) {
                ASSERT_TRUE(outside::RunPython(python, Folder(), kSerTimeStamps, "'" + path.string() + "'"));
                std::ifstream in(Folder() / "stamps.txt");
                std::uint64_t count = 0, first = 0, last = 0;
                in >> count >> first >> last;
                EXPECT_EQ(count, std::uint64_t(kLimit));
                EXPECT_NEAR(double(kLimit - 1) * kTicksPerSecond / double(last - first), status.rate,
                            0.02 * status.rate);
            }
            SerFile f;
            ASSERT_EQ(f.Open(path), SerFile::kOpened);
            EXPECT_EQ(f.FrameCount(), std::uint32_t(kLimit));
            EXPECT_EQ(f.Header().ColorId(), kind.serColourId);
            EXPECT_TRUE(f.ReadFrame(-kLimit));
        }
    }
    vcore_fini();
}

// The recording's length stays readable once it is over: ended by its time limit and stopped.
TEST_F(SimulatedRecordingTest, ATimedRecordingStillTellsItsLengthAfterItStops) {
    vcore_init({});
    HVCORE h = vcore_device(&frame, &view, vcore_enum_device().front());
    ASSERT_NE(h, nullptr);
    ASSERT_GE(vcore_start(h, &frame, 2125, 0, 0, 0, 0), 0);
    ASSERT_TRUE(WaitFor([&] { return vcore_frame_count(h) >= 2; }));
    view.ended = 0;
    ASSERT_EQ(vcore_start_capture_astro(h, Folder() / "timed.ser", 1, 0), 0);
    EXPECT_TRUE(WaitFor([&] { return view.ended == 1; }));
    // A while after the limit ended it: the length is the recording's, not the time since its start.
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    EXPECT_EQ(vcore_capture_status(h).seconds, 1);
    const VcoreRecordStatus status = vcore_stop_capture(h);
    EXPECT_EQ(status.seconds, 1);
    EXPECT_GT(status.written, 0u);
    EXPECT_EQ(vcore_capture_status(h).seconds, 1);
    vcore_stop(h);
    vcore_fini();
}

} // namespace
