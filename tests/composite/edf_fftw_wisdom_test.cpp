// The FFT planner's choices kept between runs: plans made from them compute what the planner's own
// did, a damaged text is refused whole, and a job writes the file only when it planned something new.
#include "composite/edf_fftw.h"
#include "composite/edf_fftw_wisdom.h"
#include "composite/edf_phase_correlation.h"
#include "edf_scenes.h"

#include <fftw3.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace edftest;

namespace {

std::string Exported() {
    std::string text;
    std::lock_guard lock(edf_fftw_planner_mutex());
    fftwf_export_wisdom([](char c, void* out) { static_cast<std::string*>(out)->push_back(c); }, &text);
    return text;
}

// FFTW writes its choices in the order of its hash table: texts are compared as sets of lines.
std::set<std::string> Lines(const std::string& text) {
    std::set<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.insert(line);
    return lines;
}

void Forget() {
    std::lock_guard lock(edf_fftw_planner_mutex());
    fftwf_forget_wisdom();
}

// The spectrum of a fixed picture of this size, by a plan the planner estimates.
std::vector<float> Spectrum(int width, int height) {
    const int rowFloats = 2 * (width / 2 + 1);
    float* data = fftwf_alloc_real(std::size_t(rowFloats) * height);
    fftwf_plan plan;
    {
        std::lock_guard lock(edf_fftw_planner_mutex());
        plan =
            fftwf_plan_dft_r2c_2d(height, width, data, reinterpret_cast<fftwf_complex*>(data), FFTW_ESTIMATE);
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            data[y * rowFloats + x] = float((x * 37 + y * 101 + x * y) % 251) / 7.0f;
    fftwf_execute(plan);
    std::vector<float> spectrum(data, data + std::size_t(rowFloats) * height);
    {
        std::lock_guard lock(edf_fftw_planner_mutex());
        fftwf_destroy_plan(plan);
    }
    fftwf_free(data);
    return spectrum;
}

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<cv::Mat> TwoFrames(int width, int height) {
    cv::Mat a(height, width, CV_8UC3), b(height, width, CV_8UC3);
    cv::randu(a, 0, 255);
    cv::GaussianBlur(a, b, cv::Size(5, 5), 1.5);
    return {a, b};
}

class FftwWisdom : public ::testing::Test {
protected:
    void TearDown() override {
        edf_set_fftw_wisdom_file({});
        Forget();
    }
    std::filesystem::path File() const {
        return std::filesystem::path(dir_.path().toStdString()) / "cache/fftw-wisdom";
    }
    QTemporaryDir dir_;
};

} // namespace

TEST_F(FftwWisdom, PlansFromKeptChoicesComputeTheSameTransform) {
    Forget();
    const std::vector<float> planned = Spectrum(210, 126);
    const std::string kept = Exported();
    Forget();
    ASSERT_NE(Lines(Exported()), Lines(kept));
    ASSERT_TRUE(EdfImportFftwWisdom(kept));
    EXPECT_EQ(Lines(Exported()), Lines(kept));
    EXPECT_EQ(Spectrum(210, 126), planned);
}

TEST_F(FftwWisdom, ADamagedTextIsRefusedAndNothingOfItKept) {
    Forget();
    const std::string none = Exported();
    Spectrum(210, 126);
    const std::string kept = Exported();
    // FFTW keeps 20 bits of a flag word and ends the program on a wider one.
    std::string wideFlags = kept;
    wideFlags.replace(wideFlags.find(" #x", wideFlags.find("\n")) + 3, 0, "1");
    std::string unknownSolver = kept;
    unknownSolver.replace(unknownSolver.find("(fftwf_") + 1, 5, "nosuch");
    const std::string texts[] = {std::string(), "(not wisdom)", kept.substr(0, kept.size() / 2),
                                 unknownSolver, wideFlags,      std::string("\0(fftw", 6)};
    for (const std::string& text : texts) {
        Forget();
        Spectrum(96, 64); // choices held before a refused text go with it
        EXPECT_FALSE(EdfImportFftwWisdom(text)) << text.substr(0, 90);
        EXPECT_EQ(Exported(), none);
    }
}

TEST_F(FftwWisdom, AJobWritesNewChoicesOnlyAndItsResultStaysTheSame) {
    Forget();
    edf_set_fftw_wisdom_file(File());
    EdfReadFftwWisdom(); // no file yet
    const std::vector<cv::Mat> frames = TwoFrames(120, 90);
    const BufferJobResult first = StackFrames(frames, SinglePass, false);
    ASSERT_EQ(first.code, EDF_CODE_DONE);
    ASSERT_TRUE(std::filesystem::exists(File()));
    const std::string written = ReadText(File());
    EXPECT_EQ(Lines(written), Lines(Exported()));
    const auto writtenAt = std::filesystem::last_write_time(File());

    // The next run reads the file back: the same plans, the same composite, nothing to write.
    Forget();
    edf_set_fftw_wisdom_file(File());
    EdfReadFftwWisdom();
    EXPECT_EQ(Lines(Exported()), Lines(written));
    const BufferJobResult again = StackFrames(frames, SinglePass, false);
    ASSERT_EQ(again.code, EDF_CODE_DONE);
    EXPECT_EQ(cv::norm(again.image, first.image, cv::NORM_INF), 0.0);
    EXPECT_EQ(std::filesystem::last_write_time(File()), writtenAt);

    // Another frame size is planned anew, and its choices join the file.
    ASSERT_EQ(StackFrames(TwoFrames(100, 76), SinglePass, false).code, EDF_CODE_DONE);
    const std::string grown = ReadText(File());
    EXPECT_TRUE(std::ranges::includes(Lines(grown), Lines(written)));
    EXPECT_GT(grown.size(), written.size());
    Forget();
    EXPECT_TRUE(EdfImportFftwWisdom(grown));
}

TEST_F(FftwWisdom, ADamagedFileIsLeftUnreadAndReplacedByTheNextJob) {
    std::filesystem::create_directories(File().parent_path());
    std::ofstream(File(), std::ios::binary) << "(fftw-3.3.10 fftwf_wisdom #x0 #x0 #x0 #x0 (damaged";
    Forget();
    const std::string none = Exported();
    edf_set_fftw_wisdom_file(File());
    EdfReadFftwWisdom();
    EXPECT_EQ(Exported(), none);
    ASSERT_EQ(StackFrames(TwoFrames(120, 90), SinglePass, false).code, EDF_CODE_DONE);
    Forget();
    EXPECT_TRUE(EdfImportFftwWisdom(ReadText(File())));
}

// Where choices are kept, the registration's transforms are planned by timing the candidates, and
// which one won depends on the run. Kept in the file, those choices are the next run's plans: the
// same composite, nothing new to write.
TEST_F(FftwWisdom, AnAlignedJobsTimedChoicesAreKeptAndGiveTheSameCompositeAgain) {
    const auto fresh = [&] {
        Forget();
        EdfReleasePhaseTransforms();
        edf_set_fftw_wisdom_file(File());
        EdfReadFftwWisdom();
    };
    const cv::Mat sharp = SharpPattern(200, 150, 7);
    cv::Mat moved;
    cv::warpAffine(sharp, moved, cv::Matx23d(1.01, 0, -2.6, 0, 1.01, 1.4), sharp.size(), cv::INTER_CUBIC,
                   cv::BORDER_REFLECT);
    cv::GaussianBlur(moved, moved, cv::Size(5, 5), 1.2);
    const std::vector<cv::Mat> frames{sharp, moved};

    fresh();
    const BufferJobResult first = StackFrames(frames, Maximum, true);
    ASSERT_EQ(first.code, EDF_CODE_DONE);
    const std::string written = ReadText(File());
    ASSERT_FALSE(written.empty());
    const auto writtenAt = std::filesystem::last_write_time(File());

    fresh();
    const BufferJobResult again = StackFrames(frames, Maximum, true);
    ASSERT_EQ(again.code, EDF_CODE_DONE);
    EXPECT_EQ(cv::norm(again.image, first.image, cv::NORM_INF), 0.0);
    EXPECT_EQ(std::filesystem::last_write_time(File()), writtenAt);
    EXPECT_EQ(Lines(ReadText(File())), Lines(written));
}
