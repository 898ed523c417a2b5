/*
 * Drives the open, save, rename and encoder-option dialogs, and the handlers for opened and
 * dropped paths, with no person at the screen. Fixture tests get a temporary directory and their
 * own settings profile, find widgets by object name, operate them in code, then check widget
 * state, returned values or stored settings. Path handling runs against a fake host that records
 * each request instead of creating frames. The widgets need a live QApplication before any of
 * these tests start.
 */
#include "files/open_requests.h"
#include "files/ui/quicksave_rename_dialog.h"
#include "files/ui/save_dialog.h"
#include "platform/profile.h"
#include "sdk/imagefile/ui/encoder_options_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class FilesUiTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The profile is process-wide, so it is replaced before each test; otherwise a check box
        // stored by one test would change the starting state of the next. dir is already
        // constructed when SetUp runs, so its path is usable here.
        SetAppProfile(std::make_unique<Profile>(dir.path() + QStringLiteral("/p.conf")));
    }
    QTemporaryDir dir;
};

TEST_F(FilesUiTest, SaveDialogTypeRenamesAndOptionButtonFollows) {
    PackedDib rgb = PackedDib::Create(8, 8, 24);
    CSaveDlg dlg(8, QStringLiteral("photo.jpg"), BuildSaveFilter(rgb, 0, false), false);
    dlg.setDirectory(dir.path());
    dlg.SelectInitialType({});
    EXPECT_EQ(dlg.formatId, kFmtJpeg);
    ASSERT_NE(dlg.optionButton(), nullptr);
    EXPECT_EQ(dlg.optionButton()->objectName(), QStringLiteral("1010"));
    EXPECT_TRUE(dlg.optionButton()->isEnabled());
    EXPECT_EQ(dlg.encoderOptions[fotrix_options::kJpegQuality], 90);
    const QStringList filters = dlg.nameFilters();
    // The filter's position is looked up rather than assumed, and -1 stops the test before it is
    // used as an index.
    int tft = -1;
    for (int i = 0; i < filters.size(); ++i)
        if (filters[i].startsWith(QStringLiteral("TFT")))
            tft = i;
    ASSERT_GE(tft, 0);
    dlg.selectNameFilter(filters[tft]);
    // Called directly, so the result does not depend on whether selecting a filter in code emits a
    // signal. The extension follows the type: photo.jpg becomes photo.tft.
    dlg.OnTypeChange();
    EXPECT_EQ(dlg.formatId, kFormatTft);
    EXPECT_EQ(dlg.currentName(), QStringLiteral("photo.tft"));
    EXPECT_TRUE(dlg.optionButton()->isEnabled());
}

TEST_F(FilesUiTest, ReplaceQuestionOnlyForExistingFilesAndPlainOptions) {
    const QString path = dir.path() + QStringLiteral("/x.png");
    EncoderOptionRecord plain{};
    EXPECT_FALSE(NeedsReplaceQuestion(path, plain));
    // The temporary QFile closes at the end of the statement and leaves an empty file behind;
    // existence alone is enough to raise the question.
    QFile(path).open(QIODevice::WriteOnly);
    EXPECT_TRUE(NeedsReplaceQuestion(path, plain));
    EncoderOptionRecord append{};
    // A nonzero first slot suppresses the question even though the file still exists.
    append[0] = 1;
    EXPECT_FALSE(NeedsReplaceQuestion(path, append));
}

TEST_F(FilesUiTest, RenameDialogRefusesForbiddenNamesAndStoresTheCheckBox) {
    // Starts from 1, and the read at the end also defaults to 1, so the final 0 can only be a
    // value the dialog stored.
    AppProfile().WriteInt(QStringLiteral("QuickSave"), QStringLiteral("ShowRenameDlg"), 1);
    CQuicksaveRenameDlg dlg(QStringLiteral("20240305"), QStringLiteral(".tif"), false);
    auto* edit = dlg.findChild<QLineEdit*>(QStringLiteral("1412"));
    auto* ok = dlg.findChild<QPushButton*>(QStringLiteral("1"));
    auto* box = dlg.findChild<QCheckBox*>(QStringLiteral("1059"));
    ASSERT_TRUE(edit && ok && box);
    // Blanks alone count as no name. In the next case only the outer blanks go, so " sample 1 "
    // yields "sample 1".
    edit->setText(QStringLiteral("   "));
    EXPECT_FALSE(ok->isEnabled());
    edit->setText(QStringLiteral(" sample 1 "));
    EXPECT_TRUE(ok->isEnabled());
    box->setChecked(true);
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.name(), QStringLiteral("sample 1"));
    EXPECT_EQ(AppProfile().GetInt(QStringLiteral("QuickSave"), QStringLiteral("ShowRenameDlg"), 1), 0);
}

TEST_F(FilesUiTest, EncoderOptionsDialogReturnsTheChosenQuality) {
    // iopt_Dlg blocks until its dialog closes, so the timer is queued first and fires inside the
    // dialog's own event loop.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) {
                if (auto* q = d->findChild<QSpinBox*>(QStringLiteral("quality")))
                    q->setValue(55);
                // Accepts even when no spin box was found, so a renamed widget fails the quality
                // check instead of hanging the test.
                d->accept();
            }
    });
    const EncoderOptionRecord r = iopt_Dlg(iopt_get_default(kFmtJpeg), kFmtJpeg, nullptr);
    EXPECT_EQ(r[fotrix_options::kJpegQuality], 55);
    // The single-shot timer is already spent, so nothing here would close a dialog: the GIF call
    // has to return by itself, with the record unchanged.
    const EncoderOptionRecord none = iopt_Dlg(EncoderOptionRecord{}, kFmtGif, nullptr);
    EXPECT_EQ(none, EncoderOptionRecord{});
}

struct FakeWindows {
    // Serves as both log and state: a path added by createFrameAndOpen is reported as open on the
    // next request.
    QStringList paths;
    int activated = -1;
    QStringList informed;
    // The callbacks capture this, so the object must outlive every host it hands out. Repeated
    // calls share the same lists.
    OpenPathHost host() {
        OpenPathHost h;
        h.openViewPaths = [this] { return paths; };
        h.activateView = [this](int i) { activated = i; };
        h.createFrameAndOpen = [this](const QString& t, bool) {
            paths << t;
            return true;
        };
        h.inform = [this](const QString& t) { informed << t; };
        return h;
    }
};

TEST_F(FilesUiTest, CommandLineDropAndAlreadyOpenPaths) {
    const QString png = dir.path() + QStringLiteral("/a.png");
    const QString txt = dir.path() + QStringLiteral("/notes.txt");
    QFile(png).open(QIODevice::WriteOnly);
    // The text file really exists, so its rejection below is due to its type and not to absence.
    QFile(txt).open(QIODevice::WriteOnly);
    FakeWindows windows;
    // Command line: every argument goes through the open-path road.
    for (const QString& arg : {png, dir.path() + QStringLiteral("/missing.tif")})
        HandleOpenPath(arg, windows.host());
    EXPECT_EQ(windows.paths, QStringList{png});
    ASSERT_EQ(windows.informed.size(), 1);
    EXPECT_TRUE(windows.informed[0].contains(QStringLiteral("missing.tif")));
    // Opening it again, in other letter case, activates its window and reads nothing.
    HandleOpenPath(dir.path() + QStringLiteral("/A.PNG"), windows.host());
    // Index 0 is the place of a.png in paths; the initial -1 would mean that no window was
    // activated.
    EXPECT_EQ(windows.activated, 0);
    EXPECT_EQ(windows.paths.size(), 1);
    // A drop opens only the supported file.
    FakeWindows dropped;
    QStringList videos;
    EXPECT_TRUE(HandleFileDrop({txt, png}, false, dropped.host(), [&](const QString& v) { videos << v; }));
    EXPECT_EQ(dropped.paths, QStringList{png});
    EXPECT_TRUE(videos.isEmpty());
    EXPECT_FALSE(HandleFileDrop({txt}, false, dropped.host(), {}));
}

} // namespace

#include "files/ui/open_dialog.h"
#include "sdk/imagefile/fotrix.h"

namespace {

TEST_F(FilesUiTest, OpenDialogPreviewShowsSizeAndFollowsTheCheckBox) {
    PackedDib deep = PackedDib::Create(30, 20, 48);
    const QString path = dir.path() + QStringLiteral("/deep.tif");
    ImageFileInfo info{};
    info.FormatId = kFmtTiff;
    ASSERT_TRUE(Fotrix_Save(path.toStdString(), deep, &info));
    COpenDlg dlg(false);
    EXPECT_TRUE(dlg.selectedNameFilter().startsWith(QStringLiteral("ids_allsupported")));
    auto* width = dlg.findChild<QLabel*>(QStringLiteral("1004"));
    auto* height = dlg.findChild<QLabel*>(QStringLiteral("1007"));
    auto* box = dlg.findChild<QCheckBox*>(QStringLiteral("1001"));
    ASSERT_TRUE(width && height && box);
    dlg.OnFileNameChange(path);
    EXPECT_EQ(width->text(), QStringLiteral("30"));
    EXPECT_EQ(height->text(), QStringLiteral("20"));
    EXPECT_EQ(dlg.preview()->image().bitCount(), 24) << "deep images preview as 24 bits";
    box->setChecked(false);
    EXPECT_EQ(AppProfile().GetInt(QStringLiteral("Settings"), QStringLiteral("Preview"), 1), 0);
    // Loads the same path again with the box off: the size labels go blank and the preview holds
    // no image.
    dlg.OnFileNameChange(path);
    EXPECT_TRUE(width->text().isEmpty());
    EXPECT_FALSE(dlg.preview()->image());
}

} // namespace

#include "files/image_open.h"
#include "files/ui/save_prompts.h"

namespace {

TEST_F(FilesUiTest, ReminderListsFormatsAndAnswers) {
    // 70000 bytes is over JPEG's 65000, so JPEG drops out of the list while TIFF and TFT stay.
    CSftDlg dlg(70000);
    auto* text = dlg.findChild<QLabel*>(QStringLiteral("1141"));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->text().contains(QStringLiteral("TIFF (*.tif;*.tiff)")));
    EXPECT_FALSE(text->text().contains(QStringLiteral("JPEG"))) << "JPEG keeps only 65000 bytes";
    EXPECT_TRUE(text->text().endsWith(QStringLiteral("TFT (*.tft)")));
    // The dialog is never shown; click() runs the connected slots before it returns, so the
    // setting and the answer can be read at once.
    dlg.findChild<QCheckBox*>(QStringLiteral("1059"))->click();
    EXPECT_EQ(AppProfile().GetInt(QStringLiteral("Settings"), QStringLiteral("RemindSaveNotSft"), 1), 0);
    dlg.findChild<QPushButton*>(QStringLiteral("1092"))->click();
    EXPECT_EQ(dlg.answer(), ReminderAnswer::Reselect);
}

// Needs no fixture, since the reader is chosen from the extension, in any letter case, and the
// flag. The flag works in opposite directions: .ser gets its own reader when it is true, .tft when
// it is false.
TEST(OpenReaders, ModeDecidesTheReader) {
    EXPECT_EQ(ChooseOpenReader(QStringLiteral("/a/x.SER"), true), OpenReader::Ser);
    EXPECT_EQ(ChooseOpenReader(QStringLiteral("/a/x.ser"), false), OpenReader::Library);
    EXPECT_EQ(ChooseOpenReader(QStringLiteral("/a/x.fit"), true), OpenReader::Fits);
    EXPECT_EQ(ChooseOpenReader(QStringLiteral("/a/x.tft"), false), OpenReader::Tft);
    EXPECT_EQ(ChooseOpenReader(QStringLiteral("/a/x.tft"), true), OpenReader::Library);
}

} // namespace
