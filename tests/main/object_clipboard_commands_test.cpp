// Edit > Cut, Copy, Paste and Delete of measurement objects between two image windows.
#include "mainframe/ui/mainframe.h"
#include "measure/model/drawing_tools.h"
#include "measure/model/layer_set.h"
#include "measure/objects/rect_shape.h"
#include "platform/command_ids.h"
#include "platform/message_ids.h"
#include "platform/messages.h"
#include "sdk/imagefile/fotrix.h"
#include "support/picture_app_fixture.h"
#include "support/test_support.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

#include <QMdiArea>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using testsupport::Pump;

// Drives the Edit commands through the active window and checks the layers, groups and selection
// that result. Both tests open two pictures, put rectangles on a layer of the first, copy there,
// and paste into the second. Activate comes before the commands of either side, because Run is
// given a command and no window. The first test covers whole-layer copies, groups and Cut; the
// second covers a target without layers and the question before Delete.
class ObjectClipboardCommandsTest : public PictureAppFixture {
protected:
    ObjectClipboardCommandsTest() : PictureAppFixture("ScopeObjectClipboardTest") {}
};

TEST_F(ObjectClipboardCommandsTest, CopyAllPastesObjectsAndGroupsIntoAnotherWindowAndCutRemovesTheSelection) {
    CScopeView* from = OpenPicture(QStringLiteral("a.tif"));
    CScopeView* to = OpenPicture(QStringLiteral("b.tif"));
    ASSERT_TRUE(from && to);
    CLayer* source = from->Document().Layers().AddLayer(nullptr);
    std::vector<Shape*> made;
    for (int i = 0; i < 3; ++i) {
        // The left edges become 10, 30 and 50, which tells the three objects apart after the
        // paste.
        auto shape = std::make_unique<Rect>(kRectRectangle, RECT{10 + 20 * i, 10, 30 + 20 * i, 40});
        // The raw pointer is noted before the move hands the object to the layer; the group below
        // refers to its members by it.
        made.push_back(shape.get());
        source->AddShape(std::move(shape));
    }
    source->groups().push_back(ShapeGroup{{}, true, {made[1], made[2]}, QStringLiteral("pair"), {}});

    Activate(from);
    EXPECT_FALSE(from->IsCommandEnabled(cmd::ID_EDIT_CUT)) << "nothing selected";
    ASSERT_TRUE(from->IsCommandEnabled(cmd::ID_EDIT_COPY));
    Run(cmd::ID_EDIT_COPY); // nothing selected: the whole layer

    Activate(to);
    CLayer* target = to->Document().Layers().AddLayer(nullptr);
    // A layer that exists but is not current blocks the paste, unlike a document with no layers.
    to->Document().Layers().SetCurrentLayer(-1);
    EXPECT_FALSE(to->IsCommandEnabled(cmd::ID_EDIT_PASTE)) << "layers, none current";
    to->Document().Layers().SetCurrentLayer(0);
    ASSERT_TRUE(to->IsCommandEnabled(cmd::ID_EDIT_PASTE));
    Run(cmd::ID_EDIT_PASTE);
    ASSERT_EQ(target->shapes().size(), 3u);
    ASSERT_EQ(target->groups().size(), 1u);
    EXPECT_EQ(target->groups().front().name, QStringLiteral("pair"));
    EXPECT_EQ(to->Document().Layers().selection().selected.size(), 3u);
    // The third object has left edge 10 + 20 * 2 = 50, so order and position survived the trip.
    EXPECT_EQ(target->ShapesInOrder()[2]->bounds.left, 50);

    // Cut the first pasted object: it goes, and a paste brings it back on top.
    auto& selection = to->Document().Layers().selection();
    selection.selected = {target->shapes().front().get()};
    ASSERT_TRUE(to->IsCommandEnabled(cmd::ID_EDIT_CUT));
    Run(cmd::ID_EDIT_CUT);
    EXPECT_EQ(target->shapes().size(), 2u);
    Run(cmd::ID_EDIT_PASTE);
    ASSERT_EQ(target->shapes().size(), 3u);
    // Left edge 10 at the end of the order identifies the object that was cut.
    EXPECT_EQ(target->ShapesInOrder().back()->bounds.left, 10);
}

// A window without layers pastes into a new layer and goes to Object Select; Delete asks before it
// removes the selection.
TEST_F(ObjectClipboardCommandsTest, PasteMakesALayerWhereNoneIsAndDeleteAsksFirst) {
    CScopeView* from = OpenPicture(QStringLiteral("c.tif"));
    CScopeView* to = OpenPicture(QStringLiteral("d.tif"));
    ASSERT_TRUE(from && to);
    CLayer* source = from->Document().Layers().AddLayer(nullptr);
    source->AddShape(std::make_unique<Rect>(kRectRectangle, RECT{10, 10, 30, 40}));
    Activate(from);
    Run(cmd::ID_EDIT_COPY);

    Activate(to);
    ASSERT_TRUE(to->Document().Layers().layers().empty());
    ASSERT_TRUE(to->IsCommandEnabled(cmd::ID_EDIT_PASTE)) << "no layer at all";
    Run(cmd::ID_EDIT_PASTE);
    LayerSet& layers = to->Document().Layers();
    ASSERT_NE(layers.currentLayer(), nullptr);
    EXPECT_EQ(layers.currentLayer()->shapes().size(), 1u);
    EXPECT_EQ(to->Mode(), ViewMode::Measure);
    EXPECT_EQ(TheDrawingTools().drawType(), DT_SELECT);

    DrawingTools& tools = TheDrawingTools();
    // The drawing tools are shared, and the replacement question refers to locals of this test, so
    // the former one is kept for putting back.
    const auto savedAsk = tools.askRemove;
    int asked = 0;
    bool answer = false;
    // The comma expression counts the question and then returns the current answer; capture by
    // reference lets the test change it later.
    tools.askRemove = [&] { return ++asked, answer; };
    layers.selection().selected = {layers.currentLayer()->shapes().front().get()};
    ASSERT_TRUE(to->IsCommandEnabled(cmd::ID_EDIT_DELETE));
    Run(cmd::ID_EDIT_DELETE);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(layers.currentLayer()->shapes().size(), 1u) << "No keeps it";
    answer = true;
    // Refusing left the selection in place, so the second Delete works without selecting again.
    Run(cmd::ID_EDIT_DELETE);
    EXPECT_EQ(layers.currentLayer()->shapes().size(), 0u);
    EXPECT_FALSE(to->IsCommandEnabled(cmd::ID_EDIT_DELETE)) << "nothing selected";
    tools.askRemove = savedAsk;
}

} // namespace
