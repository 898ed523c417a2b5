/*
 * Checks the stacking service from its job interface down to the single pass, its spectral filter
 * and the frame selection. The fixture starts the dispatcher and swaps the file opener for a
 * lookup in a map of pictures, so file jobs need no disk. Jobs report to a Recorder, and the tests
 * block on its final report before they look at codes or pixels. Tests that call the single pass
 * or the filter directly have no dispatcher and manage the shared run flag themselves.
 */
#include "composite/edf_frame_files.h"
#include "composite/edf_service.h"
#include "composite/edf_single_pass.h"
#include "edf_scenes.h"
#include "image/image_block_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <thread>

using namespace edftest;

namespace {

// The map only points at the tests' own pictures. Those are gone by the time TearDown runs, which
// therefore clears the entries without reading them.
std::map<std::wstring, const PackedDib*>& FakeFiles() {
    static std::map<std::wstring, const PackedDib*> files;
    return files;
}

// An unregistered name gives an empty bitmap, which the job is expected to report as a failed
// open. A known one is cloned, so the job gets its own copy and the registered picture stays
// unchanged.
PackedDib OpenFake(const wchar_t* path) {
    const auto it = FakeFiles().find(path);
    return it == FakeFiles().end() ? PackedDib() : it->second->Clone();
}

// The offset 0.0 * i adds nothing, so all n frames hold the same pixels. Tests rely on this: a
// composite of equal frames can be compared byte for byte with frames[0].
std::vector<PackedDib> Textured(int w, int h, int n) {
    std::vector<PackedDib> frames;
    for (int i = 0; i < n; ++i)
        frames.push_back(Render(w, h, [i](double x, double y) { return cv::Point2d(x + 0.0 * i, y); }));
    return frames;
}

class EdfService : public ::testing::Test {
protected:
    void SetUp() override {
        edf_dispatcher_start();
        edf_set_frame_opener(&OpenFake);
    }
    // The dispatcher stops before the map is emptied, because its jobs look names up there through
    // OpenFake.
    void TearDown() override {
        edf_dispatcher_stop();
        FakeFiles().clear();
    }
    // Runs a memory job to its end through the dispatcher.
    void RunBuffers(const std::vector<PackedDib>& frames, std::int32_t word, const EdfParams& params,
                    PackedDib& out, Recorder& rec) {
        // This list, like the caller's frames, out and rec, has to live until WaitFinal returns,
        // since the job works on them while this thread waits.
        std::vector<const std::uint8_t*> bits;
        for (const PackedDib& f : frames)
            bits.push_back(f.bits());
        out = PackedDib::Create(frames[0].width(), frames[0].height(), 24);
        edf_start_buffers(bits.data(), bits.size(), out.width(), out.height(), word, &params, out.bits(),
                          &Recorder::Callback, reinterpret_cast<std::uintptr_t>(&rec));
        rec.WaitFinal();
    }
    void RunFiles(const std::vector<std::wstring>& names, std::int32_t word, Recorder& rec) {
        std::vector<const wchar_t*> paths;
        for (const auto& n : names)
            paths.push_back(n.c_str());
        EdfParams params;
        edf_start_files(paths.data(), paths.size(), word, &params, &Recorder::Callback,
                        reinterpret_cast<std::uintptr_t>(&rec));
        rec.WaitFinal();
    }
};

std::vector<std::int32_t> Progress(const Recorder& r) {
    std::vector<std::int32_t> p;
    for (std::size_t i = 0; i < r.codes.size(); ++i)
        if (r.codes[i] > 0 && r.codes[i] <= 100)
            p.push_back(r.codes[i]);
    return p;
}

} // namespace

TEST_F(EdfService, MemoryJobReportsDoneWithItsOutput) {
    const auto frames = Textured(64, 48, 4);
    PackedDib out;
    Recorder rec;
    RunBuffers(frames, edf_method_word(Maximum, 0), EdfParams{}, out, rec);
    ASSERT_EQ(rec.finals(), 1);
    EXPECT_EQ(rec.codes.back(), EDF_CODE_DONE);
    EXPECT_EQ(rec.results.back(), reinterpret_cast<std::uintptr_t>(out.bits()));
    const auto p = Progress(rec);
    for (int want : {20, 38, 57, 76, 100})
        EXPECT_NE(std::find(p.begin(), p.end(), want), p.end()) << want;
    EXPECT_EQ(std::count(rec.codes.begin(), rec.codes.end(), EDF_CODE_FRAME_LOADED), 4);
    // Taking the maximum among equal frames has to give back the frame itself. The 40 bytes left
    // out are the header, which size() counts but bits() skips.
    EXPECT_EQ(std::memcmp(out.bits(), frames[0].bits(), out.size() - 40), 0);
}

TEST_F(EdfService, UnknownMethodRunsAsMaximum) {
    // Depth 1 everywhere makes frame 1 sharp and blurs frames 0 and 2 with sigma 1. Equal frames
    // would not do here, as other methods could give the same bytes for them.
    cv::Mat depth(48, 64, CV_32F, cv::Scalar(1.0f));
    const auto frames = FocusStack(SharpPattern(64, 48, 9), depth, 3, 1.0);
    PackedDib a, b;
    Recorder ra, rb;
    RunBuffers(frames, edf_method_word(Maximum, 0), EdfParams{}, a, ra);
    RunBuffers(frames, edf_method_word(5, 0), EdfParams{}, b, rb);
    ASSERT_EQ(rb.codes.back(), EDF_CODE_DONE);
    EXPECT_EQ(std::memcmp(a.bits(), b.bits(), a.size() - 40), 0);
}

TEST_F(EdfService, CancelWhenIdleReturnsAndServiceStaysUsable) {
    // No job is running, so both calls must simply return. The job that follows shows that a
    // cancel does not linger: the run flag it cleared has to be set again.
    edf_cancel();
    edf_cancel();
    PackedDib out;
    Recorder rec;
    RunBuffers(Textured(40, 30, 2), edf_method_word(Weighted, 0), EdfParams{}, out, rec);
    EXPECT_EQ(rec.codes.back(), EDF_CODE_DONE);
}

TEST_F(EdfService, CancelDuringRunReportsOneCancellation) {
    struct Cancelling {
        // Cancelling from inside the callback fixes the moment at progress 20, where a second
        // thread would depend on timing. The report is still passed on to the recorder.
        static void* Callback(std::uintptr_t r, std::uint32_t w, std::int32_t h, std::uintptr_t user,
                              std::int32_t code) {
            // What edf_cancel does first: clear the run flag while the job runs.
            if (code == 20)
                EdfRunFlag.store(0);
            return Recorder::Callback(r, w, h, user, code);
        }
    };
    const auto frames = Textured(64, 48, 4);
    std::vector<const std::uint8_t*> bits;
    for (const PackedDib& f : frames)
        bits.push_back(f.bits());
    PackedDib out = PackedDib::Create(64, 48, 24);
    Recorder rec;
    EdfParams params;
    edf_start_buffers(bits.data(), bits.size(), 64, 48, edf_method_word(DepthStack, 1), &params, out.bits(),
                      &Cancelling::Callback, reinterpret_cast<std::uintptr_t>(&rec));
    rec.WaitFinal();
    edf_cancel(); // the job has ended: this only passes one empty command
    EXPECT_EQ(rec.finals(), 1);
    EXPECT_EQ(rec.codes.back(), EDF_ERR_CANCELLED);
}

TEST_F(EdfService, TooManyFramesAreRefused) {
    // One frame above the limit of 512. The null pointers mean the refusal must come from the
    // count alone, before any frame is read.
    std::vector<const std::uint8_t*> bits(513, nullptr);
    PackedDib out = PackedDib::Create(8, 8, 24);
    Recorder rec;
    EdfParams params;
    edf_start_buffers(bits.data(), bits.size(), 8, 8, 0, &params, out.bits(), &Recorder::Callback,
                      reinterpret_cast<std::uintptr_t>(&rec));
    // There is no wait here: the refusal has to be reported before edf_start_buffers returns.
    ASSERT_EQ(rec.codes.size(), 1u);
    EXPECT_EQ(rec.codes[0], EDF_ERR_TOO_MANY);
    EXPECT_EQ(rec.results[0], 512u);
}

TEST_F(EdfService, FileJobFailuresNameTheFile) {
    const auto frames = Textured(48, 40, 2);
    const PackedDib grey = PackedDib::Create(48, 40, 16);
    const PackedDib small = PackedDib::Create(40, 40, 24);
    FakeFiles()[L"a"] = &frames[0];
    FakeFiles()[L"b"] = &frames[1];
    FakeFiles()[L"grey"] = &grey;
    FakeFiles()[L"small"] = &small;
    // Two good frames come first in each list, so that leaving out the one of another size still
    // gives the single pass more than the lone frame it fails on.
    for (int method : {int(Maximum), int(SinglePass)}) {
        Recorder notRgb, missing, other;
        RunFiles({L"a", L"b", L"grey"}, edf_method_word(method, 0), notRgb);
        EXPECT_EQ(notRgb.codes.back(), EDF_ERR_NOT_RGB24);
        EXPECT_EQ(notRgb.results.back(), 0u);
        EXPECT_EQ(notRgb.finals(), 1);
        RunFiles({L"a", L"b", L"nothing"}, edf_method_word(method, 0), missing);
        EXPECT_EQ(missing.codes.back(), EDF_ERR_OPEN);
        EXPECT_EQ(missing.results.back(), 2u);
        // A frame of another size is left out with a report; the job goes on.
        RunFiles({L"a", L"b", L"small"}, edf_method_word(method, 0), other);
        EXPECT_NE(std::find(other.codes.begin(), other.codes.end(), EDF_CODE_FRAME_SKIPPED),
                  other.codes.end());
        EXPECT_EQ(other.codes.back(), EDF_CODE_DONE) << method;
        EXPECT_EQ(other.finals(), 1);
    }
}

TEST_F(EdfService, FileJobResultCarriesTheFirstHeader) {
    auto frames = Textured(48, 40, 3);
    // Only frame 0 is marked with this value, so finding it in the output block shows whose header
    // was copied.
    frames[0].header()->biXPelsPerMeter = 1234;
    FakeFiles()[L"0"] = &frames[0];
    FakeFiles()[L"1"] = &frames[1];
    FakeFiles()[L"2"] = &frames[2];
    Recorder rec;
    RunFiles({L"0", L"1", L"2"}, edf_method_word(Weighted, 0), rec);
    ASSERT_EQ(rec.codes.back(), EDF_CODE_DONE);
    ASSERT_EQ(rec.blocks.size(), 1u);
    EXPECT_EQ(rec.results.back(), reinterpret_cast<std::uintptr_t>(rec.blocks[0].data()));
    const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(rec.blocks[0].data());
    EXPECT_EQ(h->biXPelsPerMeter, 1234);
    EXPECT_EQ(std::memcmp(rec.blocks[0].data() + 40, frames[0].bits(), frames[0].size() - 40), 0);
}

// The decoded files go back to the picture cache as each is stored, and the cache would hold them
// beside the job's own planes for the whole fusion: a file job gives them back once its frames are in.
TEST_F(EdfService, FileJobLetsTheCachedDecodedFramesGo) {
    struct KeptAtOutput {
        // A local class cannot have static data members, and the callback is a plain function
        // without captures, so the value lives in a function's static.
        static std::size_t& Bytes() {
            static std::size_t bytes = 0;
            return bytes;
        }
        static void* Callback(std::uintptr_t r, std::uint32_t w, std::int32_t h, std::uintptr_t user,
                              std::int32_t code) {
            if (code == EDF_CODE_NEED_OUTPUT)
                Bytes() = KeptImageBlockBytes();
            return Recorder::Callback(r, w, h, user, code);
        }
    };
    // Frames of 1.4 MB: large enough for the cache to keep, three of them within its limit.
    const auto frames = Textured(800, 600, 3);
    // Both bounds must hold or the final zero would prove nothing: the pixels alone come to 3 x
    // 1,440,000 = 4,320,000 bytes, above 3,145,728, and the cache has room for all three.
    ASSERT_GE(3 * ImageBlockMappedBytes(frames[0].size()), std::size_t(3) << 20);
    ASSERT_LE(3 * ImageBlockMappedBytes(frames[0].size()), ImageBlockCacheLimit());
    const std::vector<std::wstring> names = {L"0", L"1", L"2"};
    for (int i = 0; i < 3; ++i)
        FakeFiles()[names[std::size_t(i)]] = &frames[std::size_t(i)];
    std::vector<const wchar_t*> paths;
    for (const auto& n : names)
        paths.push_back(n.c_str());
    Recorder rec;
    // Starts at the largest value, so the check for zero fails if the output request never comes.
    KeptAtOutput::Bytes() = ~std::size_t(0);
    EdfParams params;
    edf_start_files(paths.data(), paths.size(), edf_method_word(Maximum, 0), &params, &KeptAtOutput::Callback,
                    reinterpret_cast<std::uintptr_t>(&rec));
    rec.WaitFinal();
    ASSERT_EQ(rec.codes.back(), EDF_CODE_DONE);
    EXPECT_EQ(KeptAtOutput::Bytes(), 0u);
}

TEST_F(EdfService, SinglePassFileProgressCountsFiles) {
    const auto frames = Textured(32, 24, 1);
    std::vector<std::wstring> names;
    for (int i = 0; i < 20; ++i)
        names.push_back(L"f" + std::to_wstring(i));
    for (const auto& n : names)
        FakeFiles()[n] = &frames[0];
    Recorder rec;
    RunFiles(names, edf_method_word(SinglePass, 0), rec);
    ASSERT_EQ(rec.codes.back(), EDF_CODE_DONE);
    const std::vector<std::int32_t> loading(rec.codes.begin(), rec.codes.begin() + 20);
    std::vector<std::int32_t> want;
    // Loading takes the first ten percent in whole numbers: 20 files give 0, 1, 1, 2, 2 and so on
    // to 10, as 10 * 3 / 20 is 1. Each file reports, even when the number repeats.
    for (int k = 0; k < 20; ++k)
        want.push_back(10 * (k + 1) / 20);
    EXPECT_EQ(loading, want);
}

TEST_F(EdfService, SinglePassReferenceSwapLeavesClientListAlone) {
    const auto frames = Textured(40, 32, 3);
    std::vector<const std::uint8_t*> bits = {frames[0].bits(), frames[1].bits(), frames[2].bits()};
    // Compares the pointers, not the pixels: if the job reorders frames to change the reference,
    // it has to do so in a list of its own.
    const auto before = bits;
    PackedDib out = PackedDib::Create(40, 32, 24);
    Recorder rec;
    EdfParams params{{1, 0, 0, 0, 0, 0}};
    edf_start_buffers(bits.data(), bits.size(), 40, 32, edf_method_word(SinglePass, 0), &params, out.bits(),
                      &Recorder::Callback, reinterpret_cast<std::uintptr_t>(&rec));
    rec.WaitFinal();
    EXPECT_EQ(rec.codes.back(), EDF_CODE_DONE);
    EXPECT_EQ(bits, before);
}

// ---- single pass ----

namespace {

std::vector<std::int32_t> SinglePassCodes(const std::vector<PackedDib>& frames, int scale, PackedDib& out) {
    Recorder rec;
    std::vector<const std::uint8_t*> bits;
    for (const PackedDib& f : frames)
        bits.push_back(f.bits());
    out = PackedDib::Create(frames[0].width(), frames[0].height(), 24);
    // A known fill lets a test tell whether the run wrote to the output.
    std::memset(out.bits(), 0x5A, out.size() - 40);
    // The direct call bypasses the dispatcher, so the flag is set here; a pass that finds it zero
    // ends as cancelled.
    EdfRunFlag.store(1);
    edf_single_pass(bits.data(), bits.size(), out.width(), out.height(), out.bits(), &Recorder::Callback,
                    reinterpret_cast<std::uintptr_t>(&rec), scale);
    EdfRunFlag.store(0);
    return rec.codes;
}

} // namespace

TEST(EdfSinglePass, ProgressSequences) {
    const auto frames = Textured(40, 30, 2);
    PackedDib out;
    EXPECT_EQ(SinglePassCodes(frames, 100, out),
              (std::vector<std::int32_t>{10, 20, 30, 40, 50, 60, 70, 100}));
    // Scale s moves progress p to 100 - s + p * s / 100: with 90, 10 becomes 10 + 9 = 19 and 70
    // becomes 73, while 100 stays. The lowest ten percent are then free for loading files.
    EXPECT_EQ(SinglePassCodes(frames, 90, out), (std::vector<std::int32_t>{19, 28, 37, 46, 55, 64, 73, 100}));
}

TEST(EdfSinglePass, SingleFrameFailsAndLeavesOutputAlone) {
    const auto frames = Textured(40, 30, 1);
    PackedDib out;
    const auto codes = SinglePassCodes(frames, 100, out);
    EXPECT_EQ(codes.back(), EDF_ERR_FAILED);
    EXPECT_TRUE(
        std::all_of(out.bits(), out.bits() + out.size() - 40, [](std::uint8_t b) { return b == 0x5A; }));
}

// The filter's row steps, run in bands on two threads as the single pass runs them, give the bytes
// of the whole-picture steps.
TEST(EdfSinglePass, FilterRowBandsOnTwoThreadsGiveTheWholePicturesBytes) {
    const PackedDib frame = Textured(67, 45, 1)[0].Clone();
    EdfRunFlag.store(1);
    const auto filtered = [&](bool inBands) {
        PackedDib out = frame.Clone();
        EdfSpectralFilter f(&EdfRunFlag);
        EXPECT_EQ(f.Setup(67, 45), 0);
        EXPECT_EQ(f.BuildMask(), 0);
        const auto rows = [&](const std::function<int(int, int)>& step) {
            if (!inBands)
                return step(0, 45);
            // The bands are uneven, 17 and 28 rows. The other thread's result is read only after
            // the join, and the smaller of the two is returned so that a negative code from either
            // band is not hidden by the other's 0.
            int top = 0, bottom = 0;
            std::thread other([&] { bottom = step(17, 45); });
            top = step(0, 17);
            other.join();
            return std::min(top, bottom);
        };
        // Each channel is stored before the next is loaded into the same filter. Only the row
        // steps are split; both transforms work on the whole picture and need all rows in place,
        // which the join ensures.
        for (int byte = 0; byte < 3; ++byte) {
            EXPECT_EQ(
                rows([&](int y0, int y1) { return f.LoadChannel(out.bits(), out.stride(), byte, y0, y1); }),
                0);
            EXPECT_EQ(f.Forward(), 0);
            EXPECT_EQ(rows([&](int y0, int y1) { return f.ApplyMask(y0, y1); }), 0);
            EXPECT_EQ(f.Inverse(), 0);
            EXPECT_EQ(
                rows([&](int y0, int y1) { return f.StoreChannel(out.bits(), out.stride(), byte, y0, y1); }),
                0);
        }
        return out;
    };
    const PackedDib whole = filtered(false), banded = filtered(true);
    EdfRunFlag.store(0);
    EXPECT_EQ(std::memcmp(whole.bits(), banded.bits(), std::size_t(whole.stride()) * 45), 0);
    // Without this check, a filter that changed nothing would pass.
    EXPECT_NE(std::memcmp(whole.bits(), frame.bits(), std::size_t(whole.stride()) * 45), 0);
}

TEST(EdfSinglePass, IdenticalFramesGiveTheSharpenedFrameHeldWithinItsValues) {
    auto frames = Textured(40, 30, 2);
    frames[0].row(5)[3] = 250; // a highlight the table compresses before sharpening
    frames[1] = frames[0].Clone();
    PackedDib out;
    ASSERT_EQ(SinglePassCodes(frames, 100, out).back(), 100);
    PackedDib expected = frames[0].Clone();
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 120; ++x) {
            const int v = expected.row(y)[x];
            // Values under 192 stay as they are and the rest are pressed together: 250 becomes 250
            // - 66 / 8 = 242, and 192 becomes 191.
            expected.row(y)[x] = std::uint8_t(v < 192 ? v : v - (v - 184) / 8);
        }
    EdfRunFlag.store(1);
    EdfSpectralFilter f(&EdfRunFlag);
    ASSERT_EQ(f.Setup(40, 30), 0);
    ASSERT_EQ(f.BuildMask(), 0);
    EXPECT_NEAR(f.mask(0, 0), 0.4775f, 0.001f);
    EXPECT_FLOAT_EQ(f.mask(20, 15), 1.0f);
    // The limit comes between Inverse and StoreChannel, so it acts before the values go back to
    // bytes. It reads frames[0], because `expected` has already been through the table and no
    // longer holds the original values.
    for (int byte = 0; byte < 3; ++byte) {
        ASSERT_EQ(f.LoadChannel(expected.bits(), expected.stride(), byte, 0, 30), 0);
        ASSERT_EQ(f.Forward(), 0);
        ASSERT_EQ(f.ApplyMask(), 0);
        ASSERT_EQ(f.Inverse(), 0);
        // Both frames are the same, so the frame itself is the darkest and the brightest.
        ASSERT_EQ(f.LimitToRange({frames[0].bits(), frames[0].bits(), frames[0].stride()}, byte), 0);
        ASSERT_EQ(f.StoreChannel(expected.bits(), expected.stride(), byte, 0, 30), 0);
    }
    EdfRunFlag.store(0);
    int worst = 0;
    for (std::size_t i = 0; i < out.size() - 40; ++i)
        worst = std::max(worst, std::abs(int(out.bits()[i]) - int(expected.bits()[i])));
    EXPECT_LE(worst, 1);
    // And nowhere brighter or darker than the frame within a pixel.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            for (int c = 0; c < 3; ++c) {
                int low = 255, high = 0;
                for (int v = std::max(0, y - 1); v <= std::min(29, y + 1); ++v)
                    for (int u = std::max(0, x - 1); u <= std::min(39, x + 1); ++u) {
                        low = std::min<int>(low, frames[0].row(v)[3 * u + c]);
                        high = std::max<int>(high, frames[0].row(v)[3 * u + c]);
                    }
                const int value = out.row(y)[3 * x + c];
                EXPECT_TRUE(value >= low && value <= high) << x << "," << y << " channel " << c;
            }
}

TEST(EdfSinglePass, CancelledRunReportsOnce) {
    const auto frames = Textured(40, 30, 3);
    std::vector<const std::uint8_t*> bits = {frames[0].bits(), frames[1].bits(), frames[2].bits()};
    PackedDib out = PackedDib::Create(40, 30, 24);
    Recorder rec;
    // The flag is already clear when the run starts, so the call must return false and still send
    // exactly one final report.
    EdfRunFlag.store(0);
    EXPECT_FALSE(edf_single_pass(bits.data(), 3, 40, 30, out.bits(), &Recorder::Callback,
                                 reinterpret_cast<std::uintptr_t>(&rec), 100));
    EXPECT_EQ(rec.finals(), 1);
    EXPECT_EQ(rec.codes.back(), EDF_ERR_CANCELLED);
}

TEST(EdfFrameSelection, TakesTwentyFourBitFramesOfTheFirstSize) {
    const PackedDib a = PackedDib::Create(40, 30, 24), b = PackedDib::Create(40, 30, 24);
    const PackedDib grey = PackedDib::Create(40, 30, 8), other = PackedDib::Create(41, 30, 24);
    // The list opens with an 8-bit bitmap, so the size must come from the first 24-bit frame, at
    // index 1. The 41-pixel-wide one then fails on size, and skipped holds positions in the list,
    // here 0 and 2.
    const PackedDib* list[] = {&grey, &a, &other, &b};
    const EdfFrameSelection sel = edf_select_frames(list, 4);
    EXPECT_EQ(sel.width, 40);
    EXPECT_EQ(sel.height, 30);
    EXPECT_EQ(sel.bits, (std::vector<const std::uint8_t*>{a.bits(), b.bits()}));
    EXPECT_EQ(sel.skipped, (std::vector<std::size_t>{0, 2}));
}
