/*
 * Checks how UpdateRecentFileMenu rewrites one stretch of a menu from the list and the current
 * directory. The fixture builds a small File menu with a placeholder entry between Open and the
 * separator; each test fills a list, updates the menu and compares the resulting texts, data or
 * visibility. Repeated updates of the same menu matter most, since items must give way to the
 * placeholder and come back in the same position.
 */
#include "files/recent_file_list.h"
#include "files/ui/recent_file_menu.h"
#include "platform/profile.h"

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QStringList texts(const QMenu& menu) {
    QStringList out;
    // QMenu::actions also returns hidden actions, so a test about what the user sees has to count
    // isVisible itself.
    for (const QAction* a : menu.actions())
        out << (a->isSeparator() ? QStringLiteral("--") : a->text());
    return out;
}

class RecentFileMenu : public testing::Test {
protected:
    void SetUp() override {
        profile_ = std::make_unique<Profile>(dir_.filePath(QStringLiteral("p.ini")));
        menu_.addAction(QStringLiteral("&Open..."));
        QAction* placeholder = menu_.addAction(QStringLiteral("Recent File"));
        // The number in the data tags this entry: the first real item later carries the same one,
        // and the other entries have none.
        placeholder->setData(CRecentFileListEx::kFirstCommand);
        menu_.addSeparator();
        menu_.addAction(QStringLiteral("E&xit"));
    }
    QTemporaryDir dir_;
    std::unique_ptr<Profile> profile_;
    QMenu menu_;
};

TEST_F(RecentFileMenu, EmptyListShowsTheMenusPlaceholderDisabled) {
    CRecentFileListEx list(*profile_);
    UpdateRecentFileMenu(menu_, list, QStringLiteral("/data"));
    EXPECT_EQ(texts(menu_), (QStringList{"&Open...", "Recent File", "--", "E&xit"}));
    EXPECT_FALSE(menu_.actions()[1]->isEnabled());
}

TEST_F(RecentFileMenu, ItemsTakeThePlaceholdersPlaceWithTheirCommandIds) {
    CRecentFileListEx list(*profile_);
    list.Add(QStringLiteral("/data/one.tif"));
    list.Add(QStringLiteral("/data/R&D.png"));
    UpdateRecentFileMenu(menu_, list, QStringLiteral("/data"));
    EXPECT_EQ(texts(menu_), (QStringList{"&Open...", "&1 R&&D.png", "&2 one.tif", "--", "E&xit"}));
    EXPECT_EQ(menu_.actions()[1]->data().toInt(), CRecentFileListEx::kFirstCommand);
    EXPECT_EQ(menu_.actions()[2]->data().toInt(), CRecentFileListEx::kFirstCommand + 1);
    EXPECT_TRUE(menu_.actions()[2]->isEnabled());

    list.SetMaxCount(0); // cleared: back to the placeholder text the menu came with
    UpdateRecentFileMenu(menu_, list, QStringLiteral("/data"));
    EXPECT_EQ(texts(menu_), (QStringList{"&Open...", "Recent File", "--", "E&xit"}));
    EXPECT_FALSE(menu_.actions()[1]->isEnabled());
}

TEST_F(RecentFileMenu, EightItemsNumberedOneToEight) {
    CRecentFileListEx list(*profile_);
    for (int i = 0; i < 10; ++i)
        list.Add(QStringLiteral("/d/f%1").arg(i));
    UpdateRecentFileMenu(menu_, list, QStringLiteral("/d"));
    const QStringList shown = texts(menu_);
    // Ten adds leave eight files, and with Open, the separator and Exit that makes eleven actions.
    ASSERT_EQ(shown.size(), 11);
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(shown[1 + i].startsWith(QStringLiteral("&%1 ").arg(i + 1))) << shown[1 + i].toStdString();
}

TEST_F(RecentFileMenu, UnknownCurrentDirectoryShowsNothingButKeepsThePlace) {
    CRecentFileListEx list(*profile_);
    list.Add(QStringLiteral("/d/a.tif"));
    UpdateRecentFileMenu(menu_, list, QString());
    int visible = 0;
    for (const QAction* a : menu_.actions())
        visible += a->isVisible();
    // Of the four actions the one in the recent-file place is hidden but stays in the menu, so the
    // next update with a known directory puts its item there.
    EXPECT_EQ(visible, 4 - 1);
    UpdateRecentFileMenu(menu_, list, QStringLiteral("/d"));
    EXPECT_EQ(texts(menu_), (QStringList{"&Open...", "&1 a.tif", "--", "E&xit"}));
}

// Nothing marks a place in this menu, so the update adds a single disabled entry with a text of
// its own.
TEST(RecentFileMenuDefault, MenuWithoutPlaceholderGetsNoRecentFiles) {
    QTemporaryDir dir;
    Profile profile(dir.filePath(QStringLiteral("p.ini")));
    CRecentFileListEx list(profile);
    QMenu menu;
    UpdateRecentFileMenu(menu, list, QStringLiteral("/"));
    ASSERT_EQ(menu.actions().size(), 1);
    EXPECT_EQ(menu.actions()[0]->text(), QStringLiteral("No Recent Files"));
    EXPECT_FALSE(menu.actions()[0]->isEnabled());
}

} // namespace
