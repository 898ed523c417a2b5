// Reduced-scale JPEG decoding for previews, against OpenCV's own reduced reads (IMREAD_REDUCED_*),
// which ask libjpeg for the same DCT scales.

#include "outside_tools.h"
#include "sdk/imagefile/fotrix.h"
#include "sdk/imagefile/jpeg_reduced.h"
#include "support/test_images.h"

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Checks OpenJpegReduced on JPEGs that the tests write from generated pictures. The helper Write
// puts each file into a folder that is made before a test and removed after it, so the files live
// no longer than one test. The decoded picture then goes through TopDown into an OpenCV matrix,
// where it can be compared with what cv::imread gives at the same scale.
class JpegReducedTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        folder = fs::temp_directory_path() / ("scope-jpeg-reduced-" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path Write(const char* name, const cv::Mat& picture) {
        const fs::path path = folder / name;
        // An ASSERT macro needs a function returning void, so a failed write is recorded here and
        // the test goes on with the path.
        EXPECT_TRUE(cv::imwrite(path.string(), picture, {cv::IMWRITE_JPEG_QUALITY, 92}));
        return path;
    }
    // Copies row by row through topRow, so that row 0 is the top one and padding at the end of a
    // row stays out. Depths other than 8 bits are taken as three bytes per pixel, in the order
    // OpenCV uses too.
    static cv::Mat TopDown(const PackedDib& picture) {
        const int type = picture.bitCount() == 8 ? CV_8UC1 : CV_8UC3;
        cv::Mat m(picture.height(), picture.width(), type);
        for (int y = 0; y < m.rows; ++y)
            std::memcpy(m.ptr(y), picture.topRow(y), m.cols * m.elemSize());
        return m;
    }
    fs::path folder;
};

TEST_F(JpegReducedTest, TheSmallestScaleKeepingTheLeastSizeIsChosen) {
    const fs::path big = Write("big.jpg", testsupport::TestPicture(2400, 1800));
    const fs::path small = Write("small.jpg", testsupport::TestPicture(300, 200));
    // The sizes follow from the shorter side. For 2400 x 1800, an eighth is 300 x 225: enough for
    // 192, but one short for 226, which therefore gets a quarter, 600 x 450. A least size of 1000
    // rules out the half with its 900 rows, and 0 asks for the full size. The small picture would
    // shrink to 150 x 100 at a half, so it stays whole.
    struct Case {
        fs::path file;
        int least;
        cv::Size decoded;
        int opencvFlag; // OpenCV's read at the same scale
    } cases[] = {
        {big, 192, {300, 225}, cv::IMREAD_REDUCED_COLOR_8},
        {big, 226, {600, 450}, cv::IMREAD_REDUCED_COLOR_4},
        {big, 500, {1200, 900}, cv::IMREAD_REDUCED_COLOR_2},
        {big, 1000, {2400, 1800}, cv::IMREAD_COLOR},
        {big, 0, {2400, 1800}, cv::IMREAD_COLOR},
        {small, 192, {300, 200}, cv::IMREAD_COLOR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.filename().string() + " least " + std::to_string(c.least));
        std::string error;
        const ReducedJpeg jpeg = OpenJpegReduced(c.file, c.least, c.least, error);
        ASSERT_TRUE(jpeg.picture) << error;
        EXPECT_EQ(cv::Size(jpeg.picture.width(), jpeg.picture.height()), c.decoded);
        const cv::Mat whole = cv::imread(c.file.string(), cv::IMREAD_COLOR);
        EXPECT_EQ(cv::Size(jpeg.fullWidth, jpeg.fullHeight), whole.size());
        const cv::Mat reference = cv::imread(c.file.string(), c.opencvFlag);
        ASSERT_EQ(reference.size(), c.decoded);
        EXPECT_LE(cv::norm(TopDown(jpeg.picture), reference, cv::NORM_INF), 1);
    }
}

TEST_F(JpegReducedTest, GreyStaysGreyAndTheExifOrientationTurnsTheFullSizeToo) {
    cv::Mat grey;
    cv::extractChannel(testsupport::TestPicture(1600, 800), grey, 1);
    const fs::path greyFile = Write("grey.jpg", grey);
    std::string error;
    // An eighth of 1600 x 800 is 200 x 100, so the height exactly meets the least size: the limit
    // is inclusive.
    const ReducedJpeg g = OpenJpegReduced(greyFile, 100, 100, error);
    ASSERT_TRUE(g.picture) << error;
    EXPECT_EQ(g.picture.bitCount(), 8);
    EXPECT_EQ(cv::Size(g.picture.width(), g.picture.height()), cv::Size(200, 100));
    EXPECT_LE(cv::norm(TopDown(g.picture), cv::imread(greyFile.string(), cv::IMREAD_REDUCED_GRAYSCALE_8),
                       cv::NORM_INF),
              1);

    // Orientation 6 is a quarter turn, so the stored 1600 x 800 becomes 800 x 1600 and its eighth
    // 100 x 200. The grey checks above have already run if this part is skipped.
    const fs::path turned = Write("turned.jpg", testsupport::TestPicture(1600, 800));
    if (!outside::Shell("exiftool -q -overwrite_original -n -Orientation=6 " + outside::Quoted(turned)))
        GTEST_SKIP() << "exiftool is not installed";
    const ReducedJpeg t = OpenJpegReduced(turned, 100, 100, error);
    ASSERT_TRUE(t.picture) << error;
    ImageFileInfo info{};
    const PackedDib whole = Fotrix_Open(turned, &info);
    ASSERT_TRUE(whole);
    EXPECT_EQ(cv::Size(t.fullWidth, t.fullHeight), cv::Size(whole.width(), whole.height()));
    EXPECT_EQ(cv::Size(t.fullWidth, t.fullHeight), cv::Size(800, 1600));
    EXPECT_EQ(cv::Size(t.picture.width(), t.picture.height()), cv::Size(100, 200));
}

TEST_F(JpegReducedTest, DamagedAndForeignFilesGiveAnErrorAndNoPicture) {
    const fs::path good = Write("good.jpg", testsupport::TestPicture(640, 480));
    const auto size = fs::file_size(good);
    fs::copy_file(good, folder / "cut.jpg");
    fs::resize_file(folder / "cut.jpg", size / 3);
    const fs::path png = folder / "picture.png";
    ASSERT_TRUE(cv::imwrite(png.string(), testsupport::TestPicture(64, 48)));
    // The error text is declared inside the loop, so a message left by one file cannot satisfy the
    // check for the next.
    for (const fs::path& file : {folder / "cut.jpg", png, folder / "missing.jpg"}) {
        SCOPED_TRACE(file.filename().string());
        std::string error;
        const ReducedJpeg jpeg = OpenJpegReduced(file, 192, 192, error);
        EXPECT_FALSE(jpeg.picture);
        EXPECT_FALSE(error.empty());
    }
}

} // namespace
