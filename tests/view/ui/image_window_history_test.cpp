// The image windows' undo history: a view records its states, the document's own history commits,
// undoes and drops them while the window follows, the pane lists them, and undoing a crop moves the
// objects back.

#include "measure/model/layer_set.h"
#include "measure/objects/rect_shape.h"
#include "view/ui/image_window_history.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"
#include "view/ui/undo_pane.h"

#include <QTableWidget>

#include <gtest/gtest.h>

#include <cstring>

namespace {

std::unique_ptr<PackedDib> Filled(int w, int h, std::uint8_t value) {
    auto dib = std::make_unique<PackedDib>(PackedDib::Create(w, h, 24));
    for (int y = 0; y < h; ++y)
        std::memset(dib->row(y), value, dib->stride());
    return dib;
}

std::uint8_t Shown(const CScopeView& view) {
    return view.Document().Image()->bits()[0];
}

class ImageWindowHistoryTest : public ::testing::Test {
protected:
    // The Undo and Redo commands' way to the active window's history.
    bool Undo() { return registry.Shown() && registry.Shown()->Backward(); }
    bool Redo() { return registry.Shown() && registry.Shown()->Forward(); }

    ImageWindowHistory history;
    HistoryRegistry& registry = history.Registry();
};

TEST_F(ImageWindowHistoryTest, CommitUndoRedoOnTheDocumentAndTheWindowFollows) {
    CScopeFrame frame(FrameKind::Image, 130);
    CScopeView* view = frame.View();
    view->AttachImage(Filled(20, 10, 1), {}, 1, 1);
    DocumentHistory& edit = view->Document().History();
    ASSERT_TRUE(edit.Commit(QStringLiteral("Blur"), Filled(20, 10, 2)));
    EXPECT_EQ(Shown(*view), 2);
    EXPECT_TRUE(Undo());
    EXPECT_EQ(Shown(*view), 1) << "the first state was kept before the change";
    EXPECT_TRUE(Redo());
    EXPECT_EQ(Shown(*view), 2);

    // A preview shows over the picture and goes; the picture stays.
    ASSERT_TRUE(view->Document().SetPreview(Filled(20, 10, 99)));
    EXPECT_EQ(Shown(*view), 2);
    view->Document().ClearPreview();
    EXPECT_TRUE(edit.Pop());
    EXPECT_EQ(Shown(*view), 1);
    EXPECT_FALSE(edit.Commit(QStringLiteral("x"), nullptr));

    // A commit of another size lays the window out again, and so does its undo.
    ASSERT_TRUE(edit.Commit(QStringLiteral("Size"), Filled(40, 30, 3)));
    EXPECT_EQ(view->GetImageRect().size(), QSize(40, 30));
    ASSERT_TRUE(Undo());
    EXPECT_EQ(view->GetImageRect().size(), QSize(20, 10));
}

TEST_F(ImageWindowHistoryTest, UndoingACropMovesTheObjectsBack) {
    CScopeFrame frame(FrameKind::Image, 130);
    CScopeView* view = frame.View();
    view->AttachImage(Filled(200, 100, 1), {}, 1, 1);
    LayerSet& layers = view->Document().Layers();
    CLayer* layer = layers.AddLayer(nullptr);
    auto owned = std::make_unique<Rect>(kRectRectangle, RECT{50, 40, 80, 60});
    Rect* rect = owned.get();
    layer->AddShape(std::move(owned));
    view->Document().SetMeasurementsModified(false);

    // The crop keeps (30, 20)-(130, 80); the objects move with the picture.
    ASSERT_TRUE(
        view->Document().History().Commit(QStringLiteral("Crop"), Filled(100, 60, 2), QPoint(30, 20)));
    EXPECT_EQ(rect->bounds.left, 20);
    view->Document().SetMeasurementsModified(false);

    ASSERT_TRUE(Undo());
    EXPECT_EQ(view->PictureSize(), QSize(200, 100));
    EXPECT_EQ(rect->bounds.left, 50);
    EXPECT_EQ(rect->bounds.top, 40);
    EXPECT_TRUE(view->Document().MeasurementsModified());

    // Redoing moves them with the crop again; a state with the same origin leaves them.
    ASSERT_TRUE(Redo());
    EXPECT_EQ(rect->bounds.left, 20);
    view->Document().SetMeasurementsModified(false);
    ASSERT_TRUE(
        view->Document().History().Commit(QStringLiteral("Blur"), Filled(100, 60, 3), QPoint(30, 20)));
    ASSERT_TRUE(Undo());
    EXPECT_EQ(rect->bounds.left, 20);
    EXPECT_FALSE(view->Document().MeasurementsModified());
}

TEST_F(ImageWindowHistoryTest, ThePaneListsTheShownViewAndEmptiesWhenItCloses) {
    UndoPane pane(registry);
    registry.SetChanged([&pane] { pane.Refill(); });
    auto frame = std::make_unique<CScopeFrame>(FrameKind::Image, 130);
    CScopeView* view = frame->View();
    view->AttachImage(Filled(20, 10, 1), {}, 1, 1);
    view->Document().History().Commit(QStringLiteral("Sharpen"), Filled(20, 10, 2));
    QTableWidget* list = pane.List();
    ASSERT_EQ(list->rowCount(), 2);
    EXPECT_EQ(list->item(1, 2)->text(), QStringLiteral("Sharpen"));
    EXPECT_EQ(list->item(1, 1)->text(), QStringLiteral("2"));
    EXPECT_EQ(list->item(1, 0)->checkState(), Qt::Checked);
    EXPECT_EQ(list->item(0, 0)->checkState(), Qt::Unchecked);

    // A click on row 0's check box makes it current.
    list->item(0, 0)->setCheckState(Qt::Checked);
    EXPECT_EQ(Shown(*view), 1);
    EXPECT_EQ(list->item(0, 0)->checkState(), Qt::Checked);
    EXPECT_EQ(list->item(1, 0)->checkState(), Qt::Unchecked);

    frame.reset();
    EXPECT_EQ(list->rowCount(), 0) << "the last view closed empties the pane";
    registry.SetChanged({});
}

} // namespace
