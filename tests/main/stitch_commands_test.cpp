// Stitching from the Composite menu: four overlapping tiles cut from a photograph, opened as files,
// are chosen on the wizard's first page, stitched flat after Finish on the first option page and
// open as one panorama of the photograph's size; the file job stitches files and refuses files that
// share nothing; the option pages keep their values; open images of another depth than the first are
// not offered.

#include "composite/stitch_job.h"
#include "composite/ui/stitch_commands.h"
#include "document/new_image_window.h"
#include "platform/command_ids.h"
#include "support/main_app_fixture.h"
#include "support/test_support.h"
#include "view/ui/scope_view.h"
#include "when_modal.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <cstring>

namespace {

QStringList Tiles(const QTemporaryDir& dir) {
    const cv::Mat photo =
        cv::imread((testsupport::DataDir() / "composite" / "coffee.png").string(), cv::IMREAD_COLOR);
    QStringList files;
    int i = 0;
    for (const cv::Point at : {cv::Point(0, 0), cv::Point(240, 0), cv::Point(0, 150), cv::Point(240, 150)}) {
        const QString path = dir.filePath(QStringLiteral("tile%1.png").arg(i++));
        cv::imwrite(path.toStdString(), photo(cv::Rect(at, cv::Size(360, 250))));
        files << path;
    }
    return files;
}

class StitchCommandsTest : public MainAppFixture {
protected:
    StitchCommandsTest() : MainAppFixture("ScopeStitchTest") {}
    // Runs Stitch as a user does: every offered image chosen, the plane projection, Finish on the
    // first option page; the sheet's start page and the number chosen go to the pointers.
    void StitchAllFlat(int* startPage = nullptr, std::size_t* chosen = nullptr) {
        WhenModal<CStitchPropertySheet>([startPage, chosen](CStitchPropertySheet& sheet) {
            if (startPage)
                *startPage = sheet.currentId();
            sheet.findChild<QPushButton*>(QStringLiteral("1445"))->click(); // Add all
            if (chosen)
                *chosen = sheet.Chosen().size();
            sheet.next();
            if (auto* projection = sheet.currentPage()->findChild<QComboBox*>(QStringLiteral("1147")))
                projection->setCurrentIndex(0); // plane
            sheet.button(QWizard::FinishButton)->click();
            if (sheet.isVisible())
                sheet.reject();
        });
        Run(cmd::ID_COMPOSITE_STITCH);
    }
    QTemporaryDir dir_;
};

} // namespace

TEST_F(StitchCommandsTest, ChosenTilesStitchIntoOnePanoramaWindow) {
    EXPECT_FALSE(Enabled(cmd::ID_COMPOSITE_STITCH));
    answers().toOpen = Tiles(dir_);
    Run(cmd::ID_FILE_OPEN);
    ASSERT_EQ(Frames().size(), 4u);
    ASSERT_TRUE(Enabled(cmd::ID_COMPOSITE_STITCH));
    int startPage = -1;
    std::size_t chosen = 0;
    StitchAllFlat(&startPage, &chosen);
    EXPECT_EQ(startPage, CStitchPropertySheet::ImagePage);
    EXPECT_EQ(chosen, 4u);
    ASSERT_EQ(Frames().size(), 5u) << "the panorama opened in a window of its own";
    const PackedDib* panorama = Frames().back()->View()->Document().Image();
    ASSERT_NE(panorama, nullptr);
    EXPECT_NEAR(panorama->width(), 600, 2);
    EXPECT_NEAR(panorama->height(), 400, 2);
    EXPECT_EQ(LoadStitchOptions().projection, StitchProjection::Plane) << "the page kept its choice";
}

TEST_F(StitchCommandsTest, TheFirstImageSetsTheDepthTheOthersMustShare) {
    for (const int bits : {24, 48, 24}) {
        PackedDib image = PackedDib::Create(64, 48, bits);
        ASSERT_NE(OpenImageWindow(image, NewPictureArgs{}), nullptr);
    }
    ASSERT_EQ(Frames().size(), 3u);
    std::size_t chosen = 0;
    WhenModal<CStitchPropertySheet>([&](CStitchPropertySheet& sheet) {
        sheet.findChild<QPushButton*>(QStringLiteral("1445"))->click(); // Add all
        chosen = sheet.Chosen().size();
        sheet.reject();
    });
    Run(cmd::ID_COMPOSITE_STITCH);
    EXPECT_EQ(chosen, 2u) << "the two 24-bit images, not the 48-bit one";
}

// Deep colour end to end: four 48-bit tiles opened as images stitch to a 48-bit panorama window.
TEST_F(StitchCommandsTest, DeepColourTilesStitchToADeepPanorama) {
    const cv::Mat photo =
        cv::imread((testsupport::DataDir() / "composite" / "coffee.png").string(), cv::IMREAD_COLOR);
    ASSERT_FALSE(photo.empty());
    cv::Mat deep;
    photo.convertTo(deep, CV_16U, 257);
    for (const cv::Point at : {cv::Point(0, 0), cv::Point(240, 0), cv::Point(0, 150), cv::Point(240, 150)}) {
        const cv::Mat tile = deep(cv::Rect(at, cv::Size(360, 250))).clone();
        PackedDib image = PackedDib::Create(tile.cols, tile.rows, 48);
        for (int y = 0; y < tile.rows; ++y)
            std::memcpy(image.topRow(y), tile.ptr(y), std::size_t(tile.cols) * 6);
        ASSERT_NE(OpenImageWindow(image, NewPictureArgs{}), nullptr);
    }
    ASSERT_TRUE(Enabled(cmd::ID_COMPOSITE_STITCH));
    StitchAllFlat();
    ASSERT_EQ(Frames().size(), 5u) << "the panorama opened in a window of its own";
    const PackedDib* panorama = Frames().back()->View()->Document().Image();
    ASSERT_NE(panorama, nullptr);
    EXPECT_EQ(panorama->bitCount(), 48);
    EXPECT_NEAR(panorama->width(), 600, 2);
    EXPECT_NEAR(panorama->height(), 400, 2);
}

TEST_F(StitchCommandsTest, FileJobStitchesFilesAndRefusesUnrelatedOnes) {
    const QStringList tiles = Tiles(dir_);
    StitchOptions flat;
    flat.projection = StitchProjection::Plane;
    std::vector<std::wstring> paths;
    for (const QString& t : tiles)
        paths.push_back(t.toStdWString());
    auto job = StitchJob::ForFiles(paths, flat);
    ASSERT_TRUE(job->Start(nullptr));
    while (!job->WaitFor(50)) {
    }
    EXPECT_EQ(job->Status(), StitchStatus::Done);
    EXPECT_NEAR(job->TakeResult().width(), 600, 2);

    cv::Mat noise(250, 360, CV_8UC3);
    cv::randu(noise, 0, 256);
    const QString unrelated = dir_.filePath(QStringLiteral("noise.png"));
    cv::imwrite(unrelated.toStdString(), noise);
    auto refused = StitchJob::ForFiles({paths[0], unrelated.toStdWString()}, flat);
    ASSERT_TRUE(refused->Start(nullptr));
    while (!refused->WaitFor(50)) {
    }
    EXPECT_NE(refused->Status(), StitchStatus::Done);
    EXPECT_TRUE(refused->TakeResult().empty());
}
