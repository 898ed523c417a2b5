// Recordings into AVI (uncompressed and Motion JPEG) and MP4 (H.264) read back by ffprobe (codec,
// frame count, duration) and one frame decoded by ffmpeg compared with the picture it was made from
// by ImageMagick's PSNR; recordings of the simulated camera in every container and sample kind read
// by ffprobe, and the SER ones by the program's own reader too.

#include "files/ser_file.h"
#include "platform/messages.h"
#include "sdk/camera/sim_camera.h"
#include "sdk/capture/packed_frame_picture.h"
#include "sdk/capture/ser_recorder.h"
#include "sdk/capture/vcore.h"
#include "support/camera_bench.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <opencv2/imgcodecs.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using testsupport::WaitFor;

constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr int kFrames = 12;
constexpr double kRate = 10;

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
    for (int n = 0; n < kFrames; ++n)
        recorder.Offer(MakeFrame(format, n));
    return recorder.Stop();
}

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
            const std::string frames = Output(
                "ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames "
                "-of csv=p=0 '" +
                path.string() + "'");
            EXPECT_EQ(frames, std::to_string(kLimit) + "\n");
            if (std::string(extension) != "ser")
                continue;
            SerFile f;
            ASSERT_EQ(f.Open(path), SerFile::kOpened);
            EXPECT_EQ(f.FrameCount(), std::uint32_t(kLimit));
            EXPECT_EQ(f.Header().ColorId(), kind.serColourId);
            EXPECT_TRUE(f.ReadFrame(-kLimit));
        }
    }
    vcore_fini();
}

} // namespace
