// File > Batch Save through the program's own command: the dialog it shows, the files it writes,
// and that a file already in the folder is never replaced.
#include "config/app_identity.h"
#include "controls/ui/folder_edit.h"
#include "document/image_document.h"
#include "document/image_window.h"
#include "document/new_image_window.h"
#include "files/auto_names.h"
#include "files/browser/ui/batch_save.h"
#include "files/browser/ui/batch_save_dialog.h"
#include "main/when_modal.h"
#include "platform/app_settings.h"
#include "platform/command_ids.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/lngx/lngx.h"
#include "support/main_app_fixture.h"
#include "support/shown_frames.h"
#include "support/test_images.h"
#include "view/ui/scope_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A file that can't be opened gives an empty array. The tests compare with non-empty bytes, so a
// file that has vanished fails the comparison just like one that was replaced.
QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns void because ASSERT_TRUE needs that; a failure leaves this helper but not the calling
// test. The file is closed on return, so the bytes are on disk before a command runs.
void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Controls are found by object name, which here is a number written as text. The result is null
// when no child has both that name and the type W.
template <class W> W* Child(QWidget& dialog, const char* id) {
    return dialog.findChild<W*>(QString::fromLatin1(id));
}

// Entries begin with the extension and a space, so "tif" does not pick an entry that begins with
// "tiff". The last assertion proves that a match was found and is now selected.
void SelectType(QWidget& dialog, const QString& extension) {
    QComboBox* type = Child<QComboBox>(dialog, "1015");
    ASSERT_TRUE(type);
    for (int i = 0; i < type->count(); ++i)
        if (type->itemText(i).startsWith(extension + ' '))
            type->setCurrentIndex(i);
    ASSERT_TRUE(type->currentText().startsWith(extension + ' '));
}

// Runs the whole program with a temporary folder as its automatic-save folder. Each test gets a
// new fixture object and so an empty folder.
class BatchSaveTest : public MainAppFixture {
protected:
    // The mode is set here because SetUp starts the application, which comes after construction.
    explicit BatchSaveTest(bool astronomy = false) : MainAppFixture("BatchSaveTests", false) {
        astronomy_ = astronomy;
    }
    // The folder is created before its path is stored. The store happens after the program has
    // started, so the dialog has to read the setting when it opens.
    void SetUp() override {
        MainAppFixture::SetUp();
        ASSERT_TRUE(StartApplication());
        folder = dir.path() + "/auto";
        QDir().mkpath(folder);
        // The automatic-save folder of the mode, as the settings pages store it.
        settings::Put(AppProfile(), astronomy_ ? settings::kAutoastroFolder : settings::kAutoFolder, folder);
    }
    // Batch save is about pictures with unsaved changes, so the new window is marked as modified.
    // Events are pumped first to let the window settle. Null means no frame or no view, and
    // callers must check for it.
    CScopeView* OpenModifiedPicture() {
        PackedDib image = testsupport::RandomDib(30, 20, 24, 5);
        auto* frame = testsupport::FrameOf(OpenImageWindow(image, {}));
        testsupport::Pump();
        if (!frame || !frame->View())
            return nullptr;
        frame->View()->SetImageModified();
        return frame->View();
    }
    QString Path(const QString& name) const { return folder + "/" + name; }
    // Pads to four digits: 7 becomes "0007", while 12345 keeps its five.
    static QString Numbered(std::uint32_t n) { return QString::asprintf("%04u", n); }

    QTemporaryDir dir;
    QString folder;
};

// TEST_F creates its fixture without arguments, so the astronomy mode needs a class of its own to
// pass the flag.
class AstronomyBatchSaveTest : public BatchSaveTest {
protected:
    AstronomyBatchSaveTest() : BatchSaveTest(true) {}
};

} // namespace

TEST_F(BatchSaveTest, TheCommandNumbersANameThatIsTakenAndNeverReplacesTheFile) {
    CScopeView* view = OpenModifiedPicture();
    ASSERT_TRUE(view);
    // Read before the command runs, since the saved name is built from it and the clash has to be
    // prepared in advance.
    const std::uint32_t number = view->Document().UntitledNumber();
    // A picture the user already has in the folder under the name the window would get.
    const QString taken = Path(Numbered(number) + ".png");
    const QByteArray theirs("not to be replaced");
    WriteBytes(taken, theirs);

    int styles = 0, subfolders = 0;
    QString startFolder;
    // The handler is registered before Run, because Run doesn't return until the modal dialog has
    // closed. What the dialog shows is copied into locals and checked afterwards.
    WhenModal<BatchSaveDialog>([&](BatchSaveDialog& dialog) {
        startFolder = Child<QLineEdit>(dialog, "1039")->text();
        styles = Child<QComboBox>(dialog, "1143")->count();
        subfolders = Child<QComboBox>(dialog, "1501")->count();
        // Index 6 is the last of the seven styles, the four-digit number. With the sequence box
        // off and no subfolder, the window's own untitled number decides the name.
        Child<QComboBox>(dialog, "1143")->setCurrentIndex(6);
        Child<QCheckBox>(dialog, "1059")->setChecked(false);
        Child<QComboBox>(dialog, "1501")->setCurrentIndex(0);
        SelectType(dialog, "png");
        dialog.accept();
    });
    Run(cmd::ID_FILE_BATCH_SAVE);

    EXPECT_EQ(startFolder, folder);
    EXPECT_EQ(styles, 7);     // six time stamps and the four-digit number
    EXPECT_EQ(subfolders, 3); // none, date, year/month/day
    EXPECT_EQ(Bytes(taken), theirs);
    // With number 3, for example, "0003.png" is taken and the picture goes to "0003(1).png".
    const QString written = Path(Numbered(number) + "(1).png");
    EXPECT_EQ(view->Document().Path(), written);
    EXPECT_EQ(QImage(written).size(), QSize(30, 20));
    // A finished save shows in two places: the document has its new path, and the window no longer
    // asks to be saved.
    EXPECT_FALSE(NeedsSaving(view->AsImageWindow()));
}

TEST_F(BatchSaveTest, ARunningSequenceStepsOverATakenNameAndTheChoicesAreKept) {
    CScopeView* a = OpenModifiedPicture();
    CScopeView* b = OpenModifiedPicture();
    ASSERT_TRUE(a && b);
    // The date subfolder is made here with the name the program is expected to use, so that the
    // clash lies in the place where the files will go.
    const QString dated = folder + "/" + QDate::currentDate().toString("yyyyMMdd") + "/";
    QDir().mkpath(dated);
    const QByteArray theirs("already here");
    WriteBytes(dated + "shot0007.png", theirs);

    WhenModal<BatchSaveDialog>([&](BatchSaveDialog& dialog) {
        Child<QComboBox>(dialog, "1143")->setCurrentIndex(6);
        Child<QLineEdit>(dialog, "1012")->setText("shot");
        Child<QComboBox>(dialog, "1501")->setCurrentIndex(1); // the date folder
        SelectType(dialog, "png");
        Child<QCheckBox>(dialog, "1059")->setChecked(true);
        Child<QSpinBox>(dialog, "1041")->setValue(7);
        dialog.accept();
    });
    Run(cmd::ID_FILE_BATCH_SAVE);

    // The counter moves on after a clash. The first window gets number 7 with a suffix and the
    // second gets 8; the taken number is not skipped for the first one.
    EXPECT_EQ(a->Document().Path(), dated + "shot0007(1).png");
    EXPECT_EQ(b->Document().Path(), dated + "shot0008.png");
    EXPECT_EQ(Bytes(dated + "shot0007.png"), theirs);
    // Occupies the next number for the second run below.
    WriteBytes(dated + "shot0009.png", theirs);

    // The first two windows are saved by now, so this is the one picture left to save.
    CScopeView* c = OpenModifiedPicture();
    ASSERT_TRUE(c);
    QString prefix, type, sample;
    int style = -1, subfolder = -1, start = -1;
    bool sequence = false;
    // The remembered choices are read before the handler changes anything.
    WhenModal<BatchSaveDialog>([&](BatchSaveDialog& dialog) {
        prefix = Child<QLineEdit>(dialog, "1012")->text();
        type = Child<QComboBox>(dialog, "1015")->currentText();
        style = Child<QComboBox>(dialog, "1143")->currentIndex();
        subfolder = Child<QComboBox>(dialog, "1501")->currentIndex();
        sequence = Child<QCheckBox>(dialog, "1059")->isChecked();
        start = Child<QSpinBox>(dialog, "1041")->value();
        // The start number is changed before the label is read, so the sample has to follow the
        // edit at once.
        Child<QSpinBox>(dialog, "1041")->setValue(9);
        sample = Child<QLabel>(dialog, "1068")->text();
        dialog.accept();
    });
    Run(cmd::ID_FILE_BATCH_SAVE);
    EXPECT_EQ(prefix, "shot");
    EXPECT_TRUE(type.startsWith("png ")) << type.toStdString();
    EXPECT_EQ(style, 6);
    EXPECT_EQ(subfolder, 1);
    EXPECT_TRUE(sequence);
    // What is kept is the start number as it was entered, not the 9 the sequence had reached.
    EXPECT_EQ(start, 7);
    // The sample shows the plain name without looking for a clash; the "(1)" appears only in the
    // saved path. cleanPath removes doubled separators before the comparison.
    EXPECT_EQ(QDir::cleanPath(sample), dated + "shot0009.png");
    EXPECT_EQ(c->Document().Path(), dated + "shot0009(1).png");
    EXPECT_EQ(Bytes(dated + "shot0009.png"), theirs);
}

TEST_F(BatchSaveTest, TheDialogRefusesABadPrefixAndCancelSavesNothing) {
    CScopeView* view = OpenModifiedPicture();
    ASSERT_TRUE(view);
    QString sample;
    bool stayedOpen = false;
    WhenModal<BatchSaveDialog>([&](BatchSaveDialog& dialog) {
        // A slash would turn the prefix into a folder, so the sample label shows a message in
        // place of a path.
        Child<QLineEdit>(dialog, "1012")->setText("a/b");
        sample = Child<QLabel>(dialog, "1068")->text();
        // The refusal is an information box over the dialog; it is closed, then the dialog is.
        WhenModal<QMessageBox>([&dialog, &stayedOpen](QMessageBox& box) {
            // This handler runs while dialog.accept() below is still waiting for the box.
            // Visibility is read after the box is dismissed and before reject, which is the one
            // moment that shows whether the refusal left the dialog open. Without the reject the
            // command would never return.
            box.accept();
            stayedOpen = dialog.isVisible();
            dialog.reject();
        });
        dialog.accept();
    });
    Run(cmd::ID_FILE_BATCH_SAVE);
    EXPECT_EQ(sample, lngx_string("ids_filenr"));
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(NeedsSaving(view->AsImageWindow()));
    EXPECT_TRUE(view->Document().Path().isEmpty());
    // No file may be left behind by the refused attempt.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot).size(), 0);
}

TEST_F(AstronomyBatchSaveTest, TheDialogStartsInTheAstronomyCaptureFolder) {
    CScopeView* view = OpenModifiedPicture();
    ASSERT_TRUE(view);
    QString startFolder;
    int subfolders = 0;
    WhenModal<BatchSaveDialog>([&](BatchSaveDialog& dialog) {
        startFolder = Child<QLineEdit>(dialog, "1039")->text();
        subfolders = Child<QComboBox>(dialog, "1501")->count();
        dialog.reject();
    });
    Run(cmd::ID_FILE_BATCH_SAVE);
    EXPECT_EQ(startFolder, folder);
    // The astronomy mode offers eight kinds of subfolder where the other mode offers three.
    EXPECT_EQ(subfolders, 8);
    EXPECT_TRUE(NeedsSaving(view->AsImageWindow()));
}
