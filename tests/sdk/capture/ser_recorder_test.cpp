// The recorder's bounded frame pool and its drop count; the MP4 encoder's choice of preset.

#include "sdk/capture/frame_pool.h"
#include "sdk/capture/h264_preset_choice.h"
#include "sdk/capture/ser_recorder.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>

namespace {

// Two buffers are followed from queue to reader and back: 10 and 20 fill the pool, 30 finds no
// buffer, and 40 gets in once the buffer of 10 has been given back.
TEST(FramePool, DropsWhenEveryBufferIsInUseAndGivesFramesInArrivalOrder) {
    FramePool pool(2, 16);
    int copies = 0;
    const auto fill = [&](std::uint8_t* out) { out[0] = std::uint8_t(++copies); };
    EXPECT_TRUE(pool.Put(10, fill));
    EXPECT_TRUE(pool.Put(20, fill));
    EXPECT_FALSE(pool.Put(30, fill));
    EXPECT_EQ(copies, 2); // a dropped frame is not copied

    FramePool::Buffer* first = pool.Take();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->ticks, 10u);
    EXPECT_EQ(first->samples.size(), 16u);
    pool.Give(first);
    EXPECT_TRUE(pool.Put(40, fill));

    pool.Close();
    EXPECT_FALSE(pool.Put(50, fill));
    // What was queued before closing is still handed out, then nothing.
    FramePool::Buffer* second = pool.Take();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->ticks, 20u);
    FramePool::Buffer* third = pool.Take();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->ticks, 40u);
    // A null buffer tells the reader that a closed pool is drained.
    EXPECT_EQ(pool.Take(), nullptr);
}

// No samples are written here; the tests look at shape, counts and file size alone.
CameraFrame MonoFrame(int width, int height) {
    CameraFrame f;
    f.Reshape(width, height, PixelFormat::MONO8, 8);
    return f;
}

TEST(SerRecorder, EveryOfferedFrameIsWrittenOrCountedDropped) {
    QTemporaryDir dir;
    const std::filesystem::path path = std::filesystem::path(dir.path().toStdString()) / "a.ser";
    // Two buffers of large frames: the capture side outruns the writer and some frames are dropped.
    SerRecorder recorder(RecorderOptions{.poolFrames = 2});
    ASSERT_TRUE(recorder.Start(path));
    const CameraFrame frame = MonoFrame(1024, 1024);
    constexpr int kOffered = 200;
    for (int n = 0; n < kOffered; ++n)
        recorder.Offer(frame);
    const RecordingStatus status = recorder.Stop();
    // How many frames are dropped depends on timing, so only the sum is fixed.
    EXPECT_EQ(status.written + status.dropped, std::uint64_t(kOffered));
    EXPECT_GE(status.written, 1u);
    EXPECT_EQ(status.error, 0);
    EXPECT_FALSE(status.recording);
    // A SER file is a 178-byte header, then the samples of each frame, then an 8-byte timestamp
    // per frame. Three written frames make 178 + 3 * 1048584 = 3145930 bytes. The size is final as
    // soon as Stop returns.
    EXPECT_EQ(std::filesystem::file_size(path), 178 + status.written * (1024 * 1024 + 8));
}

TEST(SerRecorder, FramesOfAnotherShapeThanTheFirstAreDropped) {
    QTemporaryDir dir;
    const std::filesystem::path path = std::filesystem::path(dir.path().toStdString()) / "a.ser";
    SerRecorder recorder;
    ASSERT_TRUE(recorder.Start(path));
    // The first frame sets the shape, 64 x 48 in grey. The narrower one and the colour one of
    // equal size are dropped, and the last is still written, so a mismatch does not end the
    // recording.
    recorder.Offer(MonoFrame(64, 48));
    recorder.Offer(MonoFrame(32, 48));
    CameraFrame colour;
    colour.Reshape(64, 48, PixelFormat::RGB24, 8);
    recorder.Offer(colour);
    recorder.Offer(MonoFrame(64, 48));
    const RecordingStatus status = recorder.Stop();
    EXPECT_EQ(status.written, 2u);
    EXPECT_EQ(status.dropped, 2u);
}

} // namespace

namespace {

TEST(H264PresetChoice, ASlowerPresetGivesWayWhenTheCoresCannotKeepUp) {
    struct Case {
        const char* what;
        const char* requested;
        int width, height;
        double rate;
        unsigned cores;
        const char* chosen;
    };
    // Pixels per second and core show the pattern: 640 * 480 * 30 on two cores is 4.6 million and
    // keeps its preset, while 1920 * 1080 * 30 is 31 million on two cores and 7.8 million on
    // eight, where medium moves to faster instead of ultrafast.
    const Case cases[] = {
        {"small frames keep the preset asked for", "veryfast", 640, 480, 30, 2, "veryfast"},
        {"a large sensor on two cores", "veryfast", 2592, 1944, 15, 2, "ultrafast"},
        {"full HD on two cores steps down", "medium", 1920, 1080, 30, 2, "ultrafast"},
        {"full HD on eight cores", "medium", 1920, 1080, 30, 8, "faster"},
        {"beyond any preset: the fastest", "slow", 5472, 3648, 60, 2, "ultrafast"},
        {"an unknown name is left for the encoder to refuse", "warp", 640, 480, 30, 2, "warp"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(H264PresetThatKeepsUp(c.requested, c.width, c.height, c.rate, c.cores), c.chosen) << c.what;
}

} // namespace
