// Opening into image windows without a main window: the file is read straight into the window's
// document, an unreadable file closes its window, and a SER window steps through the frames of the
// file its document keeps open (an independent writer's file).

#include "config/app_identity.h"
#include "english_texts.h"
#include "files/image_document.h"
#include "files/open_failure.h"
#include "files/ser_file.h"
#include "files/ui/document_open.h"
#include "files/ui/file_command_dialogs.h"
#include "files/ui/ser_commands.h"
#include "image/pixel_limit.h"
#include "picture_rows.h"
#include "sdk/lngx/lngx.h"
#include "support/test_support.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

#include <QFileInfo>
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
    EXPECT_EQ(warnings_[0], OpenFailureText(bad, lngx_string("ids_opencause_format")));
    testsupport::Pump();
    EXPECT_TRUE(frame.isNull());
}

std::vector<std::uint8_t> Changed(std::vector<std::uint8_t> bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes.at(at + std::size_t(i)) = std::uint8_t(value >> (8 * i));
    return bytes;
}

// A FITS header block of the given cards.
std::vector<std::uint8_t> FitsHeader(const std::vector<std::string>& cards) {
    std::string block;
    for (const std::string& card : cards)
        block += card + std::string(80 - card.size(), ' ');
    block.resize(2880, ' ');
    return {block.begin(), block.end()};
}

// Every file that does not open says which file and why in one sentence of the program's own; the
// readers' and the library's texts ("unsupported image format", "The file could not be read.") are
// never what the user reads.
TEST_F(DocumentOpenTest, FilesThatDoNotOpenSayWhichAndWhyInOneSentence) {
    const EnglishTexts english;
    MutableAppIdentity().astronomyMode = true;
    const std::vector<std::uint8_t> ser =
        testsupport::ReadFileBytes(SCOPE_FILES_FIXTURES "/siril_mono16_3frames.ser");
    ASSERT_GT(ser.size(), 300u);
    std::vector<std::uint8_t> wrongMark = ser;
    wrongMark[0] = 'X';
    const std::vector<std::uint8_t> cutBeforeAFrame(ser.begin(), ser.begin() + 200);
    std::vector<std::uint8_t> twoAxes = FitsHeader(
        {"SIMPLE  =                    T", "BITPIX  =                    8", "NAXIS   =                    2",
         "NAXIS1  =                  100", "NAXIS2  =                  100", "END"});
    twoAxes.resize(2880 + 2880); // the data end before a third of the picture
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes; // none: the file is missing
        const char* cause;
    };
    const Case cases[] = {
        {"axes999.fits",
         FitsHeader({"SIMPLE  =                    T", "BITPIX  =                    8",
                     "NAXIS   =                  999", "END"}),
         "ids_opencause_damaged"},
        {"table.fits",
         FitsHeader({"SIMPLE  =                    T", "BITPIX  =                    8",
                     "NAXIS   =                    1", "NAXIS1  =                    0", "END"}),
         "ids_opencause_nopicture"},
        {"short.fits", twoAxes, "ids_opencause_cutshort"},
        {"mark.ser", wrongMark, "ids_opencause_notser"},
        {"width7.ser", Changed(ser, 26, 7), "ids_opencause_serheader"},
        {"colour5.ser", Changed(ser, 18, 5), "ids_opencause_sercolour"},
        {"cut.ser", cutBeforeAFrame, "ids_opencause_serframes"},
        {"missing.ser", {}, "ids_opencause_missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir_.filePath(QString::fromLatin1(c.name));
        if (!c.bytes.empty())
            testsupport::WriteFileBytes(path.toStdString(), c.bytes);
        const bool serWindow = path.endsWith(u".ser");
        QPointer<CScopeFrame> frame = new CScopeFrame(serWindow ? FrameKind::Ser : FrameKind::Image, 130);
        warnings_.clear();
        OpenFileIntoFrame(*frame, path);
        ASSERT_EQ(warnings_.size(), 1u);
        EXPECT_EQ(warnings_[0], OpenFailureText(path, lngx_string(c.cause)));
        EXPECT_FALSE(warnings_[0].contains(u"unsupported image format"));
        EXPECT_FALSE(warnings_[0].contains(lngx_string("ids_errorfile")));
        testsupport::Pump();
        EXPECT_TRUE(frame.isNull());
    }
}

// The size refusal reads as the cause of the sentence: lower case, one full stop at the end.
TEST_F(DocumentOpenTest, ThePictureSizeRefusalIsTheCauseOfOneSentence) {
    const EnglishTexts english;
    const QString png = dir_.filePath(QStringLiteral("wide.png"));
    ASSERT_TRUE(cv::imwrite(png.toStdString(), cv::Mat(23, 29, CV_8UC3, cv::Scalar(1, 2, 3))));
    const std::uint64_t saved = DecodedPixelLimit();
    SetDecodedPixelLimit(100);
    QPointer<CScopeFrame> frame = new CScopeFrame(FrameKind::Image, 130);
    OpenFileIntoFrame(*frame, png);
    SetDecodedPixelLimit(saved);
    ASSERT_EQ(warnings_.size(), 1u);
    const QString prefix = OpenFailureText(png, QStringLiteral("@")).section(u'@', 0, 0);
    ASSERT_TRUE(warnings_[0].startsWith(prefix)) << warnings_[0].toStdString();
    const QString cause = warnings_[0].mid(prefix.size());
    EXPECT_TRUE(cause.startsWith(u"the picture is 29 x 23 pixels")) << cause.toStdString();
    EXPECT_TRUE(cause.endsWith(u"opens.")) << cause.toStdString();
    EXPECT_FALSE(cause.endsWith(u"..")) << cause.toStdString();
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
