// The running program's main toolbar and the look of its commands, in both configurations, against
// the dump kept in tests/data/toolbars: every button in order with its command, icon name and tooltip,
// every box and separator, the drop-down menus of the buttons; then the icon name of every command
// that has one and the tooltip of every command the window made. The toolbar is put together from
// the modules' declarations; this holds the result still while they move.
// SCOPE_WRITE_TOOLBAR_DUMPS=1 writes the dumps anew (for a deliberate change; look at the diff before
// committing it).

#include "mainframe/command_table.h"
#include "program_folder.h"
#include "sdk/lngx/lngx.h"
#include "support/main_app_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QStringList>
#include <QToolBar>
#include <QToolButton>

#include <memory>

#include <gtest/gtest.h>

namespace {

// Command ids are 16-bit numbers.
constexpr unsigned kLastCommandId = 0xFFFF;

QString Quoted(const QString& text) {
    return QStringLiteral("\"%1\"").arg(text);
}

QString DumpToolbar(CMainFrame& main) {
    QStringList lines;
    QToolBar* bar = main.mainToolBar();
    for (QAction* a : bar->actions()) {
        if (a->isSeparator()) {
            lines << QStringLiteral("----");
            continue;
        }
        const unsigned id = a->data().toUInt();
        if (auto* box = qobject_cast<QComboBox*>(bar->widgetForAction(a))) {
            lines << QStringLiteral("%1 box %2").arg(id).arg(Quoted(box->toolTip()));
            continue;
        }
        lines << QStringLiteral("%1 %2 %3")
                     .arg(id)
                     .arg(main.services().CommandIconName(id), Quoted(a->toolTip()));
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a));
        if (button && button->menu()) {
            QStringList items;
            for (const QAction* item : button->menu()->actions())
                items << (item->isSeparator() ? QStringLiteral("0") : item->data().toString());
            lines << QStringLiteral("  menu %1").arg(items.join(u' '));
        }
    }
    lines << QStringLiteral("== icons");
    for (unsigned id = 1; id <= kLastCommandId; ++id)
        if (const QString icon = main.services().CommandIconName(id); !icon.isEmpty())
            lines << QStringLiteral("%1 %2").arg(id).arg(icon);
    lines << QStringLiteral("== tooltips");
    for (unsigned id = 1; id <= kLastCommandId; ++id)
        if (const QAction* a = main.action(id))
            lines << QStringLiteral("%1 %2").arg(id).arg(Quoted(a->toolTip()));
    return lines.join(u'\n') + u'\n';
}

class ToolbarTreeTest : public MainAppFixture, public ::testing::WithParamInterface<bool> {
protected:
    ToolbarTreeTest() : MainAppFixture("ToolbarTreeTest", false) { astronomy_ = GetParam(); }
    void SetUp() override {
        MainAppFixture::SetUp();
        folder_ = std::make_unique<ProgramFolder>(true);
        ASSERT_TRUE(StartApplication());
    }
    void TearDown() override {
        MainAppFixture::TearDown();
        folder_.reset();
    }
    std::unique_ptr<ProgramFolder> folder_;
};

TEST_P(ToolbarTreeTest, ToolbarIsAsTheDumpHasIt) {
    const QString path = QStringLiteral(SCOPE_SOURCE_DIR "/tests/data/toolbars/%1.txt")
                             .arg(astronomy_ ? QStringLiteral("astronomy") : QStringLiteral("microscope"));
    const QString dump = DumpToolbar(main());
    if (qEnvironmentVariableIntValue("SCOPE_WRITE_TOOLBAR_DUMPS") == 1) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(dump.toUtf8());
        return;
    }
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << path.toStdString();
    const QString expected = QString::fromUtf8(in.readAll());
    EXPECT_GT(expected.count(u'\n'), 100) << "the dump holds the toolbar and the commands' looks";
    // Line by line, so that a failure names the first button that moved.
    const QStringList want = expected.split(u'\n');
    const QStringList got = dump.split(u'\n');
    for (qsizetype i = 0; i < std::min(want.size(), got.size()); ++i)
        ASSERT_EQ(got[i].toStdString(), want[i].toStdString()) << "line " << i + 1;
    EXPECT_EQ(got.size(), want.size());
}

// Every button of the toolbar that is not a box shows an image, and every declared tooltip and
// menu text key has its English text, so that no button shows a key or a number.
TEST_P(ToolbarTreeTest, EveryButtonHasAnIconAndEveryDeclaredKeyItsText) {
    lngx_load_text_for_testing(testsupport::ShippedEnglishTexts());
    QToolBar* bar = main().mainToolBar();
    int buttons = 0;
    for (QAction* a : bar->actions()) {
        if (a->isSeparator() || qobject_cast<QComboBox*>(bar->widgetForAction(a)))
            continue;
        ++buttons;
        EXPECT_FALSE(main().services().CommandIconName(a->data().toUInt()).isEmpty()) << a->data().toUInt();
    }
    EXPECT_GT(buttons, 10);
    std::vector<CommandDeclaration> declared = TheMainHost().Declarations();
    declared.insert(declared.end(), FrameCommandDeclarations().begin(), FrameCommandDeclarations().end());
    for (const CommandDeclaration& d : declared) {
        for (const char* key : {d.look.tooltipKey, d.look.textKey}) {
            if (key) {
                EXPECT_NE(lngx_string(key), QString::fromLatin1(key)) << d.id;
            }
        }
    }
    lngx_load_text_for_testing(QString());
}

INSTANTIATE_TEST_SUITE_P(BothConfigurations, ToolbarTreeTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Astronomy" : "Microscope"; });

} // namespace
