// Grid presets in the running program: a list whose ".grid" file cannot be written is kept and the
// user is told where it failed; a preset named with an ampersand shows it in the Preset submenu.

#include "platform/command_ids.h"
#include "support/main_app_fixture.h"
#include "view/grid_presets.h"
#include "view/ui/grid_dialogs.h"
#include "when_modal.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

namespace {

class GridPresetCommandsTest : public MainAppFixture {
protected:
    GridPresetCommandsTest() : MainAppFixture("GridPresetCommandsTest") {}
    void TearDown() override {
        TheGridPresets().clear();
        MainAppFixture::TearDown();
    }

    // Preset Management... closed with OK; the text of the warning that followed, if one did.
    QString ManageAndAccept(bool expectWarning) {
        QString warned;
        WhenModal<CGridManDlg>([&warned, expectWarning](CGridManDlg& dialog) {
            if (expectWarning)
                WhenModal<QMessageBox>([&warned](QMessageBox& box) {
                    warned = box.text();
                    box.accept();
                });
            dialog.accept();
        });
        Run(cmd::ID_GRID_PRESET_MANAGEMENT);
        return warned;
    }
};

TEST_F(GridPresetCommandsTest, AnUnwritablePresetFileIsToldAndTheListKept) {
    const QString path = GridPresetFilePath();
    ASSERT_FALSE(path.isEmpty());
    QFile::remove(path);
    ASSERT_TRUE(QDir().mkpath(path)) << "a folder where the file belongs cannot be replaced by it";
    TheGridPresets() = {GridPreset{QStringLiteral("p&1"), {GridLine{1, 40, 0}}}};

    const QString warned = ManageAndAccept(true);
    EXPECT_TRUE(warned.contains(QDir::toNativeSeparators(path))) << warned.toStdString();
    ASSERT_EQ(TheGridPresets().size(), 1u) << "the presets stay for this session";

    // Once the file can be written, OK writes it quietly and it reads back.
    ASSERT_TRUE(QDir(path).removeRecursively());
    EXPECT_TRUE(ManageAndAccept(false).isEmpty());
    ASSERT_TRUE(QFileInfo(path).isFile());
    std::vector<GridPreset> read;
    ASSERT_EQ(LoadGridPresets(path, read), GridPresetResult::Ok);
    EXPECT_EQ(read, TheGridPresets());
}

TEST_F(GridPresetCommandsTest, AnAmpersandInAPresetNameShowsItself) {
    TheGridPresets() = {GridPreset{QStringLiteral("p&1"), {GridLine{1, 40, 0}}}};
    QMenu* view = nullptr;
    for (QAction* top : main().menuBar()->actions())
        if (top->objectName() == u"mnu_view" || (top->menu() && top->menu()->objectName() == u"mnu_view"))
            view = top->menu();
    ASSERT_NE(view, nullptr);
    auto* presets = view->findChild<QMenu*>(QStringLiteral("ids_rulerpreset"));
    ASSERT_NE(presets, nullptr);
    emit presets->aboutToShow();
    ASSERT_FALSE(presets->actions().isEmpty());
    // "&&" is how a menu shows one "&" and underlines nothing.
    EXPECT_EQ(presets->actions().front()->text(), QStringLiteral("p&&1"));
}

} // namespace
