// The File commands as the running program routes them: the main window's command, the active image
// window, the file code, and files read back by OpenCV.

#include "config/app_identity.h"
#include "document/active_document.h"
#include "files/fits_file.h"
#include "files/outside_python.h"
#include "files/ser_file.h"
#include "files/tft_file.h"
#include "files/ui/file_command_dialogs.h"
#include "files/ui/save_dialog.h"
#include "main/scope_app.h"
#include "main/startup_foundation.h"
#include "mainframe/close_windows.h"
#include "mainframe/main_host.h"
#include "mainframe/ui/mainframe.h"
#include "mainframe/ui/status_bar.h"
#include "platform/command_ids.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "platform/status_pane_ids.h"
#include "sdk/capture/ser_recorder.h"
#include "sdk/imagefile/fotrix.h"
#include "support/app_bench.h"
#include "support/main_app_fixture.h"
#include "support/mono_ser_file.h"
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
#include <QPointer>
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
    return testsupport::WriteMonoSer(path, frames, width, height);
}

// The grey value of the top-left pixel, whatever the SER reader's pixel layout.
int TopLeftGrey(const PackedDib& dib) {
    return dib.topRow(0)[0];
}

class FileCommandsTest : public MainAppFixture {
protected:
    FileCommandsTest() : MainAppFixture("ScopeFileTest") {}

    QString WriteTiff(const QString& name, const cv::Mat& picture) {
        const QString path = dir_.filePath(name);
        EXPECT_TRUE(cv::imwrite(path.toStdString(), picture));
        return path;
    }

    void ExpectTruncated(const std::vector<QString>& paths) {
        for (const QString& path : paths) {
            ASSERT_TRUE(QFile::resize(path, QFileInfo(path).size() / 3)) << path.toStdString();
            answers().warnings.clear();
            answers().toOpen = {path};
            Run(cmd::ID_FILE_OPEN);
            EXPECT_TRUE(Frames().empty()) << path.toStdString();
            ASSERT_EQ(answers().warnings.size(), 1u) << path.toStdString();
            EXPECT_TRUE(answers().warnings[0].contains(path)) << answers().warnings[0].toStdString();
        }
    }

    QTemporaryDir dir_;
};

TEST_F(FileCommandsTest, TheActiveDocumentServiceFollowsTheActiveWindowAndMapsAsItsViewDoes) {
    ActiveDocument* active = TheMainHost().Find<ActiveDocument>();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->Document(), nullptr);
    EXPECT_TRUE(active->Mapping().pictureSize.isEmpty());
    CScopeView* first = OpenOne(WriteTiff(QStringLiteral("first.tif"), TestPicture(64, 48)));
    CScopeView* second = OpenOne(WriteTiff(QStringLiteral("second.tif"), TestPicture(80, 60)));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(active->Document(), &second->Document());
    main().mdiArea()->setActiveSubWindow(first->Frame());
    EXPECT_EQ(active->Document(), &first->Document());

    first->Zooming().SetZoom(2, 1);
    const DocumentMapping mapping = active->Mapping();
    EXPECT_EQ(mapping.pictureSize, QSize(64, 48));
    EXPECT_EQ(double(mapping.zoomNum) / mapping.zoomDen, 2.0);
    for (const QPoint image : {QPoint(0, 0), QPoint(10, 7), QPoint(63, 47)}) {
        const QPoint window = mapping.ImageToWindow(image);
        QPoint viewsOwn = window;
        ASSERT_TRUE(first->ClientToImagePoint(viewsOwn));
        EXPECT_EQ(viewsOwn, image);
        EXPECT_EQ(mapping.WindowToImage(window), image);
        EXPECT_TRUE(mapping.ContainsImagePoint(image));
    }
    EXPECT_FALSE(mapping.ContainsImagePoint(QPoint(64, 0)));
}

TEST_F(FileCommandsTest, OpenReadsAFileWrittenByOpenCvIntoANewWindow) {
    const cv::Mat picture = TestPicture(37, 21);
    const QString tiff = WriteTiff(QStringLiteral("sample.tif"), picture);
    CScopeView* view = OpenOne(tiff);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->Document().Image(), nullptr);
    EXPECT_TRUE(SameImage(MatOf(*view->Document().Image()), picture));
    EXPECT_EQ(view->Document().Path(), tiff);
    EXPECT_EQ(view->Frame()->windowTitle(), QStringLiteral("sample.tif"));
    // The document came with its picture as the first state of its own history.
    ASSERT_EQ(view->Document().History().Items().size(), 1u);
    EXPECT_EQ(view->Document().History().Current(), 0);

    // The same file again activates its window; an empty choice or Cancel opens nothing.
    OpenOne(tiff);
    answers().toOpen = {};
    Run(cmd::ID_FILE_OPEN);
    EXPECT_EQ(Frames().size(), 1u);
}

TEST_F(FileCommandsTest, OpenOfADamagedFileSaysSoAndLeavesNoWindow) {
    const QString bad = dir_.filePath(QStringLiteral("broken.png"));
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\x89PNG\r\n\x1a\n garbage");
    f.close();
    // The file is read before any window exists: none is made for it, not even for a moment.
    int windowsShown = 0;
    const QMetaObject::Connection watch =
        QObject::connect(main().mdiArea(), &QMdiArea::subWindowActivated,
                         [&windowsShown](QMdiSubWindow* window) { windowsShown += window != nullptr; });
    answers().toOpen = {bad};
    Run(cmd::ID_FILE_OPEN);
    QObject::disconnect(watch);
    EXPECT_EQ(windowsShown, 0);
    EXPECT_TRUE(Frames().empty());
    ASSERT_EQ(answers().warnings.size(), 1u);
    EXPECT_TRUE(answers().warnings[0].contains(bad));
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
    answers().saveAsPath = dir_.filePath(QStringLiteral("out.png"));
    Run(cmd::ID_FILE_SAVE_AS);
    const cv::Mat back = cv::imread(answers().saveAsPath.toStdString(), cv::IMREAD_UNCHANGED);
    EXPECT_TRUE(SameImage(back, picture));
    EXPECT_EQ(view->Document().Path(), answers().saveAsPath);
    EXPECT_EQ(view->Frame()->windowTitle(), QStringLiteral("out.png"));
    EXPECT_TRUE(answers().warnings.empty());

    // Cancel writes nothing and keeps the path.
    answers().saveAsPath.clear();
    Run(cmd::ID_FILE_SAVE_AS);
    EXPECT_EQ(view->Document().Path(), dir_.filePath(QStringLiteral("out.png")));
}

// The real Save As dialog: a user picks PNG and an existing name, says No to replacing it, then Yes.
TEST_F(FileCommandsTest, SaveAsDialogAsksBeforeReplacingAnExistingFile) {
    TheFileCommandDialogs().chooseSaveAs = bench_.DialogsBeforeAnswering().chooseSaveAs;
    const cv::Mat picture = TestPicture(16, 8);
    CScopeView* view = OpenOne(WriteTiff(QStringLiteral("pick.tif"), picture));
    ASSERT_NE(view, nullptr);
    const QString target = dir_.filePath(QStringLiteral("taken.png"));
    ASSERT_TRUE(cv::imwrite(target.toStdString(), cv::Mat(4, 4, CV_8UC3, cv::Scalar(9, 9, 9))));

    QObject polling; // the user's polls end with the test
    int replaceQuestions = 0;
    bool replace = false;
    // A box that is still the active modal widget at the next poll (a loaded machine may not have
    // closed it yet) is the same question, not a new one.
    QList<QPointer<QMessageBox>> answered;
    std::function<void()> user = [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            if (!answered.contains(QPointer<QMessageBox>(box))) {
                answered.append(box);
                ++replaceQuestions;
                box->button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
            }
            if (replace)
                return; // Yes ends what the user does this time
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
    EXPECT_NE(view->Document().Path(), target);

    replace = true;
    QTimer::singleShot(0, &polling, user);
    Run(cmd::ID_FILE_SAVE_AS);
    EXPECT_EQ(replaceQuestions, 2);
    EXPECT_TRUE(SameImage(cv::imread(target.toStdString(), cv::IMREAD_UNCHANGED), picture));
    EXPECT_EQ(view->Document().Path(), target);
}

TEST_F(FileCommandsTest, FailedSaveAsNamesThePathAndKeepsTheWindowsFile) {
    CScopeView* view = OpenOne(WriteTiff(QStringLiteral("keep.tif"), TestPicture(8, 8)));
    ASSERT_NE(view, nullptr);
    answers().saveAsPath = dir_.filePath(QStringLiteral("no-such-folder/out.png"));
    Run(cmd::ID_FILE_SAVE_AS);
    ASSERT_EQ(answers().warnings.size(), 1u);
    EXPECT_TRUE(answers().warnings[0].contains(answers().saveAsPath));
    EXPECT_EQ(view->Document().Path(), dir_.filePath(QStringLiteral("keep.tif")));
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
    auto changed = std::make_unique<PackedDib>(view->Document().Image()->Clone());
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
    EXPECT_EQ(frame->View()->Document().Path(), saved);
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

    answers().rename.reset(); // Cancel
    Run(cmd::ID_FILE_QUICK_SAVE);
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(frame->View()->Document().Path().isEmpty());

    answers().rename = QStringLiteral("sub/plate: 7");
    Run(cmd::ID_FILE_QUICK_SAVE);
    const QStringList files = QDir(folder).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].startsWith(QStringLiteral("subplate 7."))) << files[0].toStdString();
    EXPECT_EQ(frame->View()->Document().Path(), QDir(folder).filePath(files[0]));
    EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("sub")}, QDir::Dirs).isEmpty()); // no subfolder made
}

TEST_F(FileCommandsTest, SaveAsTftGoesThroughTheOwnWriterAndReadsBack) {
    const cv::Mat picture = TestPicture(24, 16);
    CScopeView* view = OpenOne(WriteTiff(QStringLiteral("own.tif"), picture));
    ASSERT_NE(view, nullptr);
    answers().saveAsPath = dir_.filePath(QStringLiteral("own.tft"));
    Run(cmd::ID_FILE_SAVE_AS);
    EXPECT_TRUE(answers().warnings.empty());
    EXPECT_EQ(view->Document().Path(), answers().saveAsPath);
    const TftLoadResult back = LoadTftFile(std::filesystem::path(answers().saveAsPath.toStdString()), false);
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
    EXPECT_TRUE(answers().warnings.empty());
    ASSERT_EQ(answers().informs.size(), 1u);
    EXPECT_TRUE(answers().informs[0].contains(ser));
    EXPECT_EQ(view->Frame()->PlaybackSlider()->maximum(), 3);
    for (int i = 0; i < 3; ++i)
        Run(cmd::ID_NEXT_FRAME); // the last one stays on the last whole frame
    EXPECT_EQ(TopLeftGrey(*view->Document().Image()), 30);
    EXPECT_EQ(answers().informs.size(), 1u);
}

// What a crash or a power cut leaves of a recording made by the program's own recorder: no trailer,
// half a last frame, and a header count that an older recorder left behind (16 of 19) or had not yet
// written (0). The window shows every whole frame and says once that the recording was cut off.
TEST_F(SerCommandsTest, ARecordingCutOffByACrashShowsEveryWholeFrameAndSaysSo) {
    constexpr int kWritten = 20, kWhole = 19;
    const QString recorded = dir_.filePath(QStringLiteral("recorded.ser"));
    SerRecorder recorder;
    ASSERT_TRUE(recorder.Start(recorded.toStdString()));
    for (int n = 0; n < kWritten; ++n) {
        CameraFrame frame;
        frame.Reshape(64, 48, PixelFormat::MONO8, 8);
        for (int y = 0; y < 48; ++y)
            std::memset(frame.row(y), 3 * n + 1, 64);
        recorder.Offer(frame);
    }
    ASSERT_EQ(recorder.Stop().written, std::uint64_t(kWritten));
    for (const std::uint32_t counted : {16u, 0u}) {
        SCOPED_TRACE(counted);
        const QString cut = dir_.filePath(QStringLiteral("cut%1.ser").arg(counted));
        ASSERT_TRUE(QFile::copy(recorded, cut));
        ASSERT_TRUE(QFile::resize(cut, 178 + kWhole * 64 * 48 + 64 * 24));
        {
            std::fstream header(cut.toStdString(), std::ios::in | std::ios::out | std::ios::binary);
            header.seekp(38);
            const char count[4] = {char(counted), 0, 0, 0};
            header.write(count, 4);
        }
        answers().informs.clear();
        CScopeView* view = OpenOne(cut);
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->Kind(), FrameKind::Ser);
        EXPECT_TRUE(answers().warnings.empty());
        ASSERT_EQ(answers().informs.size(), 1u);
        EXPECT_TRUE(answers().informs[0].contains(cut));
        EXPECT_TRUE(answers().informs[0].contains(QString::number(kWhole)));
        EXPECT_EQ(view->Frame()->PlaybackSlider()->maximum(), kWhole);
        view->Frame()->PlaybackSlider()->setValue(kWhole);
        Pump();
        EXPECT_EQ(TopLeftGrey(*view->Document().Image()), 3 * (kWhole - 1) + 1);
    }
}

TEST_F(SerCommandsTest, SaveAsFitsGoesThroughTheFitsWriterAndReadsBack) {
    const cv::Mat picture = TestPicture(24, 16);
    CScopeView* view = OpenOne(WriteTiff(QStringLiteral("sky.tif"), picture));
    ASSERT_NE(view, nullptr);
    answers().saveAsPath = dir_.filePath(QStringLiteral("sky.fits"));
    Run(cmd::ID_FILE_SAVE_AS);
    EXPECT_TRUE(answers().warnings.empty());
    const PackedDib back = ReadFitsFile(std::filesystem::path(answers().saveAsPath.toStdString()));
    ASSERT_TRUE(back);
    ASSERT_EQ(back.bitCount(), 24);
    EXPECT_TRUE(SameImage(MatOf(back), picture));
}

// A FITS file of an outside writer (astropy) with what observers put in its header: when, what, with
// what, world coordinates, a unit, a long text, history and a comment.
constexpr char kAstropySkyWriter[] = R"(
import numpy as np
from astropy.io import fits
hdu = fits.PrimaryHDU((np.arange(30 * 40, dtype=np.uint16).reshape(30, 40) * 50))
h = hdu.header
h['DATE-OBS'] = ('2024-03-05T21:14:07.250', 'start of exposure')
h['EXPTIME'] = (12.5, '[s] exposure time')
h['OBJECT'] = 'M 42'
h['INSTRUME'] = 'Mono camera 12'
h['TELESCOP'] = 'Refractor 80/480'
h['OBSERVER'] = 'A. Observer'
h['CCD-TEMP'] = -10.2
h['CTYPE1'], h['CTYPE2'] = 'RA---TAN', 'DEC--TAN'
h['CRPIX1'], h['CRPIX2'] = 20.5, 15.5
h['CRVAL1'], h['CRVAL2'] = 83.82, -5.39
h['CDELT1'], h['CDELT2'] = -0.0003, 0.0003
h['BUNIT'] = 'ADU'
h['NOTES'] = 'a long remark that goes on ' * 5
h['HISTORY'] = 'dark subtracted'
h['COMMENT'] = 'taken on a clear night'
hdu.writeto('sky.fits')
)";

// Checks a FITS file saved from the picture above with astropy: "asread" (every keyword, the data
// unchanged) or "flipped" (turned upside down: world coordinates and the unit are gone, the rest stays).
constexpr char kAstropySkyChecker[] = R"(
import sys
import numpy as np
from astropy.io import fits
path, mode = sys.argv[1], sys.argv[2]
fails = []
with fits.open(path) as f:
    h, data = f[0].header, f[0].data
    def want(key, value):
        got = h.get(key)
        if got != value and not (isinstance(got, str) and got.rstrip() == value):
            fails.append('%s is %r, not %r' % (key, h.get(key), value))
    want('DATE-OBS', '2024-03-05T21:14:07.250')
    want('EXPTIME', 12.5)
    want('OBJECT', 'M 42')
    want('INSTRUME', 'Mono camera 12')
    want('TELESCOP', 'Refractor 80/480')
    want('OBSERVER', 'A. Observer')
    want('CCD-TEMP', -10.2)
    # Trailing blanks of a string value carry no meaning in FITS, so a writer may drop them.
    want('NOTES', ('a long remark that goes on ' * 5).rstrip())
    if [str(c) for c in h.get('HISTORY', [])] != ['dark subtracted']:
        fails.append('HISTORY %r' % list(h.get('HISTORY', [])))
    comments = [str(c) for c in h.get('COMMENT', [])]
    if comments.count('taken on a clear night') != 1 or len(set(comments)) != len(comments):
        fails.append('COMMENT %r' % comments)
    grid = mode == 'asread'
    for key in ('CTYPE1', 'CRPIX1', 'CRPIX2', 'CRVAL2', 'CDELT1', 'BUNIT'):
        if (key in h) != grid:
            fails.append('%s %s' % (key, 'missing' if grid else 'kept'))
    picture = np.arange(30 * 40, dtype=np.uint16).reshape(30, 40) * 50
    if not np.array_equal(data, picture if grid else picture[::-1]):
        fails.append('data differ')
if fails:
    print(path + ': ' + '; '.join(fails), file=sys.stderr)
    sys.exit(1)
)";

// A FITS file opened and saved again as FITS keeps what its header says of the picture, through Save
// As to ".fits" and ".fit" and through a second round; keywords bound to the pixel grid and the
// sample values go once an edit may have moved or changed the pixels. astropy and fitsverify check.
TEST_F(SerCommandsTest, FitsSavedAgainKeepsTheKeywordsThatStillDescribeThePicture) {
    const std::string python = outside::PythonWith("numpy astropy");
    if (python.empty())
        GTEST_SKIP() << "Debian's python3-astropy is not installed";
    const std::filesystem::path folder(dir_.path().toStdString());
    ASSERT_TRUE(outside::RunPython(python, folder, kAstropySkyWriter));
    const auto check = [&](const QString& path, const char* mode) {
        EXPECT_TRUE(
            outside::RunPython(python, folder, kAstropySkyChecker, "'" + path.toStdString() + "' " + mode));
        if (testsupport::HaveTool("fitsverify")) {
            EXPECT_EQ(std::system(("fitsverify -q -e '" + path.toStdString() + "' >/dev/null").c_str()), 0)
                << path.toStdString();
        }
    };
    CScopeView* view = OpenOne(dir_.filePath(QStringLiteral("sky.fits")));
    ASSERT_NE(view, nullptr);
    answers().saveAsPath = dir_.filePath(QStringLiteral("again.fits"));
    Run(cmd::ID_FILE_SAVE_AS);
    EXPECT_TRUE(answers().warnings.empty());
    check(answers().saveAsPath, "asread");

    // Opened from our own file and saved once more: nothing doubles.
    view = OpenOne(answers().saveAsPath);
    ASSERT_NE(view, nullptr);
    answers().saveAsPath = dir_.filePath(QStringLiteral("twice.fit"));
    Run(cmd::ID_FILE_SAVE_AS);
    check(answers().saveAsPath, "asread");

    Run(cmd::ID_FLIP_VERTICAL);
    answers().saveAsPath = dir_.filePath(QStringLiteral("flipped.fits"));
    Run(cmd::ID_FILE_SAVE_AS);
    EXPECT_TRUE(answers().warnings.empty());
    check(answers().saveAsPath, "flipped");
}

TEST_F(SerCommandsTest, SerWindowStepsAndDeletesFramesWithTheCounter) {
    const QString ser = WriteSer(dir_.filePath(QStringLiteral("moon.ser")), 3);
    CScopeView* view = OpenOne(ser);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->Kind(), FrameKind::Ser);
    ASSERT_NE(view->Document().Image(), nullptr);
    EXPECT_EQ(TopLeftGrey(*view->Document().Image()), 10);
    CMFCStatusBarMoreClick* bar = main().statusBarEx();
    auto counter = [bar] {
        const int pane = bar->PaneIndex(status_pane::SerFrame);
        return pane < 0 ? QStringLiteral("no counter pane") : bar->PaneText(pane);
    };
    EXPECT_EQ(counter(), QStringLiteral("1 / 3"));

    Run(cmd::ID_NEXT_FRAME);
    EXPECT_EQ(TopLeftGrey(*view->Document().Image()), 20);
    EXPECT_EQ(counter(), QStringLiteral("2 / 3"));
    EXPECT_EQ(view->Frame()->PlaybackSlider()->value(), 2);
    Run(cmd::ID_PREVIOUS_FRAME);
    EXPECT_EQ(TopLeftGrey(*view->Document().Image()), 10);
    Run(cmd::ID_PREVIOUS_FRAME); // stays on the first frame
    EXPECT_EQ(counter(), QStringLiteral("1 / 3"));

    // The slider picks a frame too.
    view->Frame()->PlaybackSlider()->setValue(3);
    Pump();
    EXPECT_EQ(TopLeftGrey(*view->Document().Image()), 30);

    // Delete asks; No keeps the file.
    Run(cmd::ID_PREVIOUS_FRAME);
    answers().answer = 2;
    Run(cmd::ID_EDIT_DELETE);
    EXPECT_EQ(QFileInfo(ser).size(), 178 + 3 * 16 * 12);
    answers().answer = 1;
    Run(cmd::ID_EDIT_DELETE); // frame 1 (value 20) goes; the following frame shows in its place
    EXPECT_EQ(QFileInfo(ser).size(), 178 + 2 * 16 * 12);
    EXPECT_EQ(TopLeftGrey(*view->Document().Image()), 30);
    EXPECT_EQ(counter(), QStringLiteral("2 / 2"));
    EXPECT_EQ(view->Frame()->PlaybackSlider()->maximum(), 2);
    Run(cmd::ID_PREVIOUS_FRAME);
    EXPECT_EQ(TopLeftGrey(*view->Document().Image()), 10);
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
    auto changed = std::make_unique<PackedDib>(view->Document().Image()->Clone());
    changed->topRow(0)[0] = 200;
    view->SetImage(std::move(changed));
    CScopeFrame* frame = view->Frame();

    answers().answer = 3; // Cancel
    frame->close();
    Pump();
    ASSERT_EQ(Frames().size(), 1u);

    answers().answer = 1; // Yes: saved in place, then closed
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
    ASSERT_NE(view->Document().Image(), nullptr);
    const PackedDib first = view->Document().Image()->Clone();
    Run(cmd::ID_NEXT_FRAME);
    Run(cmd::ID_NEXT_FRAME);
    Run(cmd::ID_NEXT_FRAME);
    EXPECT_EQ(view->Frame()->PlaybackSlider()->value(), 3);
    EXPECT_EQ(view->Frame()->PlaybackSlider()->maximum(), 3);
    EXPECT_EQ(view->Document().Image()->width(), first.width());
    EXPECT_EQ(view->Document().Image()->height(), 12);
    Run(cmd::ID_PREVIOUS_FRAME);
    EXPECT_EQ(view->Frame()->PlaybackSlider()->value(), 2);
}

} // namespace
