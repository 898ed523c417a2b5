// The undo history belongs to each image document: pictures opened through File > Open and changed
// through the Image menu's commands go back and forward through Edit > Undo and Redo in the active
// window's document only, a crop undone puts the document's origin back, and a window that closes
// takes its history out of the Undo/Redo pane. Pictures are written and checked with OpenCV.

#include "platform/command_ids.h"
#include "support/main_app_fixture.h"
#include "support/test_images.h"
#include "support/test_support.h"
#include "view/ui/scope_view.h"
#include "view/ui/undo_pane.h"

#include <QMdiArea>
#include <QTableWidget>
#include <QTemporaryDir>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

namespace {

using testsupport::MatOf;
using testsupport::SameImage;

class DocumentHistoryCommandsTest : public MainAppFixture {
protected:
    DocumentHistoryCommandsTest() : MainAppFixture("ScopeDocumentHistoryTest") {}

    // Writes a picture with OpenCV and opens it through File > Open.
    CScopeView* Open(const char* name, const cv::Mat& picture) {
        const QString path = dir_.filePath(QString::fromLatin1(name));
        if (!cv::imwrite(path.toStdString(), picture))
            return nullptr;
        return OpenOne(path);
    }
    void Activate(CScopeView* view) {
        main().mdiArea()->setActiveSubWindow(view->Frame());
        testsupport::Pump();
    }
    static cv::Mat Shown(CScopeView* view) { return MatOf(*view->Document().Image()).clone(); }
    static cv::Mat Inverted(const cv::Mat& picture) {
        cv::Mat inverted;
        cv::bitwise_not(picture, inverted);
        return inverted;
    }
    int PaneRows() {
        auto* pane = main().findChild<UndoPane*>();
        return pane ? pane->List()->rowCount() : -1;
    }

    QTemporaryDir dir_;
};

TEST_F(DocumentHistoryCommandsTest, UndoAndRedoWorkOnTheActiveWindowsDocumentOnly) {
    const cv::Mat first = testsupport::TestPicture(31, 17);
    const cv::Mat second = Inverted(testsupport::TestPicture(23, 29));
    CScopeView* a = Open("first.png", first);
    ASSERT_NE(a, nullptr);
    CScopeView* b = Open("second.png", second);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(a, b);

    Activate(a);
    Run(cmd::ID_IMAGE_INVERT);
    Activate(b);
    Run(cmd::ID_IMAGE_INVERT);
    ASSERT_TRUE(SameImage(Shown(a), Inverted(first)));
    ASSERT_TRUE(SameImage(Shown(b), Inverted(second)));
    // Each document holds its own states: the opened picture and the inverted one.
    EXPECT_EQ(a->Document().History().Items().size(), 2u);
    EXPECT_EQ(b->Document().History().Items().size(), 2u);

    Activate(a);
    EXPECT_EQ(PaneRows(), 2);
    ASSERT_TRUE(Enabled(cmd::ID_EDIT_UNDO));
    Run(cmd::ID_EDIT_UNDO);
    EXPECT_TRUE(SameImage(Shown(a), first)) << "Undo brings back the picture read from the file";
    EXPECT_TRUE(SameImage(Shown(b), Inverted(second))) << "the other window keeps its picture";
    EXPECT_EQ(a->Document().History().Current(), 0);
    EXPECT_EQ(b->Document().History().Current(), 1);
    EXPECT_FALSE(Enabled(cmd::ID_EDIT_UNDO));
    EXPECT_TRUE(Enabled(cmd::ID_EDIT_REDO));

    // The other window's commands follow its own document.
    Activate(b);
    EXPECT_TRUE(Enabled(cmd::ID_EDIT_UNDO));
    EXPECT_FALSE(Enabled(cmd::ID_EDIT_REDO));
    Run(cmd::ID_EDIT_UNDO);
    EXPECT_TRUE(SameImage(Shown(b), second));
    EXPECT_TRUE(SameImage(Shown(a), first));

    Activate(a);
    Run(cmd::ID_EDIT_REDO);
    EXPECT_TRUE(SameImage(Shown(a), Inverted(first)));
    EXPECT_TRUE(SameImage(Shown(b), second));
}

TEST_F(DocumentHistoryCommandsTest, UndoingACropPutsTheDocumentsOriginAndPictureBack) {
    const cv::Mat picture = testsupport::TestPicture(60, 40);
    CScopeView* view = Open("crop.png", picture);
    ASSERT_NE(view, nullptr);
    view->SetSelection(QRectF(10, 5, 30, 20));
    ASSERT_TRUE(Enabled(cmd::ID_IMAGE_CROP));
    Run(cmd::ID_IMAGE_CROP);
    EXPECT_TRUE(SameImage(Shown(view), picture(cv::Rect(10, 5, 30, 20))));
    EXPECT_EQ(view->Document().Origin(), QPoint(10, 5));
    Run(cmd::ID_EDIT_UNDO);
    EXPECT_TRUE(SameImage(Shown(view), picture));
    EXPECT_EQ(view->Document().Origin(), QPoint(0, 0));
    Run(cmd::ID_EDIT_REDO);
    EXPECT_EQ(view->Document().Origin(), QPoint(10, 5));
}

TEST_F(DocumentHistoryCommandsTest, AWindowThatClosesTakesItsHistoryOutOfThePane) {
    CScopeView* a = Open("kept.png", testsupport::TestPicture(16, 16));
    ASSERT_NE(a, nullptr);
    Run(cmd::ID_IMAGE_INVERT);
    CScopeView* b = Open("closed.png", testsupport::TestPicture(8, 8));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(PaneRows(), 1);
    SendScopeMessage(b->Frame(), msg::MSG_CLOSE_FRAME, 0, 0);
    testsupport::Pump();
    EXPECT_EQ(Frames().size(), 1u);
    EXPECT_FALSE(Enabled(cmd::ID_EDIT_REDO));
    Activate(a);
    EXPECT_EQ(PaneRows(), 2) << "the remaining window's document still has its states";
    EXPECT_TRUE(Enabled(cmd::ID_EDIT_UNDO));
}

} // namespace
