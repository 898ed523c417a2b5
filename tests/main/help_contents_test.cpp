// Help > Help Contents (F1) in both configurations: there when the program's folder holds the user
// manual, and opening it in the desktop's PDF viewer (or, where no program opens PDF files, saying
// so and where the manual is); gone without one, when About stands alone in the menu bar and F1 does
// nothing.

#include "mainframe/ui/help_contents.h"
#include "program_folder.h"
#include "sdk/lngx/lngx.h"
#include "support/main_app_fixture.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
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
        SetDocumentOpenerForTesting(nullptr);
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

// What a message box showed before it was closed.
struct ShownBox {
    int count = 0;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text;
    Qt::TextInteractionFlags flags;
};

// A desktop where nothing opens PDF files: F1 and the menu entry each say so, naming the manual's
// path as text that can be selected and copied.
TEST_P(HelpContentsTest, SaysWhereTheManualIsWhenNoProgramOpensPdfFiles) {
    Start(true);
    QList<QUrl> asked;
    SetDocumentOpenerForTesting([&asked](const QUrl& url) {
        asked << url;
        return false;
    });
    ShownBox shown;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&shown] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        ++shown.count;
        shown.icon = box->icon();
        shown.text = box->text();
        shown.flags = box->textInteractionFlags();
        box->accept();
    });
    closer.start(20);

    PressF1();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.front(), QUrl::fromLocalFile(folder_->manualPath()));
    ASSERT_EQ(shown.count, 1) << "F1 says why nothing opened";
    EXPECT_EQ(shown.icon, QMessageBox::Information);
    EXPECT_EQ(shown.text, lngx_format("ids_nopdfviewer", {folder_->manualPath()}));
    EXPECT_TRUE(shown.text.contains(folder_->manualPath()));
    EXPECT_FALSE(shown.text.contains(QStringLiteral("ids_"))) << "a text from the translation table";
    EXPECT_TRUE(shown.flags & Qt::TextSelectableByMouse) << "the path can be copied";

    QAction* contents = FindCommand(main().menuBar()->actions(), cmd::ID_HELP_CONTENTS);
    ASSERT_NE(contents, nullptr);
    contents->trigger();
    testsupport::Pump();
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(shown.count, 2) << "so does the menu entry";
    EXPECT_TRUE(viewer_.urls.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(BothConfigurations, HelpContentsTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Astronomy" : "Microscope"; });

} // namespace

#include "help_contents_test.moc"
