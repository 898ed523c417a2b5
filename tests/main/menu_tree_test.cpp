// The running program's whole menu bar, in both configurations, against the dump kept in
// tests/data/menus: every menu and submenu with its key and text, every entry with its command id,
// text and shortcut, every separator, in order. The menus are put together from the modules' tables;
// this holds their result still while the tables move. SCOPE_WRITE_MENU_DUMPS=1 writes the dumps
// anew (for a deliberate change of the menus; look at the diff before committing it).

#include "mainframe/command_table.h"
#include "sdk/lngx/lngx.h"
#include "support/main_app_fixture.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// The English words of what an entry shows. The tests' program finds no translation table, so
// its entries show their keys (a command its number); the shipped table, loaded once the menus
// stand, turns those into the words a user reads. A text set at run time stays as it is.
QString English(const QString& shown, unsigned commandId) {
    QString text = shown;
    if (commandId != 0 && shown == QString::number(commandId))
        text = lngx_string(MenuKey(commandId));
    else if (shown.startsWith(QStringLiteral("ids_")) || shown.startsWith(QStringLiteral("mnu_")))
        text = lngx_string(shown);
    return text.replace(u'\t', QStringLiteral("\\t"));
}

void DumpMenu(const QMenu& menu, int depth, QStringList& lines) {
    const QString indent(depth * 2, u' ');
    for (const QAction* a : menu.actions()) {
        if (!a->isVisible())
            continue;
        if (a->isSeparator())
            lines << indent + QStringLiteral("----");
        else if (a->menu()) {
            lines << indent +
                         QStringLiteral("> %1 \"%2\"").arg(a->menu()->objectName(), English(a->text(), 0));
            DumpMenu(*a->menu(), depth + 1, lines);
        } else {
            lines << indent + QStringLiteral("%1 \"%2\" %3")
                                  .arg(a->data().toString(), English(a->text(), a->data().toUInt()),
                                       a->shortcut().toString())
                                  .trimmed();
        }
    }
}

QString DumpMenuBar(const QMenuBar& bar) {
    QStringList lines;
    for (const QAction* top : bar.actions()) {
        if (top->menu()) {
            lines << QStringLiteral("> %1 \"%2\"").arg(top->menu()->objectName(), English(top->text(), 0));
            DumpMenu(*top->menu(), 1, lines);
        } else {
            lines << QStringLiteral("%1 \"%2\"")
                         .arg(top->data().toString(), English(top->text(), top->data().toUInt()));
        }
    }
    return lines.join(u'\n') + u'\n';
}

class MenuTreeTest : public MainAppFixture, public ::testing::WithParamInterface<bool> {
protected:
    MenuTreeTest() : MainAppFixture("MenuTreeTest", false) { astronomy_ = GetParam(); }
    void SetUp() override {
        MainAppFixture::SetUp();
        ASSERT_TRUE(StartApplication());
    }
};

TEST_P(MenuTreeTest, MenusAreAsTheDumpHasThem) {
    const QString path = QStringLiteral(SCOPE_SOURCE_DIR "/tests/data/menus/%1.txt")
                             .arg(astronomy_ ? QStringLiteral("astronomy") : QStringLiteral("microscope"));
    lngx_load_text_for_testing(testsupport::ShippedEnglishTexts());
    const QString dump = DumpMenuBar(*main().menuBar());
    lngx_load_text_for_testing(QString());
    if (qEnvironmentVariableIntValue("SCOPE_WRITE_MENU_DUMPS") == 1) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(dump.toUtf8());
        return;
    }
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << path.toStdString();
    const QString expected = QString::fromUtf8(in.readAll());
    EXPECT_GT(expected.count(u'\n'), 100) << "the dump holds the whole menu bar";
    // Line by line, so that a failure names the first entry that moved.
    const QStringList want = expected.split(u'\n');
    const QStringList got = dump.split(u'\n');
    for (qsizetype i = 0; i < std::min(want.size(), got.size()); ++i)
        ASSERT_EQ(got[i].toStdString(), want[i].toStdString()) << "line " << i + 1;
    EXPECT_EQ(got.size(), want.size());
}

INSTANTIATE_TEST_SUITE_P(BothConfigurations, MenuTreeTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Astronomy" : "Microscope"; });

} // namespace
