// The running program's whole menu bar, in both configurations, against the dump kept in
// tests/data/menus: every menu and submenu with its key and text, every entry with its command id,
// text and shortcut, every separator, in order. The menus are put together from the modules' tables;
// this holds their result still while the tables move. The program runs from a folder laid out as
// the build lays it out, with the user manual, whether or not the build has made the manual yet.
// SCOPE_WRITE_MENU_DUMPS=1 writes the dumps anew (for a deliberate change of the menus; look at the
// diff before committing it).

#include "mainframe/command_table.h"
#include "program_folder.h"
#include "sdk/lngx/lngx.h"
#include "support/main_app_fixture.h"

#include <QAction>
#include <QFile>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>

#include <memory>

#include <gtest/gtest.h>

namespace {

// What an entry shows in English and its shortcut key. A program that found no translation table (the
// tests' own, unless the whole build copied the tables beside it) shows keys, a command its number,
// and has no shortcuts: the shipped table, loaded once the menus stand, gives the words and keys a
// user reads, as a program with the table makes them. A text set at run time stays as it is.
QString English(const QAction& a) {
    const unsigned id = a.menu() ? 0 : a.data().toUInt();
    QString text = a.text();
    if (id != 0 && text == QString::number(id))
        text = SplitMenuText(lngx_string(MenuKey(id))).text;
    else if (text.startsWith(QStringLiteral("ids_")) || text.startsWith(QStringLiteral("mnu_")))
        text = lngx_string(text);
    QString keys = a.shortcut().toString();
    if (keys.isEmpty() && id != 0)
        keys = QKeySequence(SplitMenuText(lngx_string(MenuKey(id))).shortcut).toString();
    // A shortcut written after a tab in a text set at run time is shown as the shortcut.
    text = QStringLiteral("\"%1\"").arg(SplitMenuText(text).text);
    return keys.isEmpty() ? text : text + QStringLiteral(" [%1]").arg(keys);
}

// Submenus whose entries are made when they open, from the user's files (presets, custom shapes,
// report templates): their entries depend on what the build and the profile hold.
bool FilledWhenOpened(const QMenu& menu) {
    static const QStringList names = {QStringLiteral("mnu_reporttemplates"),
                                      QStringLiteral("ids_rulerpreset"),
                                      QStringLiteral("mnu_measure_custom")};
    return names.contains(menu.objectName());
}

void DumpMenu(const QMenu& menu, int depth, QStringList& lines) {
    const QString indent(depth * 2, u' ');
    bool cameras = false;
    for (const QAction* a : menu.actions()) {
        if (!a->isVisible())
            continue;
        // The cameras the program found: one line for the list.
        const bool camera = a->property("cameraListEntry").toBool();
        if (camera && !cameras)
            lines << indent + QStringLiteral("(cameras)");
        cameras = camera;
        if (camera)
            continue;
        if (a->isSeparator()) {
            lines << indent + QStringLiteral("----");
        } else if (a->menu()) {
            lines << indent + QStringLiteral("> %1 %2").arg(a->menu()->objectName(), English(*a));
            if (FilledWhenOpened(*a->menu()))
                lines << indent + QStringLiteral("  (filled when it opens)");
            else
                DumpMenu(*a->menu(), depth + 1, lines);
        } else {
            lines << indent + QStringLiteral("%1 %2").arg(a->data().toString(), English(*a));
        }
    }
}

QString DumpMenuBar(const QMenuBar& bar) {
    QStringList lines;
    for (const QAction* top : bar.actions()) {
        if (top->menu()) {
            lines << QStringLiteral("> %1 %2").arg(top->menu()->objectName(), English(*top));
            DumpMenu(*top->menu(), 1, lines);
        } else {
            // A command alone in the menu bar (About, when there is no help) drops its dots.
            QString text = English(*top);
            text.remove(QStringLiteral("..."));
            lines << QStringLiteral("%1 %2").arg(top->data().toString(), text);
        }
    }
    return lines.join(u'\n') + u'\n';
}

class MenuTreeTest : public MainAppFixture, public ::testing::WithParamInterface<bool> {
protected:
    MenuTreeTest() : MainAppFixture("MenuTreeTest", false) { astronomy_ = GetParam(); }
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

// The switches show their check box while off too: the panes' and Split Objects.
TEST_P(MenuTreeTest, SwitchesAreCheckable) {
    std::vector<unsigned> switches = {cmd::ID_VIEW_CAMERA, cmd::ID_VIEW_FOLDERS, cmd::ID_VIEW_UNDO,
                                      cmd::ID_COUNT_SPLIT_OBJECTS};
    if (astronomy_)
        switches.push_back(cmd::ID_VIEW_HISTOGRAM);
    else
        switches.insert(switches.end(),
                        {cmd::ID_VIEW_MEASURE_SHEET, cmd::ID_VIEW_LAYER, cmd::ID_VIEW_PROPERTY});
    for (unsigned id : switches) {
        const QAction* a = main().action(id);
        ASSERT_NE(a, nullptr) << id;
        EXPECT_TRUE(a->isCheckable()) << id;
    }
    EXPECT_FALSE(main().action(cmd::ID_FILE_OPEN)->isCheckable());
}

INSTANTIATE_TEST_SUITE_P(BothConfigurations, MenuTreeTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Astronomy" : "Microscope"; });

} // namespace
