#include "mainframe/command_table.h"
#include "platform/command_ids.h"
#include "sdk/lngx/lngx.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

void Collect(const std::vector<MenuItemDef>& items, std::set<unsigned>* ids) {
    for (const MenuItemDef& i : items) {
        if (!i.children.empty())
            Collect(i.children, ids);
        else if (i.id)
            ids->insert(i.id);
    }
}

TEST(CommandTable, HelpMenuSitsAtItsPosition) {
    for (bool astronomy : {false, true}) {
        const auto& menus = MainMenuDefinition(astronomy);
        ASSERT_EQ(static_cast<int>(menus.size()), HelpMenuPosition(astronomy) + 1);
        EXPECT_STREQ(menus.back().key, "mnu_help");
        std::set<unsigned> ids;
        Collect(menus.back().children, &ids);
        EXPECT_TRUE(ids.count(cmd::ID_HELP_CONTENTS) && ids.count(cmd::ID_APP_ABOUT));
    }
}

TEST(CommandTable, ToolbarsAndTooltips) {
    EXPECT_EQ(ToolbarTooltipKeys().size(), 51u);
    EXPECT_EQ(ToolbarButtons(false).size(), 44u);
    EXPECT_EQ(ToolbarButtons(true).back(), cmd::ID_PLAY);
    // Every real toolbar button that is not a combo box has an icon.
    const std::set<unsigned> combos = {cmd::ID_ZOOM_COMBO, cmd::ID_UNIT_COMBO, cmd::ID_MAGNIFICATION_COMBO,
                                       cmd::ID_TARGET_COMBO, cmd::ID_IMAGE_TYPE_COMBO};
    for (bool astronomy : {false, true})
        for (unsigned id : ToolbarButtons(astronomy))
            if (id && !combos.count(id)) {
                EXPECT_FALSE(IconNameForCommand(id).isEmpty()) << id;
            }
}

TEST(CommandTable, EveryMenuCommandHasEnglishText) {
    // The shipped table itself, so that a command never shows its key.
    lngx_load_text_for_testing(testsupport::ShippedEnglishTexts());
    for (bool astronomy : {false, true}) {
        std::set<unsigned> ids;
        Collect(MainMenuDefinition(astronomy), &ids);
        for (unsigned id : ids)
            EXPECT_NE(lngx_string(MenuKey(id)), MenuKey(id)) << id;
        for (const MenuItemDef& top : MainMenuDefinition(astronomy))
            EXPECT_NE(lngx_string(top.key), QString::fromLatin1(top.key));
    }
    for (const auto& [id, key] : ToolbarTooltipKeys())
        EXPECT_NE(lngx_string(key), QString::fromLatin1(key)) << id;
}

// The texts a user reads spell "Color" one way, as the program's dialogs name it; "Tricolour" is
// the stored name of an image type, written into files, and stays as it was.
TEST(EnglishTexts, SpellColorOneWay) {
    for (const QString& line : testsupport::ShippedEnglishTexts().split(u'\n')) {
        const qsizetype equals = line.indexOf(u'=');
        if (line.startsWith(u'#') || equals < 0 || line.startsWith(QStringLiteral("ids_tricolor ")))
            continue;
        EXPECT_FALSE(line.mid(equals).contains(QStringLiteral("olour"), Qt::CaseInsensitive))
            << line.toStdString();
    }
}

TEST(CommandTable, MenuTextSplitsShortcut) {
    const MenuText t = SplitMenuText(QStringLiteral("&Open Image...\tCtrl+O"));
    EXPECT_EQ(t.text, u"&Open Image...");
    EXPECT_EQ(t.shortcut, u"Ctrl+O");
    EXPECT_TRUE(SplitMenuText(QStringLiteral("&Camera")).shortcut.isEmpty());
}

TEST(CommandTable, TooltipFallsBackToCleanedButtonText) {
    lngx_load_text_for_testing(QStringLiteral("ids_open = Open\n"));
    EXPECT_EQ(ToolbarTooltip(cmd::ID_FILE_OPEN, {}), u"Open");
    EXPECT_EQ(ToolbarTooltip(40000, QStringLiteral("&Batch Save...\tCtrl+B")), u"Batch Save");
    EXPECT_TRUE(ToolbarTooltip(40000, {}).isEmpty());
    lngx_load_text_for_testing(QStringLiteral("ids_open =\n"));
    // An empty translation is no tooltip: the button's own text is used.
    EXPECT_EQ(ToolbarTooltip(cmd::ID_FILE_OPEN, QStringLiteral("Op&en")), u"Open");
}

} // namespace
