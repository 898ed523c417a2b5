// A command's key acts whenever the command is enabled at the moment of the key press, not as it
// was when a menu last opened: Ctrl+Z right after a first edit, Delete right after an object was
// selected, each pressed on the image window with no menu opened in between.
#include "measure/model/drawing_tools.h"
#include "measure/model/layer_set.h"
#include "measure/objects/rect_shape.h"
#include "platform/command_ids.h"
#include "support/picture_app_fixture.h"
#include "support/test_support.h"
#include "view/ui/scope_view.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class ShortcutKeysTest : public PictureAppFixture {
protected:
    ShortcutKeysTest() : PictureAppFixture("ScopeShortcutKeysTest") {}
    void SetUp() override {
        PictureAppFixture::SetUp();
        main().show();
        main().activateWindow();
        QApplication::setActiveWindow(&main());
        testsupport::Pump();
    }
    void Press(CScopeView* view, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        view->setFocus();
        QTest::keyClick(view, key, modifiers);
        testsupport::Pump();
    }
    static int Grey(CScopeView* view) { return view->Document().Image()->row(0)[0]; }
};

TEST_F(ShortcutKeysTest, CtrlZUndoesAFirstEditWithNoMenuOpenedSince) {
    CScopeView* view = OpenPicture(QStringLiteral("edit.tif"), 32, 24, 50);
    ASSERT_TRUE(view);
    main().RefreshCommandStates(); // as the window's activation left it: nothing to undo
    Run(cmd::ID_IMAGE_INVERT);
    ASSERT_EQ(Grey(view), 205);
    Press(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Grey(view), 50) << "Ctrl+Z undid the inversion";
    Press(view, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Grey(view), 205) << "Ctrl+Y redid it";
}

TEST_F(ShortcutKeysTest, DeleteRemovesAnObjectSelectedAfterTheLastRefresh) {
    CScopeView* view = OpenPicture(QStringLiteral("objects.tif"));
    ASSERT_TRUE(view);
    LayerSet& layers = view->Document().Layers();
    CLayer* layer = layers.AddLayer(nullptr);
    layer->AddShape(std::make_unique<Rect>(kRectRectangle, RECT{10, 10, 30, 40}));
    main().RefreshCommandStates(); // nothing selected: Edit > Delete is grey
    layers.selection().selected = {layer->shapes().front().get()};

    DrawingTools& tools = TheDrawingTools();
    const auto savedAsk = tools.askRemove;
    tools.askRemove = [] { return true; };
    Press(view, Qt::Key_Delete);
    tools.askRemove = savedAsk;
    EXPECT_TRUE(layer->shapes().empty());
}

} // namespace
