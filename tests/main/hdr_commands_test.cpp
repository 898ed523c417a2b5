// The exposure merge from the Composite menu: open shots chosen in the dialog merge into a new
// window; shots of another size are refused while choosing; the browser's file job merges files
// and refuses a series of mixed sizes.

#include "composite/hdr_file_job.h"
#include "composite/ui/hdr_commands.h"
#include "platform/command_ids.h"
#include "sdk/lngx/lngx.h"
#include "support/main_app_fixture.h"
#include "support/test_support.h"
#include "view/ui/scope_view.h"
#include "when_modal.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <functional>

namespace {

// Three exposures of the photograph, a stop and a half apart, as files of 8 (or 16) bits a channel.
QStringList ExposureFiles(const QTemporaryDir& dir, bool deep = false) {
    const cv::Mat photo =
        cv::imread((testsupport::DataDir() / "composite" / "coffee.png").string(), cv::IMREAD_COLOR);
    QStringList files;
    int i = 0;
    for (double gain : {0.35, 1.0, 2.8}) {
        cv::Mat shot;
        // convertTo rounds and clips to the target depth. At gain 2.8 an 8-bit value above 91 ends
        // at 255, so the brightest shot loses its highlights. The factor 257 stretches 0..255 to
        // 0..65535: a value of 100 at gain 0.35 becomes 35 in 8 bits and about 8995 in 16.
        photo.convertTo(shot, deep ? CV_16U : CV_8U, deep ? 257 * gain : gain);
        const QString path = dir.filePath(QStringLiteral("%1%2.png").arg(deep ? "deep" : "shot").arg(i++));
        // A function that returns a value cannot use ASSERT, so a failed write is recorded here
        // and the test runs on.
        EXPECT_TRUE(cv::imwrite(path.toStdString(), shot));
        files << path;
    }
    return files;
}

// The three exposures and one of another size.
QStringList Shots(const QTemporaryDir& dir) {
    QStringList files = ExposureFiles(dir);
    const cv::Mat photo =
        cv::imread((testsupport::DataDir() / "composite" / "coffee.png").string(), cv::IMREAD_COLOR);
    const QString small = dir.filePath(QStringLiteral("small.png"));
    // The crop must lie inside the photograph, or OpenCV throws. The small file goes last, so
    // callers find it at index 3, after the three exposures.
    cv::imwrite(small.toStdString(), photo(cv::Rect(0, 0, 300, 200)));
    files << small;
    return files;
}

class HdrCommandsTest : public MainAppFixture {
protected:
    HdrCommandsTest() : MainAppFixture("ScopeHdrTest") {}
    QTemporaryDir dir_;
};

} // namespace

TEST_F(HdrCommandsTest, ChosenOpenShotsMergeIntoANewWindow) {
    const QStringList shots = Shots(dir_);
    EXPECT_FALSE(Enabled(cmd::ID_COMPOSITE_HDR));
    // The answer is set before the command runs, because Run opens the files at once. mid(0, 3)
    // leaves the small picture out.
    answers().toOpen = shots.mid(0, 3);
    Run(cmd::ID_FILE_OPEN);
    ASSERT_EQ(Frames().size(), 3u);
    ASSERT_TRUE(Enabled(cmd::ID_COMPOSITE_HDR));
    // Starts true, so the check for false also fails when the dialog never came up.
    bool okBefore = true;
    // The handler is armed before Run, which comes back only after the dialog has closed; that is
    // why the captured locals can be read straight after it.
    WhenModal<CHdrDlg>([&](CHdrDlg& dialog) {
        auto* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        okBefore = ok->isEnabled();
        dialog.findChild<QPushButton*>(QStringLiteral("1445"))->click(); // Add all
        ok->click();
    });
    Run(cmd::ID_COMPOSITE_HDR);
    EXPECT_FALSE(okBefore) << "OK waits for two shots";
    ASSERT_EQ(Frames().size(), 4u);
    const PackedDib* merged = Frames().back()->View()->Document().Image();
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->width(), 600);
    EXPECT_EQ(merged->height(), 400);
    EXPECT_EQ(merged->bitCount(), 24);
}

TEST_F(HdrCommandsTest, AShotOfAnotherSizeIsRefusedByName) {
    const QStringList shots = Shots(dir_);
    answers().toOpen = {shots[0], shots[3]};
    Run(cmd::ID_FILE_OPEN);
    ASSERT_EQ(Frames().size(), 2u);
    QString message;
    // True at first for the same reason: only the dialog can make it false.
    bool okAfter = true;
    WhenModal<CHdrDlg>([&](CHdrDlg& dialog) {
        // Armed before the click, because the warning comes up while click() is still running.
        WhenModal<QMessageBox>([&](QMessageBox& box) {
            message = box.text();
            box.accept();
        });
        dialog.findChild<QPushButton*>(QStringLiteral("1445"))->click();
        // Read after the refusal: one of the two shots was accepted, and one alone does not enable
        // OK.
        okAfter = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled();
        dialog.reject();
    });
    Run(cmd::ID_COMPOSITE_HDR);
    EXPECT_TRUE(message.contains(QStringLiteral("small.png"))) << message.toStdString();
    EXPECT_FALSE(okAfter);
    EXPECT_EQ(Frames().size(), 2u);
}

TEST_F(HdrCommandsTest, FileJobMergesFilesAndRefusesMixedSizes) {
    const QStringList shots = Shots(dir_);
    std::vector<std::wstring> same, mixed;
    for (int i = 0; i < 3; ++i)
        same.push_back(shots[i].toStdWString());
    mixed = {shots[0].toStdWString(), shots[3].toStdWString()};

    HdrFileJob job(same);
    ASSERT_TRUE(job.Start(nullptr));
    // Error and TakeResult are read only once WaitFor has reported the end of the job; each round
    // waits with an argument of 50.
    while (!job.WaitFor(50)) {
    }
    EXPECT_EQ(job.Error(), HdrJobError::None);
    EXPECT_EQ(job.TakeResult().width(), 600);

    HdrFileJob refused(mixed);
    // The job still starts with mixed sizes. The mismatch shows only at the end, as the error,
    // together with an empty result.
    ASSERT_TRUE(refused.Start(nullptr));
    while (!refused.WaitFor(50)) {
    }
    EXPECT_EQ(refused.Error(), HdrJobError::SizeMismatch);
    EXPECT_TRUE(refused.TakeResult().empty());
}

// Deep colour end to end: three 48-bit exposures opened from 16-bit files merge into a 48-bit picture.
TEST_F(HdrCommandsTest, DeepColourShotsMergeIntoADeepPicture) {
    answers().toOpen = ExposureFiles(dir_, true);
    Run(cmd::ID_FILE_OPEN);
    ASSERT_EQ(Frames().size(), 3u);
    // 48 bits are three channels of 16. Checking the opened shot first makes sure that the depth
    // was not already lost on loading, before the merge is judged.
    ASSERT_EQ(Frames().back()->View()->Document().Image()->bitCount(), 48);
    ASSERT_TRUE(Enabled(cmd::ID_COMPOSITE_HDR));
    WhenModal<CHdrDlg>([&](CHdrDlg& dialog) {
        dialog.findChild<QPushButton*>(QStringLiteral("1445"))->click(); // Add all
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    Run(cmd::ID_COMPOSITE_HDR);
    ASSERT_EQ(Frames().size(), 4u);
    const PackedDib* merged = Frames().back()->View()->Document().Image();
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->bitCount(), 48);
    const cv::Mat photo =
        cv::imread((testsupport::DataDir() / "composite" / "coffee.png").string(), cv::IMREAD_COLOR);
    EXPECT_EQ(merged->width(), photo.cols);
}
