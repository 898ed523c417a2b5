#include "counting/ui/count_module.h"
#include "counting/ui/manual_count_dialog.h"
#include "counting/ui/manual_counting.h"
#include "mainframe/main_host.h"
#include "platform/command_ids.h"
#include "platform/profile.h"
#include "sdk/lngx/lngx.h"
#include "support/main_app_fixture.h"
#include "view/ui/open_image.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"
#include "view/ui/view_cursors.h"
#include "view/ui/view_zoom.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QTableWidget>
#include <QTest>

namespace {

class ManualCountTest : public MainAppFixture {
protected:
    ManualCountTest() : MainAppFixture("ScopeManualCountTests") {}
    void SetUp() override {
        MainAppFixture::SetUp();
        // The categories last left behind live as long as the process; each test starts without.
        CountCategoryStore().reset();
    }

    CScopeView* OpenPicture(int width = 120, int height = 80) {
        PackedDib image = PackedDib::Create(width, height, 24);
        std::memset(image.bits(), 200, image.size() - (image.bits() - image.data()));
        auto* frame = qobject_cast<CScopeFrame*>(OpenImageWindow(image, {}));
        testsupport::Pump();
        if (!frame || !frame->View())
            return nullptr;
        CScopeView* view = frame->View();
        view->resize(400, 300);
        view->Zooming().SetZoom(1, 1);
        testsupport::Pump();
        return view;
    }
    bool Enabled(unsigned id) {
        main().RefreshCommandStates();
        QAction* a = main().action(id);
        return a && a->isEnabled();
    }
    CCountManualDlg* Dialog() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<CCountManualDlg*>(w); d && d->isVisible())
                return d;
        return nullptr;
    }
    // A left click on image pixel (x, y) of a view at 1:1.
    static void ClickPixel(CScopeView* view, int x, int y) {
        const QPoint origin = view->GetImageRect().topLeft() - view->ScrollPosition();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, origin + QPoint(x, y));
        testsupport::Pump();
    }
    static CountCategoryTemplate Kind(const char* name) { return {QString::fromUtf8(name), 0x0000FF, 1, 0}; }
};

TEST_F(ManualCountTest, MarksArePlacedInsideThePictureAndErased) {
    CScopeView* view = OpenPicture();
    ASSERT_TRUE(view);
    ASSERT_TRUE(Enabled(cmd::ID_COUNT_MANUAL));
    Run(cmd::ID_COUNT_MANUAL);
    CCountManualDlg* dialog = Dialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->View(), view);
    // Automatic counting stays off a view that is being counted by hand.
    EXPECT_FALSE(Enabled(cmd::ID_COUNT_OTSU_DARK));

    // Without a category clicks add nothing.
    ClickPixel(view, 10, 10);
    dialog->AddCategory(Kind("a"));
    dialog->AddCategory(Kind("b"));
    EXPECT_EQ(dialog->List()->rowCount(), 3) << "two categories and the total";
    EXPECT_EQ(dialog->Current(), 1);
    ClickPixel(view, 119, 5); // the last column
    ClickPixel(view, 120, 5); // one further: outside
    ASSERT_EQ(dialog->Categories()[1].marks.size(), 1u);
    EXPECT_EQ(dialog->Categories()[1].marks[0], (CountMark{119, 5}));
    QTest::mouseMove(view->viewport(),
                     view->GetImageRect().topLeft() - view->ScrollPosition() + QPoint(30, 30));
    EXPECT_EQ(view->viewport()->cursor().hotSpot(), CountAddCursor().hotSpot());

    dialog->SetCurrent(0);
    for (int x : {20, 40, 60})
        ClickPixel(view, x, 40);
    const QString expected = lngx_string("ids_type") + "\t" + lngx_string("ids_count") + "\t" +
                             lngx_string("ids_perct") + "\r\na\t3\t75.00%\r\nb\t1\t25.00%\r\n" +
                             lngx_string("ids_total") + "\t4\t100%";
    EXPECT_EQ(dialog->ClipboardText(), expected);
    EXPECT_EQ(dialog->List()->item(2, 3)->text(), QStringLiteral("4"));

    // Erase mode leaves no category current; a size-1 mark goes at 2 pixels, not at 3.
    dialog->SetErasing(true);
    EXPECT_EQ(dialog->Current(), -1);
    ClickPixel(view, 43, 40);
    EXPECT_EQ(dialog->Categories()[0].marks.size(), 3u);
    ClickPixel(view, 42, 40);
    EXPECT_EQ(dialog->Categories()[0].marks, (std::vector<CountMark>{{20, 40}, {60, 40}}));
    // Choosing a category ends erasing.
    dialog->SetCurrent(0);
    EXPECT_FALSE(dialog->Erasing());
    dialog->DeleteCurrent();
    EXPECT_EQ(dialog->Current(), -1);
    EXPECT_EQ(dialog->List()->rowCount(), 1) << "one category, no total row";
}

TEST_F(ManualCountTest, WindowFollowsTheActiveViewAndMarksComeBack) {
    CScopeView* first = OpenPicture();
    ASSERT_TRUE(first);
    Run(cmd::ID_COUNT_MANUAL);
    CCountManualDlg* dialog = Dialog();
    ASSERT_TRUE(dialog);
    dialog->AddCategory(Kind("cells"));
    ClickPixel(first, 5, 5);
    ClickPixel(first, 6, 50);

    CScopeView* second = OpenPicture();
    ASSERT_TRUE(second);
    EXPECT_EQ(dialog->View(), second);
    ASSERT_EQ(dialog->Categories().size(), 1u) << "the categories come along without marks";
    EXPECT_EQ(dialog->Categories()[0].name, QStringLiteral("cells"));
    EXPECT_TRUE(dialog->Categories()[0].marks.empty());

    main().mdiArea()->setActiveSubWindow(first->Frame());
    testsupport::Pump();
    EXPECT_EQ(dialog->View(), first);
    EXPECT_EQ(dialog->Categories()[0].marks.size(), 2u);
}

TEST_F(ManualCountTest, SavedSetsGoThroughTheProfile) {
    ASSERT_TRUE(OpenPicture());
    Run(cmd::ID_COUNT_MANUAL);
    CCountManualDlg* dialog = Dialog();
    ASSERT_TRUE(dialog);
    dialog->AddCategory({QStringLiteral("x"), 0x00FF00, 5, 6});
    dialog->AddCategory(Kind("y"));
    dialog->SaveSetAs(QStringLiteral("R&D"));
    std::vector<CountSet> stored;
    LoadCountSets(AppProfile(), stored);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].name, QStringLiteral("R&D"));
    ASSERT_EQ(stored[0].categories.size(), 2u);
    EXPECT_EQ(stored[0].categories[0], (CountCategoryTemplate{QStringLiteral("x"), 0x00FF00, 5, 6}));

    // Applying a set drops the marks.
    dialog->SetCurrent(0);
    dialog->Categories()[0].marks.push_back({1, 1});
    dialog->ApplySet(0);
    EXPECT_TRUE(dialog->Categories()[0].marks.empty());
    EXPECT_EQ(dialog->Categories().size(), 2u);
}

} // namespace
