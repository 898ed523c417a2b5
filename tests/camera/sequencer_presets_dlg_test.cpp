// Managing sequencer presets: rename (its own name again is fine, another preset's is refused),
// remove, and OK storing the list while Cancel leaves the profile alone.

#include "camera/sequencer_presets.h"
#include "camera/ui/camera_notice.h"
#include "camera/ui/sequencer_presets_dlg.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/lngx/lngx.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

// Exercises the preset dialog on a list kept in the application profile. SetUp() stores three
// presets and collects notices instead of showing them; each dialog edits the list loaded for it,
// and only OK writes it back. The profile outlives a single test, so TearDown() stores an empty
// value and removes the handler, which refers to this fixture.
class SequencerManTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetCameraNoticeHandlerForTesting(
            [this](QWidget*, QMessageBox::Icon, const QString& text) { notices.push_back(text); });
        StoreSequencerPresets(presets);
    }
    void TearDown() override {
        SetCameraNoticeHandlerForTesting({});
        settings::Put(AppProfile(), settings::kSequencerPresets, QByteArray());
    }
    std::vector<SequencerPreset> presets{{QStringLiteral("Fast"), {{1000, 100}}},
                                         {QStringLiteral("Slow"), {{90000, 200}}},
                                         {QStringLiteral("Mixed"), {{1000, 100}, {90000, 200}}}};
    std::vector<QString> notices;
};

TEST_F(SequencerManTest, RenameRefusesAnotherPresetsName) {
    CSequencerManDlg dialog(LoadSequencerPresets({}));
    auto* list = dialog.findChild<QTableWidget*>(QStringLiteral("1136"));
    ASSERT_EQ(list->rowCount(), 3);
    // Column 0 shows the row's number counted from 1; column 1 holds the name.
    EXPECT_EQ(list->item(2, 0)->text(), QStringLiteral("3"));
    EXPECT_FALSE(dialog.findChild<QPushButton*>(QStringLiteral("1340"))->isEnabled()) << "no row chosen";
    list->selectRow(1);
    EXPECT_TRUE(dialog.findChild<QPushButton*>(QStringLiteral("1343"))->isEnabled());
    // The comparison has to leave out the row being renamed, or confirming an unchanged name would
    // be refused.
    EXPECT_TRUE(dialog.Rename(1, QStringLiteral("Slow"))) << "its own name";
    EXPECT_TRUE(notices.empty());
    EXPECT_FALSE(dialog.Rename(1, QStringLiteral("Fast")));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], lngx_string("ids_errsamename"));
    // Blanks around the typed name are cut off before it is kept.
    EXPECT_TRUE(dialog.Rename(1, QStringLiteral("  Slower  ")));
    EXPECT_EQ(list->item(1, 1)->text(), QStringLiteral("Slower"));
}

TEST_F(SequencerManTest, OkStoresTheListAndCancelDoesNot) {
    {
        CSequencerManDlg dialog(LoadSequencerPresets({}));
        dialog.Remove(0);
        dialog.reject();
    }
    // Loading again reads the profile, not the closed dialog's list.
    EXPECT_EQ(LoadSequencerPresets({}), presets) << "Cancel stores nothing";
    CSequencerManDlg dialog(LoadSequencerPresets({}));
    dialog.Remove(0);
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    // Row 0 was removed, so Slow and Mixed remain in their old order.
    const std::vector<SequencerPreset> left(presets.begin() + 1, presets.end());
    EXPECT_EQ(LoadSequencerPresets({}), left);
}

} // namespace
