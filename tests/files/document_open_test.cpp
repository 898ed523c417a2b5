// Opening without a main window: the file is read into a new document before any window exists, an
// unreadable file gives no document, and a SER window steps through the frames of the file its
// document keeps open (an independent writer's file).

#include "config/app_identity.h"
#include "document/document_views.h"
#include "document/image_document.h"
#include "document/image_window.h"
#include "english_texts.h"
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
#include "view/ui/view_zoom.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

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

    // A read document in a window of its own, shown as the image windows show one.
    static std::unique_ptr<CScopeFrame> ShowRead(const QString& path, bool serWindow) {
        std::unique_ptr<ImageDocument> document = ReadDocument(path, serWindow);
        if (!document)
            return nullptr;
        auto frame = std::make_unique<CScopeFrame>(std::move(document), 130);
        frame->View()->FollowNewDocument({});
        FollowReadDocument(frame->View()->AsImageWindow());
        return frame;
    }

    FileCommandDialogs saved_;
    std::vector<QString> warnings_;
    QTemporaryDir dir_;
};

TEST_F(DocumentOpenTest, TheFileIsReadIntoADocumentThatAWindowThenShows) {
    const cv::Mat picture = GradientPicture(31, 19);
    const QString png = dir_.filePath(QStringLiteral("cells.png"));
    ASSERT_TRUE(cv::imwrite(png.toStdString(), picture));

    std::unique_ptr<ImageDocument> document = ReadDocument(png, false);
    ASSERT_NE(document, nullptr);
    ASSERT_NE(document->Image(), nullptr);
    EXPECT_TRUE(HoldsRowsOf(*document->Image(), picture));
    EXPECT_EQ(document->Path(), png);
    EXPECT_TRUE(document->OpenedFromFile());
    EXPECT_FALSE(document->ImageModified());
    // The opened picture is the first state of the document's own history.
    ASSERT_EQ(document->History().Items().size(), 1u);
    EXPECT_EQ(document->History().Current(), 0);

    const ImageDocument* read = document.get();
    CScopeFrame frame(std::move(document), 130);
    frame.View()->FollowNewDocument({});
    EXPECT_EQ(&frame.View()->Document(), read);
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("cells.png"));
    EXPECT_TRUE(warnings_.empty());
}

TEST_F(DocumentOpenTest, AnUnreadableFileIsReportedWithItsPathAndGivesNoDocument) {
    const QString bad = dir_.filePath(QStringLiteral("bad.png"));
    std::ofstream(bad.toStdString()) << "no picture";
    EXPECT_EQ(ReadDocument(bad, false), nullptr);
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_EQ(warnings_[0], OpenFailureText(bad, lngx_string("ids_opencause_format")));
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
        warnings_.clear();
        EXPECT_EQ(ReadDocument(path, serWindow), nullptr);
        ASSERT_EQ(warnings_.size(), 1u);
        EXPECT_EQ(warnings_[0], OpenFailureText(path, lngx_string(c.cause)));
        EXPECT_FALSE(warnings_[0].contains(u"unsupported image format"));
        EXPECT_FALSE(warnings_[0].contains(lngx_string("ids_errorfile")));
    }
}

// The size refusal reads as the cause of the sentence: lower case, one full stop at the end.
TEST_F(DocumentOpenTest, ThePictureSizeRefusalIsTheCauseOfOneSentence) {
    const EnglishTexts english;
    const QString png = dir_.filePath(QStringLiteral("wide.png"));
    ASSERT_TRUE(cv::imwrite(png.toStdString(), cv::Mat(23, 29, CV_8UC3, cv::Scalar(1, 2, 3))));
    const std::uint64_t saved = DecodedPixelLimit();
    SetDecodedPixelLimit(100);
    EXPECT_EQ(ReadDocument(png, false), nullptr);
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
    const std::unique_ptr<CScopeFrame> shown =
        ShowRead(QStringLiteral(SCOPE_FILES_FIXTURES "/siril_mono16_3frames.ser"), true);
    ASSERT_NE(shown, nullptr);
    CScopeFrame& frame = *shown;
    CScopeView& view = *frame.View();
    const SerFile* ser = view.Document().Ser();
    ASSERT_NE(ser, nullptr);
    ASSERT_NE(view.Document().Image(), nullptr);
    ASSERT_NE(frame.PlaybackSlider(), nullptr);
    EXPECT_EQ(frame.PlaybackSlider()->maximum(), 3);
    EXPECT_EQ(ser->Index(), 0);

    StepSerFrame(frame.View()->AsImageWindow(), 1);
    EXPECT_EQ(ser->Index(), 1);
    EXPECT_EQ(frame.PlaybackSlider()->value(), 2);
    ASSERT_NE(view.Document().Image(), nullptr);
    // The slider picks frames too (1-based).
    frame.PlaybackSlider()->setValue(3);
    EXPECT_EQ(ser->Index(), 2);
    EXPECT_TRUE(warnings_.empty());
}

// Stepping and sliding read every frame of a grey SER into the window's one picture, and each frame's
// display copy is written over the last one's: nothing is made afresh per frame. The shown pixels are
// the file's bytes as OpenCV reads them.
TEST_F(DocumentOpenTest, SteppingAGreySerMakesNoNewPictureAndShowsEveryFrame) {
    MutableAppIdentity().astronomyMode = true;
    constexpr int kWidth = 64, kHeight = 48, kFrames = 5;
    constexpr std::size_t kHeaderBytes = 178;
    // The header another program wrote, made to say 8-bit mono frames of this size.
    std::vector<std::uint8_t> bytes =
        testsupport::ReadFileBytes(SCOPE_FILES_FIXTURES "/siril_mono16_3frames.ser");
    bytes.resize(kHeaderBytes);
    bytes = Changed(Changed(Changed(Changed(bytes, 26, kWidth), 30, kHeight), 34, 8), 38, kFrames);
    cv::RNG random(29);
    for (int n = 0; n < kFrames; ++n) {
        cv::Mat samples(kHeight, kWidth, CV_8UC1);
        random.fill(samples, cv::RNG::UNIFORM, 0, 256);
        bytes.insert(bytes.end(), samples.datastart, samples.dataend);
    }
    const QString path = dir_.filePath(QStringLiteral("grey8.ser"));
    testsupport::WriteFileBytes(path.toStdString(), bytes);
    auto frameInFile = [&](int n) {
        return cv::Mat(kHeight, kWidth, CV_8UC1,
                       bytes.data() + kHeaderBytes + std::size_t(n) * kWidth * kHeight);
    };

    const std::unique_ptr<CScopeFrame> shown = ShowRead(path, true);
    ASSERT_NE(shown, nullptr);
    CScopeFrame& frame = *shown;
    frame.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    frame.resize(400, 300);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    CScopeView& view = *frame.View();
    const PackedDib* picture = view.Document().Image();
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->bitCount(), 8);
    const std::uint8_t* pixels = picture->data();
    auto grab = [&] {
        QApplication::processEvents();
        return view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };

    // Half size: each painted pixel is the frame's pixel under it, taken from the window's one picture.
    view.Zooming().SetZoom(1, 2);
    for (int n = 1; n < kFrames; ++n) {
        SCOPED_TRACE(n);
        StepSerFrame(frame.View()->AsImageWindow(), 1);
        const QImage shot = grab();
        EXPECT_EQ(view.DisplayCopy().CurrentSource(), ViewDisplayCopy::Source::Image);
        EXPECT_EQ(view.Document().Image(), picture);
        EXPECT_EQ(picture->data(), pixels);
        const QPoint corner = view.GetImageRect().topLeft() - view.ScrollPosition();
        const cv::Mat expected = frameInFile(n);
        int mismatches = 0;
        for (int y = 0; y < kHeight / 2; ++y)
            for (int x = 0; x < kWidth / 2; ++x)
                mismatches +=
                    qGreen(shot.pixel(corner + QPoint(x, y))) != expected.at<std::uint8_t>(2 * y, 2 * x);
        EXPECT_EQ(mismatches, 0);
    }

    // Actual size, sliding back: the screen shows the file's bytes exactly.
    view.Zooming().SetZoom(1, 1);
    frame.PlaybackSlider()->setValue(2);
    EXPECT_EQ(view.Document().Ser()->Index(), 1);
    const QImage shot = grab();
    EXPECT_EQ(picture->data(), pixels);
    const QPoint corner = view.GetImageRect().topLeft() - view.ScrollPosition();
    const cv::Mat expected = frameInFile(1);
    int mismatches = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            mismatches += shot.pixel(corner + QPoint(x, y)) != qRgb(expected.at<std::uint8_t>(y, x),
                                                                    expected.at<std::uint8_t>(y, x),
                                                                    expected.at<std::uint8_t>(y, x));
    EXPECT_EQ(mismatches, 0);
    EXPECT_TRUE(warnings_.empty());
}

// Deep grey enlarged beyond twice its size is painted from one 8-bit conversion, made again for each
// frame in the same memory.
TEST_F(DocumentOpenTest, SteppingADeepGreySerConvertsEachFrameIntoOneBuffer) {
    MutableAppIdentity().astronomyMode = true;
    const std::vector<std::uint8_t> bytes =
        testsupport::ReadFileBytes(SCOPE_FILES_FIXTURES "/siril_mono16_3frames.ser");
    const std::unique_ptr<CScopeFrame> shown =
        ShowRead(QStringLiteral(SCOPE_FILES_FIXTURES "/siril_mono16_3frames.ser"), true);
    ASSERT_NE(shown, nullptr);
    CScopeFrame& frame = *shown;
    frame.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    frame.resize(400, 300);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    CScopeView& view = *frame.View();
    const PackedDib* picture = view.Document().Image();
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->bitCount(), 16);
    // Actual size: a display copy of the frame's size, rebuilt for the next frame in the same memory.
    view.Zooming().SetZoom(1, 1);
    QApplication::processEvents();
    view.viewport()->grab();
    ASSERT_EQ(view.DisplayCopy().CurrentSource(), ViewDisplayCopy::Source::ScaledCopy);
    const uchar* copyMemory = view.DisplayCopy().ScaledCopyForTesting().constBits();
    StepSerFrame(frame.View()->AsImageWindow(), 1);
    view.viewport()->grab();
    EXPECT_EQ(view.Document().Image(), picture);
    EXPECT_EQ(view.DisplayCopy().ScaledCopyForTesting().constBits(), copyMemory);
    EXPECT_EQ(qGreen(view.DisplayCopy().ScaledCopyForTesting().pixel(3, 2)),
              bytes[178 + 16 * 12 * 2 + (2 * 16 + 3) * 2 + 1]);

    view.Zooming().SetZoom(4, 1);
    frame.PlaybackSlider()->setValue(1);
    QApplication::processEvents();
    view.viewport()->grab();
    ASSERT_EQ(view.DisplayCopy().CurrentSource(), ViewDisplayCopy::Source::FullConversion);
    const std::uint8_t* conversionMemory = view.DisplayCopy().ConversionForTesting().data();
    for (int n = 1; n < 3; ++n) {
        SCOPED_TRACE(n);
        StepSerFrame(frame.View()->AsImageWindow(), 1);
        view.viewport()->grab();
        const PackedDib& conversion = view.DisplayCopy().ConversionForTesting();
        ASSERT_TRUE(conversion);
        EXPECT_EQ(view.Document().Image(), picture);
        EXPECT_EQ(conversion.data(), conversionMemory);
        // 16 significant bits: the shown sample is the high byte of the little-endian sample.
        const cv::Mat samples(12, 16, CV_16UC1,
                              const_cast<std::uint8_t*>(bytes.data()) + 178 + n * 16 * 12 * 2);
        int mismatches = 0;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x)
                mismatches += conversion.topRow(y)[x] != samples.at<std::uint16_t>(y, x) >> 8;
        EXPECT_EQ(mismatches, 0);
    }
}
} // namespace
