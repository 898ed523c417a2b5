// The File commands as the running program routes them: the main window's command, the active image
// window, the file code, and files read back by OpenCV.

#include "config/app_identity.h"
#include "files/fits_file.h"
#include "files/ser_file.h"
#include "files/tft_file.h"
#include "files/ui/file_command_dialogs.h"
#include "files/ui/save_dialog.h"
#include "main/scope_app.h"
#include "main/startup_foundation.h"
#include "mainframe/close_windows.h"
#include "mainframe/ui/mainframe.h"
#include "mainframe/ui/status_bar.h"
#include "platform/command_ids.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "sdk/imagefile/fotrix.h"
#include "support/app_bench.h"
#include "support/test_images.h"
#include "support/test_support.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

#include <cstring>
#include <fstream>

namespace {

using testsupport::MatOf;
using testsupport::Pump;
using testsupport::SameImage;
using testsupport::TestPicture;

// A SER file of 8-bit mono frames: frame n has every sample 10 * (n + 1) plus its row.
QString WriteSer(const QString& path, int frames, int width = 16, int height = 12) {
    SerHeader h;
    std::memcpy(h.bytes.data(), "LUCAM-RECORDER", 14);
    h.SetU32(22, 0);
    h.SetU32(26, std::uint32_t(width));
    h.SetU32(30, std::uint32_t(height));
    h.SetU32(34, 8);
    h.SetU32(38, std::uint32_t(frames));
    std::ofstream out(path.toStdString(), std::ios::binary);
    out.write(reinterpret_cast<const char*>(h.bytes.data()), std::streamsize(h.bytes.size()));
    for (int n = 0; n < frames; ++n)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                out.put(char(10 * (n + 1) + y));
    return path;
}

// The grey value of the top-left pixel, whatever the SER reader's pixel layout.
int TopLeftGrey(const PackedDib& dib) {
    return dib.topRow(0)[0];
}

class FileCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetConfigurationLoaderForTesting([] {
            MutableAppIdentity().productName = QStringLiteral("ScopeFileTest");
            MutableAppIdentity().companyName = QStringLiteral("ScopeTests");
            return std::optional<QString>();
        });
        AppBench::ClearProfile();
        MutableAppIdentity().astronomyMode = astronomy_;
        saved_ = TheFileCommandDialogs();
        FileCommandDialogs& d = TheFileCommandDialogs();
        d.warn = [this](const QString& text) { warnings_.push_back(text); };
        d.inform = [this](const QString& text) { informs_.push_back(text); };
        d.ask = [this](const QString&, bool) { return answer_; };
        d.chooseOpenFiles = [this](QWidget*, bool) { return toOpen_; };
        d.chooseSaveAs = [this](QWidget*, const PackedDib&, QString* path, ImageFileInfo* record) {
            if (saveAsPath_.isEmpty())
                return false;
            *path = saveAsPath_;
            record->FormatId = Fotrix_GetExtFmt(std::filesystem::path(saveAsPath_.toStdString()));
            return true;
        };
        d.quickSaveRename = [this](QString* name, const QString&) {
            if (rename_.isEmpty())
                return false;
            *name = rename_;
            return true;
        };
        ASSERT_TRUE(core_.InitInstance({QStringLiteral("scope")}));
    }
    void TearDown() override {
        for (QMdiSubWindow* w : main().mdiArea()->subWindowList())
            if (auto* f = qobject_cast<CScopeFrame*>(w); f && f->View())
                SendScopeMessage(f, 1147 /* close without asking */, 0, 0);
        Pump();
        main().close();
        core_.ExitInstance(0);
        TheFileCommandDialogs() = saved_;
        MutableAppIdentity().astronomyMode = false;
    }

    CMainFrame& main() { return *core_.mainFrame(); }
    std::vector<CScopeFrame*> Frames() {
        std::vector<CScopeFrame*> frames;
        for (QMdiSubWindow* w : main().mdiArea()->subWindowList())
            if (auto* f = qobject_cast<CScopeFrame*>(w))
                frames.push_back(f);
        return frames;
    }
    void Run(unsigned id) {
        main().RunCommand(id);
        Pump();
    }
    CScopeView* OpenOne(const QString& path) {
        toOpen_ = {path};
        Run(cmd::ID_FILE_OPEN);
        const auto frames = Frames();
        if (frames.empty())
            return nullptr;
        main().mdiArea()->setActiveSubWindow(frames.back());
        return frames.back()->View();
    }
    QString WriteTiff(const QString& name, const cv::Mat& picture) {
        const QString path = dir_.filePath(name);
        EXPECT_TRUE(cv::imwrite(path.toStdString(), picture));
        return path;
    }

    void ExpectTruncated(const std::vector<QString>& paths) {
        for (const QString& path : paths) {
            ASSERT_TRUE(QFile::resize(path, QFileInfo(path).size() / 3)) << path.toStdString();
            warnings_.clear();
            toOpen_ = {path};
            Run(cmd::ID_FILE_OPEN);
            EXPECT_TRUE(Frames().empty()) << path.toStdString();
            ASSERT_EQ(warnings_.size(), 1u) << path.toStdString();
            EXPECT_TRUE(warnings_[0].contains(path)) << warnings_[0].toStdString();
        }
    }

    bool astronomy_ = false;
    QTemporaryDir dir_;
    ScopeAppCore core_;
    FileCommandDialogs saved_;
    std::vector<QString> warnings_;
    std::vector<QString> informs_;
    int answer_ = 3;
    QStringList toOpen_;
    QString saveAsPath_;
    QString rename_;
};

TEST_F(FileCommandsTest, OpenReadsAFileWrittenByOpenCvIntoANewWindow) {
    const cv::Mat picture = TestPicture(37, 21);
    const QString tiff = WriteTiff(QStringLiteral("sample.tif"), picture);
    CScopeView* view = OpenOne(tiff);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->Image(), nullptr);
    EXPECT_TRUE(SameImage(MatOf(*view->Image()), picture));
    EXPECT_EQ(view->FilePath(), tiff);
    EXPECT_EQ(view->Frame()->windowTitle(), QStringLiteral("sample.tif"));

    // The same file again activates its window; an empty choice or Cancel opens nothing.
    OpenOne(tiff);
    toOpen_ = {};
    Run(cmd::ID_FILE_OPEN);
    EXPECT_EQ(Frames().size(), 1u);
}

TEST_F(FileCommandsTest, OpenOfADamagedFileSaysSoAndLeavesNoWindow) {
    const QString bad = dir_.filePath(QStringLiteral("broken.png"));
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\x89PNG\r\n\x1a\n garbage");
    f.close();
    toOpen_ = {bad};
    Run(cmd::ID_FILE_OPEN);
    EXPECT_TRUE(Frames().empty());
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_TRUE(warnings_[0].contains(bad));
}

// Every format's file cut to a third of its length: the Open command names the file in one warning
// and opens no window.
TEST_F(FileCommandsTest, TruncatedFileOfEachFormatSaysSoAndLeavesNoWindow) {
    const cv::Mat picture = TestPicture(64, 48);
    std::vector<QString> paths;
    for (const char* ext : {"tif", "png", "jpg", "bmp"})
        paths.push_back(WriteTiff(QStringLiteral("cut.%1").arg(QLatin1String(ext)), picture));
    PackedDib image = PackedDib::Create(64, 48, 24);
    for (int v : {kTftPlain, kTftLossless, kTftJpeg}) {
        const QString path = dir_.filePath(QStringLiteral("cut%1.tft").arg(v));
        ASSERT_TRUE(WriteTftFile(image, path.toStdString(), TftWriteOptions{.compress = v}, nullptr));
        paths.push_back(path);
    }
    ExpectTruncated(paths);
}

TEST_F(FileCommandsTest, SaveAsPngWritesWhatOpenCvReadsAndTheWindowTakesThePath) {
    const cv::Mat picture = TestPicture(40, 30);
    CScopeView* view = OpenOne(WriteTiff(QStringLiteral("in.tif"), picture));
    ASSERT_NE(view, nullptr);
    saveAsPath_ = dir_.filePath(QStringLiteral("out.png"));
    Run(cmd::ID_FILE_SAVE_AS);
    const cv::Mat back = cv::imread(saveAsPath_.toStdString(), cv::IMREAD_UNCHANGED);
    EXPECT_TRUE(SameImage(back, picture));
    EXPECT_EQ(view->FilePath(), saveAsPath_);
    EXPECT_EQ(view->Frame()->windowTitle(), QStringLiteral("out.png"));
    EXPECT_TRUE(warnings_.empty());

    // Cancel writes nothing and keeps the path.
    saveAsPath_.clear();
    Run(cmd::ID_FILE_SAVE_AS);
    EXPECT_EQ(view->FilePath(), dir_.filePath(QStringLiteral("out.png")));
}

// The real Save As dialog: a user picks PNG and an existing name, says No to replacing it, then Yes.
TEST_F(FileCommandsTest, SaveAsDialogAsksBeforeReplacingAnExistingFile) {
    TheFileCommandDialogs().chooseSaveAs = saved_.chooseSaveAs;
    const cv::Mat picture = TestPicture(16, 8);
    CScopeView* view = OpenOne(WriteTiff(QStringLiteral("pick.tif"), picture));
    ASSERT_NE(view, nullptr);
    const QString target = dir_.filePath(QStringLiteral("taken.png"));
    ASSERT_TRUE(cv::imwrite(target.toStdString(), cv::Mat(4, 4, CV_8UC3, cv::Scalar(9, 9, 9))));

    QObject polling; // the user's polls end with the test
    int replaceQuestions = 0;
    bool replace = false;
    std::function<void()> user = [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            ++replaceQuestions;
            box->button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
        } else if (auto* dialog = qobject_cast<CSaveDlg*>(modal)) {
            if (replaceQuestions == 1 && !replace) {
                dialog->reject(); // the first No kept the dialog open; give up this time
                return;
            }
            for (const QString& filter : dialog->nameFilters())
                if (filter.contains(QStringLiteral("*.png")))
                    dialog->selectNameFilter(filter);
            dialog->selectFile(target);
            QTimer::singleShot(0, &polling, user);
            static_cast<QDialog*>(dialog)->accept(); // as the OK button does
            return;
        }
        QTimer::singleShot(10, &polling, user);
    };
    QTimer::singleShot(0, &polling, user);
    Run(cmd::ID_FILE_SAVE_AS);
    EXPECT_EQ(replaceQuestions, 1);
    EXPECT_EQ(cv::imread(target.toStdString()).cols, 4); // kept
    EXPECT_NE(view->FilePath(), target);

    replace = true;
    QTimer::singleShot(0, &polling, user);
    Run(cmd::ID_FILE_SAVE_AS);
    EXPECT_EQ(replaceQuestions, 2);
    EXPECT_TRUE(SameImage(cv::imread(target.toStdString(), cv::IMREAD_UNCHANGED), picture));
    EXPECT_EQ(view->FilePath(), target);
}

TEST_F(FileCommandsTest, FailedSaveAsNamesThePathAndKeepsTheWindowsFile) {
    CScopeView* view = OpenOne(WriteTiff(QStringLiteral("keep.tif"), TestPicture(8, 8)));
    ASSERT_NE(view, nullptr);
    saveAsPath_ = dir_.filePath(QStringLiteral("no-such-folder/out.png"));
    Run(cmd::ID_FILE_SAVE_AS);
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_TRUE(warnings_[0].contains(saveAsPath_));
    EXPECT_EQ(view->FilePath(), dir_.filePath(QStringLiteral("keep.tif")));
}

TEST_F(FileCommandsTest, SaveRewritesTheWindowsOwnFileAndClearsTheModifiedSign) {
    const cv::Mat picture = TestPicture(20, 10);
    const QString png = dir_.filePath(QStringLiteral("edit.png"));
    ASSERT_TRUE(cv::imwrite(png.toStdString(), picture));
    CScopeView* view = OpenOne(png);
    ASSERT_NE(view, nullptr);
    // An unchanged image has nothing to save.
    ASSERT_TRUE(QFile::remove(png));
    Run(cmd::ID_FILE_SAVE);
    EXPECT_FALSE(QFileInfo::exists(png));
    auto changed = std::make_unique<PackedDib>(view->Image()->Clone());
    changed->topRow(0)[0] = 1;
    changed->topRow(0)[1] = 2;
    changed->topRow(0)[2] = 3;
    view->SetImage(std::move(changed));
    EXPECT_EQ(view->Frame()->windowTitle(), QStringLiteral("edit.png*"));
    Run(cmd::ID_FILE_SAVE);
    const cv::Mat back = cv::imread(png.toStdString(), cv::IMREAD_UNCHANGED);
    ASSERT_FALSE(back.empty());
    EXPECT_EQ(back.at<cv::Vec3b>(0, 0), cv::Vec3b(1, 2, 3));
    EXPECT_EQ(back.at<cv::Vec3b>(5, 5), picture.at<cv::Vec3b>(5, 5));
    EXPECT_FALSE(view->Flags() & ViewFlags::ImageModified);
    EXPECT_EQ(view->Frame()->windowTitle(), QStringLiteral("edit.png"));
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files).size(), 1);
}

TEST_F(FileCommandsTest, QuickSaveOfAnUntitledImageUsesTheAutomaticNameInTheQuickSaveFolder) {
    const QString folder = dir_.filePath(QStringLiteral("quick"));
    AppProfile().WriteString(QStringLiteral("QuickSave"), QStringLiteral("Path"), folder);
    QMdiSubWindow* sub = main().CreateChildFrame(ChildFrameClass::ImageFrame, 130);
    auto* frame = qobject_cast<CScopeFrame*>(sub);
    ASSERT_NE(frame, nullptr);
    const cv::Mat picture = TestPicture(12, 9);
    auto dib = std::make_unique<PackedDib>(PackedDib::Create(12, 9, 24));
    for (int y = 0; y < 9; ++y)
        std::memcpy(dib->topRow(y), picture.ptr(y), 12 * 3);
    frame->View()->AttachImage(std::move(dib));
    frame->View()->SetImageModified();
    main().mdiArea()->setActiveSubWindow(frame);
    Run(cmd::ID_FILE_QUICK_SAVE);

    const QStringList files = QDir(folder).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    const QString saved = QDir(folder).filePath(files[0]);
    EXPECT_EQ(frame->View()->FilePath(), saved);
    EXPECT_TRUE(SameImage(cv::imread(saved.toStdString(), cv::IMREAD_UNCHANGED), picture));
    EXPECT_FALSE(frame->View()->Flags() & ViewFlags::ImageModified);

    // An unmodified image is not saved again.
    Run(cmd::ID_FILE_QUICK_SAVE);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);
}

TEST_F(FileCommandsTest, QuickSaveRenameStepNamesTheFileAndCancelWritesNothing) {
    const QString folder = dir_.filePath(QStringLiteral("quick2"));
    AppProfile().WriteString(QStringLiteral("QuickSave"), QStringLiteral("Path"), folder);
    AppProfile().WriteInt(QStringLiteral("QuickSave"), QStringLiteral("ShowRenameDlg"), 1);
    auto* frame = qobject_cast<CScopeFrame*>(main().CreateChildFrame(ChildFrameClass::ImageFrame, 130));
    ASSERT_NE(frame, nullptr);
    frame->View()->AttachImage(std::make_unique<PackedDib>(PackedDib::Create(8, 8, 24)));
    frame->View()->SetImageModified();
    main().mdiArea()->setActiveSubWindow(frame);

    rename_.clear(); // Cancel
    Run(cmd::ID_FILE_QUICK_SAVE);
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(frame->View()->FilePath().isEmpty());

    rename_ = QStringLiteral("sub/plate: 7");
    Run(cmd::ID_FILE_QUICK_SAVE);
    const QStringList files = QDir(folder).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].startsWith(QStringLiteral("subplate 7."))) << files[0].toStdString();
    EXPECT_EQ(frame->View()->FilePath(), QDir(folder).filePath(files[0]));
    EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("sub")}, QDir::Dirs).isEmpty()); // no subfolder made
}

TEST_F(FileCommandsTest, SaveAsTftGoesThroughTheOwnWriterAndReadsBack) {
    const cv::Mat picture = TestPicture(24, 16);
    CScopeView* view = OpenOne(WriteTiff(QStringLiteral("own.tif"), picture));
    ASSERT_NE(view, nullptr);
    saveAsPath_ = dir_.filePath(QStringLiteral("own.tft"));
    Run(cmd::ID_FILE_SAVE_AS);
    EXPECT_TRUE(warnings_.empty());
    EXPECT_EQ(view->FilePath(), saveAsPath_);
    const TftLoadResult back = LoadTftFile(std::filesystem::path(saveAsPath_.toStdString()), false);
    ASSERT_TRUE(back.image);
    EXPECT_TRUE(SameImage(MatOf(back.image), picture));
}

// SER files open as video files only in the astronomy mode.
class SerCommandsTest : public FileCommandsTest {
protected:
    SerCommandsTest() { astronomy_ = true; }
};

// A SER file without one whole frame left is refused like a truncated FITS file.
TEST_F(SerCommandsTest, TruncatedFitsAndSerFilesSaySoAndLeaveNoWindow) {
    const QString fits = dir_.filePath(QStringLiteral("cut.fits"));
    ASSERT_EQ(WriteFitsMono(fits.toStdString(), PackedDib::Create(64, 48, 16), {}, {}), 0);
    ExpectTruncated({fits, WriteSer(dir_.filePath(QStringLiteral("cut.ser")), 2, 64, 48)});
}

// A recording cut short opens with the frames it holds whole and says so once.
TEST_F(SerCommandsTest, ARecordingCutShortOpensWithItsWholeFramesAndSaysSo) {
    const QString ser = WriteSer(dir_.filePath(QStringLiteral("short.ser")), 6, 64, 48);
    ASSERT_TRUE(QFile::resize(ser, QFileInfo(ser).size() * 2 / 3)); // 3 whole frames of 6
    CScopeView* view = OpenOne(ser);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->Kind(), FrameKind::Ser);
    EXPECT_TRUE(warnings_.empty());
    ASSERT_EQ(informs_.size(), 1u);
    EXPECT_TRUE(informs_[0].contains(ser));
    EXPECT_EQ(view->Frame()->PlaybackSlider()->maximum(), 3);
    for (int i = 0; i < 3; ++i)
        Run(cmd::ID_NEXT_FRAME); // the last one stays on the last whole frame
    EXPECT_EQ(TopLeftGrey(*view->Image()), 30);
    EXPECT_EQ(informs_.size(), 1u);
}

TEST_F(SerCommandsTest, SaveAsFitsGoesThroughTheFitsWriterAndReadsBack) {
    const cv::Mat picture = TestPicture(24, 16);
    CScopeView* view = OpenOne(WriteTiff(QStringLiteral("sky.tif"), picture));
    ASSERT_NE(view, nullptr);
    saveAsPath_ = dir_.filePath(QStringLiteral("sky.fits"));
    Run(cmd::ID_FILE_SAVE_AS);
    EXPECT_TRUE(warnings_.empty());
    const PackedDib back = ReadFitsFile(std::filesystem::path(saveAsPath_.toStdString()));
    ASSERT_TRUE(back);
    ASSERT_EQ(back.bitCount(), 24);
    EXPECT_TRUE(SameImage(MatOf(back), picture));
}

TEST_F(SerCommandsTest, SerWindowStepsAndDeletesFramesWithTheCounter) {
    const QString ser = WriteSer(dir_.filePath(QStringLiteral("moon.ser")), 3);
    CScopeView* view = OpenOne(ser);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->Kind(), FrameKind::Ser);
    ASSERT_NE(view->Image(), nullptr);
    EXPECT_EQ(TopLeftGrey(*view->Image()), 10);
    CMFCStatusBarMoreClick* bar = main().statusBarEx();
    auto counter = [bar] {
        const int pane = bar->PaneIndex(159);
        return pane < 0 ? QStringLiteral("no counter pane") : bar->PaneText(pane);
    };
    EXPECT_EQ(counter(), QStringLiteral("1 / 3"));

    Run(cmd::ID_NEXT_FRAME);
    EXPECT_EQ(TopLeftGrey(*view->Image()), 20);
    EXPECT_EQ(counter(), QStringLiteral("2 / 3"));
    EXPECT_EQ(view->Frame()->PlaybackSlider()->value(), 2);
    Run(cmd::ID_PREVIOUS_FRAME);
    EXPECT_EQ(TopLeftGrey(*view->Image()), 10);
    Run(cmd::ID_PREVIOUS_FRAME); // stays on the first frame
    EXPECT_EQ(counter(), QStringLiteral("1 / 3"));

    // The slider picks a frame too.
    view->Frame()->PlaybackSlider()->setValue(3);
    Pump();
    EXPECT_EQ(TopLeftGrey(*view->Image()), 30);

    // Delete asks; No keeps the file.
    Run(cmd::ID_PREVIOUS_FRAME);
    answer_ = 2;
    Run(cmd::ID_EDIT_DELETE);
    EXPECT_EQ(QFileInfo(ser).size(), 178 + 3 * 16 * 12);
    answer_ = 1;
    Run(cmd::ID_EDIT_DELETE); // frame 1 (value 20) goes; the following frame shows in its place
    EXPECT_EQ(QFileInfo(ser).size(), 178 + 2 * 16 * 12);
    EXPECT_EQ(TopLeftGrey(*view->Image()), 30);
    EXPECT_EQ(counter(), QStringLiteral("2 / 2"));
    EXPECT_EQ(view->Frame()->PlaybackSlider()->maximum(), 2);
    Run(cmd::ID_PREVIOUS_FRAME);
    EXPECT_EQ(TopLeftGrey(*view->Image()), 10);
    Run(cmd::ID_EDIT_DELETE);
    Run(cmd::ID_EDIT_DELETE); // the last remaining frame is kept
    EXPECT_EQ(QFileInfo(ser).size(), 178 + 16 * 12);
    // Save is not the SER window's; nothing is written over the video.
    Run(cmd::ID_FILE_SAVE);
    EXPECT_EQ(QFileInfo(ser).size(), 178 + 16 * 12);
}

TEST_F(FileCommandsTest, ClosingAModifiedWindowAsksAndCancelKeepsIt) {
    const QString png = dir_.filePath(QStringLiteral("close.png"));
    ASSERT_TRUE(cv::imwrite(png.toStdString(), TestPicture(6, 6)));
    CScopeView* view = OpenOne(png);
    ASSERT_NE(view, nullptr);
    auto changed = std::make_unique<PackedDib>(view->Image()->Clone());
    changed->topRow(0)[0] = 200;
    view->SetImage(std::move(changed));
    CScopeFrame* frame = view->Frame();

    answer_ = 3; // Cancel
    frame->close();
    Pump();
    ASSERT_EQ(Frames().size(), 1u);

    answer_ = 1; // Yes: saved in place, then closed
    frame->close();
    Pump();
    EXPECT_TRUE(Frames().empty());
    EXPECT_EQ(cv::imread(png.toStdString(), cv::IMREAD_UNCHANGED).at<cv::Vec3b>(0, 0)[0], 200);
}

} // namespace

namespace {

// A SER file written by another capture program steps to its last frame and no further.
TEST_F(SerCommandsTest, SerFromAnIndependentWriterStepsThroughItsFrames) {
    const QString copy = dir_.filePath(QStringLiteral("siril.ser"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(SCOPE_FILES_FIXTURES "/siril_mono16_3frames.ser"), copy));
    CScopeView* view = OpenOne(copy);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->Image(), nullptr);
    const PackedDib first = view->Image()->Clone();
    Run(cmd::ID_NEXT_FRAME);
    Run(cmd::ID_NEXT_FRAME);
    Run(cmd::ID_NEXT_FRAME);
    EXPECT_EQ(view->Frame()->PlaybackSlider()->value(), 3);
    EXPECT_EQ(view->Frame()->PlaybackSlider()->maximum(), 3);
    EXPECT_EQ(view->Image()->width(), first.width());
    EXPECT_EQ(view->Image()->height(), 12);
    Run(cmd::ID_PREVIOUS_FRAME);
    EXPECT_EQ(view->Frame()->PlaybackSlider()->value(), 2);
}

} // namespace
