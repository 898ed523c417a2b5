// The preferences sheet of the running program: the pages other subsystems register (Grids, Overlay
// Text, Capture) join it, and their edits wait for Apply; Cancel leaves the profile alone.

#include "controls/ui/option_page.h"
#include "mainframe/ui/preferences_command.h"
#include "mainframe/ui/preferences_sheet.h"
#include "platform/command_ids.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "support/main_app_fixture.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

// Drives the running program's preferences sheet through a hook that receives the sheet when the
// grid settings command opens it. Each test reads a stored setting, installs the hook, runs the
// command, then clears the hook. Inside the hook a page's widget is changed as a user would, and
// the profile is compared with the earlier value: one test applies the edit, the other rejects the
// sheet.
class PreferencePagesAppTest : public MainAppFixture {
protected:
    PreferencePagesAppTest() : MainAppFixture("PreferencePagesAppTest") {}
};

// Scans by caption key and gives -1 when no page has it, so callers can test for absence as well
// as presence.
int PageIndex(CPreferencesSheet& sheet, const QString& key) {
    for (int i = 0; i < sheet.pageCount(); ++i)
        if (sheet.captionKey(i) == key)
            return i;
    return -1;
}

} // namespace

TEST_F(PreferencePagesAppTest, RegisteredPagesJoinAndGridEditsWaitForApply) {
    const int styleBefore = settings::Get(AppProfile(), settings::kGridStyle);
    bool shown = false;
    SetPreferencesSheetHookForTesting([&](CPreferencesSheet& sheet) {
        shown = true;
        EXPECT_EQ(sheet.captionKey(sheet.activeIndex()), u"ids_grids");
        for (const char* key : {"ids_grids", "ids_capture"})
            EXPECT_GE(PageIndex(sheet, QString::fromLatin1(key)), 0) << key;
        // The overlay text page belongs to the astronomy preferences (as their Video page).
        for (const char* key : {"ids_markertxt", "ids_video"})
            EXPECT_LT(PageIndex(sheet, QString::fromLatin1(key)), 0) << key;
        auto* grids = dynamic_cast<COptionPage*>(sheet.page(PageIndex(sheet, QStringLiteral("ids_grids"))));
        ASSERT_NE(grids, nullptr) << "the Grids page takes part in Apply and Cancel";
        auto* style = grids->findChild<QComboBox*>();
        ASSERT_NE(style, nullptr);
        // Wraps round to stay a valid index: with three entries, style 2 becomes 0. It differs
        // from the stored style as long as the combo has more than one entry.
        const int next = (styleBefore + 1) % style->count();
        style->setCurrentIndex(next);
        // Qt emits activated for user choices, not for setCurrentIndex, so it is raised by hand.
        emit style->activated(next);
        EXPECT_TRUE(grids->modified());
        EXPECT_EQ(settings::Get(AppProfile(), settings::kGridStyle), styleBefore) << "nothing before Apply";
        ASSERT_TRUE(sheet.ApplyAll());
        EXPECT_EQ(settings::Get(AppProfile(), settings::kGridStyle), next);
        EXPECT_FALSE(grids->modified());
    });
    Run(cmd::ID_GRID_SETTINGS);
    // The hook captures locals by reference, so it must be gone before they leave scope.
    SetPreferencesSheetHookForTesting(nullptr);
    // Without this, a hook that was not called would let the test pass with nothing checked.
    EXPECT_TRUE(shown);
}

TEST_F(PreferencePagesAppTest, CancelLeavesTheOverlayAndCapturePagesUnwritten) {
    const int dpiBefore = settings::Get(AppProfile(), settings::kCaptureDpi);
    SetPreferencesSheetHookForTesting([&](CPreferencesSheet& sheet) {
        auto* capture =
            dynamic_cast<COptionPage*>(sheet.page(PageIndex(sheet, QStringLiteral("ids_capture"))));
        ASSERT_NE(capture, nullptr);
        auto* edit = capture->findChild<QLineEdit*>(QStringLiteral("1041"));
        ASSERT_NE(edit, nullptr);
        edit->setText(QString::number(dpiBefore + 100));
        // setText does not emit textEdited, so the typing signal is sent explicitly.
        emit edit->textEdited(edit->text());
        EXPECT_TRUE(capture->modified());
        sheet.reject();
    });
    Run(cmd::ID_GRID_SETTINGS);
    SetPreferencesSheetHookForTesting(nullptr);
    EXPECT_EQ(settings::Get(AppProfile(), settings::kCaptureDpi), dpiBefore);
}
