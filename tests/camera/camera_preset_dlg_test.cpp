// The presets group and the preset manager on the simulated camera: saving, loading (a preset and
// the factory settings), overwriting, the name checks, the manager's edits, its export and the
// camera taking the edited list only at OK.

#include "camera/preset_file.h"
#include "camera/ui/camera_dialogs.h"
#include "camera/ui/camera_notice.h"
#include "camera/ui/preset_manager_dlg.h"
#include "camera/ui/preset_name_dlg.h"
#include "platform/activity_flags.h"
#include "platform/camera_source_kind.h"
#include "sdk/camera/sim_camera.h"
#include "sdk/lngx/lngx.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Numeric control ids of the presets group; Enabled dereferences what the dialog returns for them,
// so each must exist in the group.
constexpr int kList = 1143, kSave = 1324, kLoad = 1326, kOverwrite = 1330, kManagement = 1335;

// Drives the presets group without showing a modal dialog: notices are collected in a list, and
// the name dialog and the manager are answered by Answer through the dialog hooks.
class PresetGroupTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetCameraNoticeHandlerForTesting([this](QWidget*, QMessageBox::Icon icon, const QString& text) {
            notices.push_back({icon, text});
        });
        // The hooks are shared by the whole process, so the old set is kept and put back in
        // TearDown; the replacement captures this fixture and must not outlive it.
        saved = ThePresetDialogHooks();
        ThePresetDialogHooks().run = [this](QDialog& dialog) { return Answer(dialog); };
        context.sourceKind = int(CameraSourceKind::UsbCamera);
        context.camera = &camera;
        dialog = MakeCameraDialog(CameraDialog::Preset, context);
        ASSERT_NE(dialog, nullptr);
    }
    void TearDown() override {
        // The dialog goes first, while the test's hooks and notice handler are still in place for
        // anything it does on the way out.
        dialog.reset();
        ThePresetDialogHooks() = saved;
        SetCameraNoticeHandlerForTesting({});
    }
    // Name dialogs take the next typed name (and stay open on a refusal); the manager runs `manage`.
    int Answer(QDialog& shown) {
        if (auto* name = qobject_cast<CCameraPresetNameDlg*>(&shown)) {
            name->edit()->setText(typed);
            name->okButton()->click();
            // A click that is refused does not end the dialog, and QDialog then still reports 0,
            // which is Rejected. A refused name therefore looks like a cancel to the caller, and
            // no event loop blocks the test.
            return name->result();
        }
        if (auto* manager = qobject_cast<CPresetManDlg*>(&shown)) {
            if (manage)
                manage(*manager);
            // The result comes from the accept() or reject() that manage called; without a manage
            // function it stays Rejected.
            return manager->result();
        }
        return QDialog::Rejected;
    }
    template <class T> T* Control(int id) { return qobject_cast<T*>(dialog->Control(id)); }
    QStringList Items() {
        QStringList items;
        auto* list = Control<QComboBox>(kList);
        for (int i = 0; i < list->count(); ++i)
            items << list->itemText(i);
        return items;
    }
    void Select(int item) { Control<QComboBox>(kList)->setCurrentIndex(item); }
    void Click(int id) { Control<QPushButton>(id)->click(); }
    bool Enabled(int id) { return dialog->Control(id)->isEnabled(); }
    void SavePreset(const QString& name) {
        // The name must be set before the click, because Answer types it into the name dialog
        // while the click is still being handled.
        typed = name;
        Click(kSave);
    }

    // Declared before the context and the dialog, so it is destroyed after them; the context holds
    // a plain pointer to it.
    SimulatedCamera camera{SimulatedCamera::MicroscopeModel(), SimSceneKind::MicroscopeSlide};
    CameraContext context;
    std::unique_ptr<CCameraBaseDlg> dialog;
    PresetDialogHooks saved;
    QString typed;
    std::function<void(CPresetManDlg&)> manage;
    std::vector<std::pair<QMessageBox::Icon, QString>> notices;
};

// Row 0 of the list is the factory settings and is no preset, so Overwrite is off there while Load
// stays on.
TEST_F(PresetGroupTest, ACameraWithoutPresetsShowsTheFactorySettingsOnly) {
    EXPECT_EQ(Items(), QStringList{lngx_string("ids_fset")});
    EXPECT_TRUE(Enabled(kSave));
    EXPECT_TRUE(Enabled(kLoad));
    EXPECT_FALSE(Enabled(kOverwrite));
    EXPECT_TRUE(Enabled(kManagement));

    // Other cameras find the whole group disabled.
    context.sourceKind = int(CameraSourceKind::VideoDevice);
    // OnCameraUpdate takes no argument: the dialog finds the new source kind in the fixture's
    // context, which it shares with the test.
    dialog->OnCameraUpdate();
    for (int id : {kList, kSave, kLoad, kOverwrite, kManagement})
        EXPECT_FALSE(Enabled(id)) << id;
}

TEST_F(PresetGroupTest, APresetSavedChangedAndLoadedRestoresTheSettings) {
    // Auto exposure goes off first, as it could otherwise change the exposure time and gain that
    // the test is about to save.
    camera.exposure().PutAutoExposure(0);
    camera.exposure().PutExposureTime(40000);
    camera.exposure().PutGain(300);
    camera.readout().PutSpeed(1);
    camera.PutOption(CameraOption::BlackLevel, 20);
    SavePreset(QStringLiteral("  Bright field  "));
    EXPECT_EQ(Items(), (QStringList{lngx_string("ids_fset"), QStringLiteral("Bright field")}));
    EXPECT_TRUE(notices.empty());

    // Moves each saved setting to another value, so that Load has something to restore.
    camera.exposure().PutExposureTime(90000);
    camera.exposure().PutGain(1200);
    camera.readout().PutSpeed(2);
    camera.PutOption(CameraOption::BlackLevel, 8);
    // Row 0 is the factory settings, so the first preset is row 1.
    Select(1);
    EXPECT_TRUE(Enabled(kOverwrite));
    Click(kLoad);
    unsigned us = 0;
    int gain = 0, speed = 0, black = 0;
    camera.exposure().GetExposureTime(&us);
    camera.exposure().GetGain(&gain);
    camera.readout().GetSpeed(&speed);
    camera.GetOption(CameraOption::BlackLevel, &black);
    EXPECT_EQ(us, 40000u);
    EXPECT_EQ(gain, 300);
    EXPECT_EQ(speed, 1);
    EXPECT_EQ(black, 20);

    // Overwrite keeps the name and takes the settings of now.
    camera.exposure().PutGain(700);
    Click(kOverwrite);
    // Moves the gain away from 700 again. Load must bring back 700, which shows that Overwrite
    // replaced the 300 saved at first.
    camera.exposure().PutGain(100);
    Click(kLoad);
    camera.exposure().GetGain(&gain);
    EXPECT_EQ(gain, 700);
    EXPECT_EQ(Items().size(), 2);

    // The factory settings undo the preset's and the ROI, binning and rotation.
    camera.PutOption(CameraOption::Binning, 2);
    camera.PutOption(CameraOption::Rotation, 90);
    Select(0);
    Click(kLoad);
    // An untouched camera of the same model supplies the expected gain, so the test does not
    // depend on the model's numbers.
    SimulatedCamera fresh(SimulatedCamera::MicroscopeModel(), SimSceneKind::MicroscopeSlide);
    int freshGain = 0, binning = 0, rotation = 0;
    fresh.exposure().GetGain(&freshGain);
    camera.exposure().GetGain(&gain);
    camera.GetOption(CameraOption::Binning, &binning);
    camera.GetOption(CameraOption::Rotation, &rotation);
    EXPECT_EQ(gain, freshGain);
    EXPECT_EQ(binning, 1);
    EXPECT_EQ(rotation, 0);
}

TEST_F(PresetGroupTest, TakenNamesAreRefusedBeforeTheCameraIsAsked) {
    SavePreset(QStringLiteral("Dark field"));
    // The second name is the label of the factory row. It is taken too, although no preset carries
    // it.
    for (const QString& name : {QStringLiteral("Dark field"), lngx_string("ids_fset")}) {
        notices.clear();
        SavePreset(name);
        ASSERT_EQ(notices.size(), 1u) << name.toStdString();
        EXPECT_EQ(notices[0].first, QMessageBox::Warning);
        EXPECT_EQ(notices[0].second, lngx_string("ids_errsamename"));
    }
    // Both refused saves left the count at 1; the factory row does not count as a preset.
    EXPECT_EQ(camera.presets().GetPresetCount(), 1);
    // A name longer than the record holds is cut to 127 characters.
    SavePreset(QString(200, QLatin1Char('x')));
    EXPECT_EQ(Items().back(), QString(127, QLatin1Char('x')));
}

// During a recording Load is off on the factory row but stays on for a preset. Once the recording
// ends, the factory row can be loaded again.
TEST_F(PresetGroupTest, WhileRecordingOnlyTheFactorySettingsStay) {
    SavePreset(QStringLiteral("Phase"));
    // The context is changed before the dialog is told, since the dialog may look at the flags
    // there while it handles the call.
    context.activityFlags = ActivityRecording;
    dialog->OnActivityFlags(true, ActivityRecording);
    Select(0);
    EXPECT_FALSE(Enabled(kLoad));
    // Load is worked out again when the selection changes, without another activity notice.
    Select(1);
    EXPECT_TRUE(Enabled(kLoad));
    context.activityFlags = 0;
    Select(0);
    dialog->OnActivityFlags(false, ActivityRecording);
    EXPECT_TRUE(Enabled(kLoad));
}

// The manager works on its own list of records. The camera's presets change when the manager is
// accepted and stay as they were when it is rejected.
TEST_F(PresetGroupTest, TheManagerEditsACopyThatTheCameraTakesAtOk) {
    for (const char* name : {"A", "B", "C"})
        SavePreset(QString::fromLatin1(name));
    const auto rows = [](CPresetManDlg& m) {
        QStringList names;
        for (const CameraPreset& record : m.records())
            names << PresetName(record);
        return names;
    };
    const auto select = [](CPresetManDlg& m, int row) {
        // Clears the selection first, so that exactly one row is selected whatever selection mode
        // the list uses.
        m.list()->clearSelection();
        m.list()->topLevelItem(row)->setSelected(true);
    };

    // Cancel leaves the camera's presets as they were.
    manage = [&](CPresetManDlg& m) {
        select(m, 0);
        m.OnRemove();
        EXPECT_EQ(rows(m), (QStringList{"B", "C"}));
        m.reject();
    };
    Click(kManagement);
    // The manager was down to two records when it was rejected, yet the camera still has all
    // three.
    EXPECT_EQ(camera.presets().GetPresetCount(), 3);

    manage = [&](CPresetManDlg& m) {
        // Column 0 numbers the rows from 1, so row 2 shows 3; column 1 holds the name.
        EXPECT_EQ(m.list()->topLevelItem(2)->text(0), QStringLiteral("3"));
        select(m, 0);
        m.OnUp(); // the first row stays
        EXPECT_EQ(rows(m), (QStringList{"A", "B", "C"}));
        // The refused OnUp left row 0 selected, so this moves A from row 0 to row 1.
        m.OnDown();
        EXPECT_EQ(rows(m), (QStringList{"B", "A", "C"}));
        select(m, 2);
        m.OnDown(); // the last row stays
        // C is still selected in row 2 and moves up past A, which turns B, A, C into B, C, A.
        m.OnUp();
        EXPECT_EQ(rows(m), (QStringList{"B", "C", "A"}));

        // Renaming to its own name changes nothing and says nothing; another's name is refused.
        select(m, 0);
        typed = QStringLiteral("B");
        m.OnRename();
        EXPECT_TRUE(notices.empty());
        typed = QStringLiteral("C");
        m.OnRename();
        ASSERT_EQ(notices.size(), 1u);
        // A taken name is reported here with the Information icon, while the presets group uses
        // Warning for the same mistake.
        EXPECT_EQ(notices[0].first, QMessageBox::Information);
        typed = QStringLiteral("Blue");
        // Row 0 is still selected after the refusal, so the next try renames the same record.
        m.OnRename();
        EXPECT_EQ(rows(m), (QStringList{"Blue", "C", "A"}));
        // The records and the rows shown are separate, so the visible name is checked too.
        EXPECT_EQ(m.list()->topLevelItem(0)->text(1), QStringLiteral("Blue"));
        m.accept();
    };
    Click(kManagement);
    EXPECT_EQ(Items(), (QStringList{lngx_string("ids_fset"), "Blue", "C", "A"}));
    // Accepting rebuilds the combo box and leaves the factory row selected.
    EXPECT_EQ(Control<QComboBox>(kList)->currentIndex(), 0);

    // Removing every preset leaves the camera with none.
    manage = [&](CPresetManDlg& m) {
        // Row 0 is taken out each time, down to the last record, so removing from a list of one is
        // covered as well.
        while (!m.records().empty()) {
            select(m, 0);
            m.OnRemove();
        }
        EXPECT_FALSE(m.findChild<QPushButton*>(QStringLiteral("1346"))->isEnabled());
        m.accept();
    };
    Click(kManagement);
    EXPECT_EQ(camera.presets().GetPresetCount(), 0);
}

TEST_F(PresetGroupTest, ExportWritesTheFileOrSaysWhichPathFailed) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString empty = dir.filePath(QStringLiteral("empty.pgt"));
    const QString one = dir.filePath(QStringLiteral("one.pgt"));
    // The folder in this path is never created, so opening the file fails whatever rights the test
    // runs with.
    const QString unwritable = dir.filePath(QStringLiteral("missing/folder/x.pgt"));
    QString path;
    // The lambda reads path by reference, so each step sets path just before it calls OnExport or
    // OnImport.
    ThePresetDialogHooks().chooseExportPath = [&](QWidget*) { return path; };

    PresetHeader header{};
    camera.presets().GetPresetHeader(header.data());
    EXPECT_EQ(PresetProductText(header), QStringLiteral("Simulated Microscope Camera"));

    manage = [&](CPresetManDlg& m) {
        path = empty;
        m.OnExport();
        // Rejecting the manager does not undo an export: the file is written by OnExport itself.
        m.reject();
    };
    Click(kManagement);
    QFile written(empty);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), PresetFileBytes(header, {}));
    // An empty list still gives a file of 84 bytes, and each preset adds 456, so the file with one
    // preset below has 540.
    EXPECT_EQ(written.size(), 84);

    SavePreset(QStringLiteral("Only"));
    manage = [&](CPresetManDlg& m) {
        path = one;
        m.OnExport();
        path = unwritable;
        m.OnExport();
        m.reject();
    };
    Click(kManagement);
    EXPECT_EQ(QFileInfo(one).size(), 84 + 456);
    // Two exports ran but there is one notice: the export that worked says nothing.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].first, QMessageBox::Warning);
    EXPECT_TRUE(notices[0].second.startsWith(lngx_string("ids_errorfile")));
    EXPECT_TRUE(notices[0].second.contains(unwritable));
}

TEST_F(PresetGroupTest, ImportReplacesTheListOrSaysWhyTheFileWasRefused) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    PresetHeader header{};
    camera.presets().GetPresetHeader(header.data());
    CameraPreset first{}, second{};
    SetPresetName(first, QStringLiteral("Imported 1"));
    SetPresetName(second, QStringLiteral("Imported 2"));
    PresetHeader otherHeader{};
    // The other characters stay zero, so the product text is just X and cannot match the camera's.
    otherHeader[0] = 'X'; // UTF-16LE "X": another camera's product text
    QByteArray damaged = PresetFileBytes(header, {first});
    // Flips one bit in a file of 540 bytes. The length stays right, so a check of the size alone
    // would let it through.
    damaged[100] = char(damaged[100] ^ 0x01);

    const auto write = [&](const char* name, const QByteArray& bytes) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        // The && keeps write from running on a file that did not open. The QFile closes when it
        // goes out of scope, so the bytes are on disk before an import reads them.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        return path;
    };
    const QString good = write("good.pgt", PresetFileBytes(header, {first, second}));
    // Each file fails for another reason: never written, one bit changed, 20 bytes where even an
    // empty list takes 84, and a different product text.
    const struct {
        QString path;
        const char* key;
    } refused[] = {{dir.filePath(QStringLiteral("missing.pgt")), "ids_erropenfile"},
                   {write("damaged.pgt", damaged), "ids_errfileformat"},
                   {write("short.pgt", QByteArray(20, '\0')), "ids_errfileformat"},
                   {write("other.pgt", PresetFileBytes(otherHeader, {first})), "ids_pstmsgproduct"}};

    // This preset has to survive every refused import, which shows that the list is replaced only
    // after the file has been accepted.
    SavePreset(QStringLiteral("Kept"));
    QString path;
    ThePresetDialogHooks().chooseImportPath = [&](QWidget*) { return path; };
    const auto names = [](CPresetManDlg& m) {
        QStringList list;
        for (int i = 0; i < m.list()->topLevelItemCount(); ++i)
            list << m.list()->topLevelItem(i)->text(1);
        return list;
    };
    manage = [&](CPresetManDlg& m) {
        EXPECT_TRUE(m.findChild<QPushButton*>(QStringLiteral("1334"))->isEnabled());
        for (const auto& file : refused) {
            notices.clear();
            path = file.path;
            m.OnImport();
            ASSERT_EQ(notices.size(), 1u) << file.key;
            EXPECT_EQ(notices[0].first, QMessageBox::Warning);
            EXPECT_EQ(notices[0].second, lngx_string(file.key));
            EXPECT_EQ(names(m), QStringList{"Kept"}) << file.key;
        }
        notices.clear();
        path.clear(); // a cancelled file dialog changes nothing
        m.OnImport();
        EXPECT_EQ(names(m), QStringList{"Kept"});
        path = good;
        m.OnImport();
        EXPECT_TRUE(notices.empty());
        // Kept is gone: an import replaces the list and does not add to it.
        EXPECT_EQ(names(m), (QStringList{"Imported 1", "Imported 2"}));
        m.accept();
    };
    Click(kManagement);
    // The imported list reaches the camera, and with it the combo box, once the manager is
    // accepted.
    EXPECT_EQ(Items(), (QStringList{lngx_string("ids_fset"), "Imported 1", "Imported 2"}));
}

TEST(PresetErrorKeys, EachCodeHasItsText) {
    // Codes -2 to -6 have texts of their own, while -1 and the large code share the general one.
    // That code is too big for a positive int, hence the cast.
    const std::pair<int, const char*> cases[] = {{-2, "ids_errnullname"},
                                                 {-3, "ids_errsamename"},
                                                 {-4, "ids_erropenfile"},
                                                 {-5, "ids_errfileformat"},
                                                 {-6, "ids_pstmsgproduct"},
                                                 {-1, "ids_errgeneric"},
                                                 {int(0x80070057), "ids_errgeneric"}};
    for (const auto& [code, key] : cases)
        EXPECT_STREQ(PresetErrorKey(code), key) << code;
}

} // namespace
