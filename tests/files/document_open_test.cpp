// Opening into image windows without a main window: the file is read straight into the window's
// document, an unreadable file closes its window, and a SER window steps through the frames of the
// file its document keeps open (an independent writer's file).

#include "config/app_identity.h"
#include "files/image_document.h"
#include "files/ser_file.h"
#include "files/ui/document_open.h"
#include "files/ui/file_command_dialogs.h"
#include "files/ui/ser_commands.h"
#include "picture_rows.h"
#include "support/test_support.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

#include <QPointer>
#include <QSlider>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

#include <fstream>

namespace {

class DocumentOpenTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = TheFileCommandDialogs();
        TheFileCommandDialogs().warn = [this](const QString& text) { warnings_.push_back(text); };
    }
    void TearDown() override {
        TheFileCommandDialogs() = saved_;
        MutableAppIdentity().astronomyMode = false;
    }

    FileCommandDialogs saved_;
    std::vector<QString> warnings_;
    QTemporaryDir dir_;
};

TEST_F(DocumentOpenTest, TheFileGoesStraightIntoTheWindowsDocument) {
    const cv::Mat picture = GradientPicture(31, 19);
    const QString png = dir_.filePath(QStringLiteral("cells.png"));
    ASSERT_TRUE(cv::imwrite(png.toStdString(), picture));

    CScopeFrame frame(FrameKind::Image, 130);
    OpenFileIntoFrame(frame, png);
    const ImageDocument& document = frame.View()->Document();
    ASSERT_NE(document.Image(), nullptr);
    EXPECT_TRUE(HoldsRowsOf(*document.Image(), picture));
    EXPECT_EQ(document.Path(), png);
    EXPECT_TRUE(document.OpenedFromFile());
    EXPECT_FALSE(document.ImageModified());
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("cells.png"));
    EXPECT_TRUE(warnings_.empty());
}

TEST_F(DocumentOpenTest, AnUnreadableFileIsReportedWithItsPathAndItsWindowGoes) {
    const QString bad = dir_.filePath(QStringLiteral("bad.png"));
    std::ofstream(bad.toStdString()) << "no picture";
    QPointer<CScopeFrame> frame = new CScopeFrame(FrameKind::Image, 130);
    OpenFileIntoFrame(*frame, bad);
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_TRUE(warnings_[0].endsWith(QLatin1Char('\n') + bad));
    testsupport::Pump();
    EXPECT_TRUE(frame.isNull());
}

TEST_F(DocumentOpenTest, ASerWindowStepsThroughTheFileItsDocumentKeepsOpen) {
    MutableAppIdentity().astronomyMode = true;
    CScopeFrame frame(FrameKind::Ser, 130);
    OpenFileIntoFrame(frame, QStringLiteral(SCOPE_FILES_FIXTURES "/siril_mono16_3frames.ser"));
    CScopeView& view = *frame.View();
    const SerFile* ser = view.Document().Ser();
    ASSERT_NE(ser, nullptr);
    ASSERT_NE(view.Document().Image(), nullptr);
    ASSERT_NE(frame.PlaybackSlider(), nullptr);
    EXPECT_EQ(frame.PlaybackSlider()->maximum(), 3);
    EXPECT_EQ(ser->Index(), 0);

    StepSerFrame(frame, 1);
    EXPECT_EQ(ser->Index(), 1);
    EXPECT_EQ(frame.PlaybackSlider()->value(), 2);
    ASSERT_NE(view.Document().Image(), nullptr);
    // The slider picks frames too (1-based).
    frame.PlaybackSlider()->setValue(3);
    EXPECT_EQ(ser->Index(), 2);
    EXPECT_TRUE(warnings_.empty());
}

} // namespace
