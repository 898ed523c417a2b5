// The image-window finder the view module offers: with two pictures opened through File > Open it
// names the current window, the window of each document, of each MDI child and view, and the open
// still windows in the order they were opened; a closed window's ImageWindow goes with it.
#include "document/image_window.h"
#include "mainframe/main_host.h"
#include "mainframe/ui/mainframe.h"
#include "support/main_app_fixture.h"
#include "support/test_images.h"
#include "support/test_support.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

#include <QMdiArea>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

namespace {

using testsupport::Pump;
using testsupport::TestPicture;

class ImageWindowsTest : public MainAppFixture {
protected:
    ImageWindowsTest() : MainAppFixture("ScopeImageWindowsTest") {}

    QString WriteTiff(const QString& name, int width, int height) {
        const QString path = dir_.filePath(name);
        EXPECT_TRUE(cv::imwrite(path.toStdString(), TestPicture(width, height)));
        return path;
    }

    QTemporaryDir dir_;
};

TEST_F(ImageWindowsTest, FindsTheCurrentWindowTheWindowOfADocumentAndTheOpenOnes) {
    ImageWindows* windows = TheMainHost().Find<ImageWindows>();
    ASSERT_NE(windows, nullptr);
    EXPECT_EQ(windows->Current(), nullptr) << "no window open yet";
    EXPECT_TRUE(windows->OpenStill().empty());

    const QString firstPath = WriteTiff(QStringLiteral("first.tif"), 64, 48);
    const QString secondPath = WriteTiff(QStringLiteral("second.tif"), 80, 60);
    CScopeView* firstView = OpenOne(firstPath);
    CScopeView* secondView = OpenOne(secondPath);
    ASSERT_TRUE(firstView && secondView);

    // Each window answers for its MDI child and for its view alike.
    ImageWindow* first = windows->Of(firstView->Frame());
    ImageWindow* second = windows->Of(secondView->Frame());
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(windows->Of(firstView), first);
    EXPECT_EQ(windows->Of(&main()), nullptr) << "the main window is no image window";
    EXPECT_EQ(windows->Of(nullptr), nullptr);

    // What the window shows, as the files read it.
    EXPECT_EQ(first->Document().Path(), firstPath);
    EXPECT_EQ(second->Document().Path(), secondPath);
    EXPECT_EQ(first->PictureSize(), QSize(64, 48));
    EXPECT_EQ(second->PictureSize(), QSize(80, 60));
    EXPECT_EQ(first->Title(), firstView->Frame()->windowTitle());
    EXPECT_EQ(first->Kind(), FrameKind::Image);

    // The window of a document.
    EXPECT_EQ(windows->Showing(first->Document()), first);
    EXPECT_EQ(windows->Showing(second->Document()), second);

    // The current window follows activation, by the user's click or by the interface, and agrees
    // with the active-document service.
    ActiveDocument* active = TheMainHost().Find<ActiveDocument>();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(windows->Current(), second) << "the window opened last is active";
    EXPECT_EQ(active->Document(), &windows->Current()->Document());
    main().mdiArea()->setActiveSubWindow(firstView->Frame());
    EXPECT_EQ(windows->Current(), first);
    second->Activate();
    Pump();
    EXPECT_EQ(windows->Current(), second);
    EXPECT_EQ(active->Document(), &second->Document());

    // The open still windows in the order they were opened.
    EXPECT_EQ(windows->OpenStill(), (std::vector<ImageWindow*>{first, second}));

    // A closed window leaves the list, and its ImageWindow goes with it.
    const QPointer<ImageWindow> closing(first);
    SendScopeMessage(firstView->Frame(), msg::MSG_CLOSE_FRAME, 0, 0);
    Pump();
    EXPECT_TRUE(closing.isNull());
    EXPECT_EQ(windows->OpenStill(), (std::vector<ImageWindow*>{second}));
    EXPECT_EQ(windows->Current(), second);
}

TEST_F(ImageWindowsTest, TheSelectionAndTheMappingAreTheWindowsOwn) {
    ImageWindows* windows = TheMainHost().Find<ImageWindows>();
    ASSERT_NE(windows, nullptr);
    CScopeView* view = OpenOne(WriteTiff(QStringLiteral("picture.tif"), 64, 48));
    ASSERT_NE(view, nullptr);
    ImageWindow* window = windows->Current();
    ASSERT_NE(window, nullptr);

    EXPECT_FALSE(window->HasSelection());
    window->SetSelection(QRectF(4, 5, 20, 10));
    EXPECT_TRUE(window->HasSelection());
    EXPECT_EQ(window->Selection(), view->Selection());
    EXPECT_EQ(window->Selection(), QRectF(4, 5, 20, 10));

    view->Zooming().SetZoom(2, 1);
    EXPECT_EQ(window->Zoom(), (ZoomRatio{2, 1}));
    const DocumentMapping mapping = window->Mapping();
    EXPECT_EQ(mapping.pictureSize, QSize(64, 48));
    for (const QPoint image : {QPoint(0, 0), QPoint(10, 7), QPoint(63, 47)}) {
        QPoint client = mapping.ImageToWindow(image);
        ASSERT_TRUE(window->ClientToImagePoint(client));
        EXPECT_EQ(client, image);
        EXPECT_TRUE(window->HitImage(mapping.ImageToWindow(image)));
    }
}

} // namespace
