// Help > Help Contents (F1) in both configurations: there when the program's folder holds the user
// manual, and opening it in the desktop's PDF viewer; gone without one, when About stands alone in
// the menu bar and F1 does nothing.

#include "program_folder.h"
#include "support/main_app_fixture.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Takes the place of the desktop's viewer: keeps what it was asked to open.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

QAction* FindCommand(const QList<QAction*>& actions, unsigned id) {
    for (QAction* a : actions) {
        if (a->menu()) {
            if (QAction* inner = FindCommand(a->menu()->actions(), id))
                return inner;
        } else if (!a->isSeparator() && a->data().toUInt() == id) {
            return a;
        }
    }
    return nullptr;
}

class HelpContentsTest : public MainAppFixture, public ::testing::WithParamInterface<bool> {
protected:
    HelpContentsTest() : MainAppFixture("HelpContentsTest", false) { astronomy_ = GetParam(); }
    void SetUp() override {
        MainAppFixture::SetUp();
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &viewer_, "open");
    }
    void TearDown() override {
        MainAppFixture::TearDown();
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        folder_.reset();
    }
    void Start(bool withManual) {
        folder_ = std::make_unique<ProgramFolder>(withManual);
        ASSERT_TRUE(StartApplication());
        main().show();
        main().activateWindow();
        QApplication::setActiveWindow(&main());
        testsupport::Pump();
    }
    void PressF1() {
        QTest::keyClick(&main(), Qt::Key_F1);
        testsupport::Pump();
    }

    OpenedUrls viewer_;
    std::unique_ptr<ProgramFolder> folder_;
};

TEST_P(HelpContentsTest, OpensTheManualWhenItShips) {
    Start(true);
    const QMenu* help =
        main().menuBar()->findChild<QMenu*>(QStringLiteral("mnu_help"), Qt::FindDirectChildrenOnly);
    ASSERT_NE(help, nullptr);
    QAction* contents = FindCommand(help->actions(), cmd::ID_HELP_CONTENTS);
    ASSERT_NE(contents, nullptr) << "Help Contents is in the Help menu";
    EXPECT_EQ(contents->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_NE(FindCommand(help->actions(), cmd::ID_APP_ABOUT), nullptr);
    EXPECT_TRUE(Enabled(cmd::ID_HELP_CONTENTS));

    PressF1();
    ASSERT_EQ(viewer_.urls.size(), 1) << "F1 opens the manual once";
    EXPECT_EQ(viewer_.urls.front(), QUrl::fromLocalFile(folder_->manualPath()));

    contents->trigger();
    testsupport::Pump();
    ASSERT_EQ(viewer_.urls.size(), 2) << "so does the menu entry";
    EXPECT_EQ(viewer_.urls.back(), QUrl::fromLocalFile(folder_->manualPath()));
}

TEST_P(HelpContentsTest, GoneWithoutAManual) {
    Start(false);
    EXPECT_EQ(FindCommand(main().menuBar()->actions(), cmd::ID_HELP_CONTENTS), nullptr);
    EXPECT_EQ(main().menuBar()->findChild<QMenu*>(QStringLiteral("mnu_help"), Qt::FindDirectChildrenOnly),
              nullptr);
    // About alone takes the Help menu's place, without its dots.
    const QList<QAction*> top = main().menuBar()->actions();
    ASSERT_FALSE(top.isEmpty());
    EXPECT_EQ(top.back()->data().toUInt(), cmd::ID_APP_ABOUT);
    EXPECT_FALSE(top.back()->text().endsWith(u'.'));
    EXPECT_FALSE(Enabled(cmd::ID_HELP_CONTENTS));

    PressF1();
    EXPECT_TRUE(viewer_.urls.isEmpty()) << "F1 does nothing visible";
}

INSTANTIATE_TEST_SUITE_P(BothConfigurations, HelpContentsTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Astronomy" : "Microscope"; });

} // namespace

#include "help_contents_test.moc"
