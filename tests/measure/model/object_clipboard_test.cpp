/*
 * Copies objects and their groups into a byte block and pastes them into another layer set. A
 * block starts with a format tag and counts, followed by the object records and then the groups,
 * whose members are given as indices into those records. The tests check the block's size, what a
 * paste selects and announces, how incomplete groups are treated, and that a damaged block adds
 * nothing.
 */
#include "measure/model/object_clipboard.h"

#include "measure/model/layer_set.h"
#include "measure/model/measure_events.h"
#include "measure/model/measure_manager.h"
#include "measure/objects/byte_io.h"
#include "measure/objects/rect_shape.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A layer of four objects: a group of the first two, a named group of the last two.
struct Scene {
    LayerSet set{nullptr, {}};
    CLayer* layer = nullptr;
    // Plain pointers to shapes the layer owns, kept in the order they were added. They hold only
    // as long as the scene does.
    std::vector<Shape*> shapes;
    Scene() {
        // Options and layer hooks are module-wide, so they are reset before the layer is made and
        // settings from another test cannot reach it.
        Options() = MeasureOptions{};
        LayerHooks() = LayerSetHooks{};
        layer = set.AddLayer(nullptr);
        const std::uint32_t kinds[] = {kRectRectangle, kRectLine, kRectEllipse, kRectRectangle};
        for (int i = 0; i < 4; ++i) {
            auto shape = std::make_unique<Rect>(kinds[i], RECT{10 * i, 5 * i, 10 * i + 40, 5 * i + 30});
            // The pointer must be taken before the next line moves ownership into the layer, since
            // the local is empty afterwards.
            shapes.push_back(shape.get());
            layer->AddShape(std::move(shape));
        }
        layer->groups().push_back(ShapeGroup{{}, true, {shapes[0], shapes[1]}, QStringLiteral("first"), {}});
        layer->groups().push_back(ShapeGroup{{}, true, {shapes[2], shapes[3]}, QStringLiteral("second"), {}});
    }
};

// Records event codes in the order they arrive, from construction on. The connection is bound to
// context, so Qt drops it when the recorder is destroyed and the lambda does not run on a dead
// object.
struct EventCodes {
    EventCodes() {
        QObject::connect(&TheMeasureEvents(), &MeasureEvents::observed, &context,
                         [this](LayerSet*, MeasureEvent code, const void*) { codes.push_back(int(code)); });
    }
    QObject context;
    std::vector<int> codes;
};

TEST(ObjectClipboard, CopyAllPastesTheObjectsAndGroupsIntoAnotherSet) {
    Scene from;
    const std::vector<std::uint8_t> block = CopyObjects(from.set);
    ASSERT_FALSE(block.empty());
    // The extra byte takes in the string's terminating zero, which is part of the tag in the
    // block.
    EXPECT_EQ(std::memcmp(block.data(), kMeasureClipboardFormat, std::strlen(kMeasureClipboardFormat) + 1),
              0);
    std::size_t records = 0;
    for (const Shape* s : from.shapes)
        records += s->GetSerializedSize();
    // Tag, two counts, the records, and per group its count, two indices, two lengths and the name.
    EXPECT_EQ(block.size(), 47 + records + 2 * (6 + 8) + 2 * 5 + 2 * 6);

    LayerSet to(nullptr, {});
    CLayer* layer = to.AddLayer(nullptr);
    // The target already has a selected object. This shows that the paste adds behind what is
    // there and replaces the selection instead of extending it.
    layer->AddShape(std::make_unique<Rect>(kRectLine, RECT{0, 0, 5, 5}));
    to.selection().selected = {layer->shapes().front().get()};
    EventCodes events;
    ASSERT_TRUE(PasteObjects(to, block));
    EXPECT_EQ(events.codes,
              (std::vector<int>{int(MeasureEvent::ShapesAdded), int(MeasureEvent::SelectionChanged)}));
    ASSERT_EQ(layer->shapes().size(), 5u);
    std::vector<const Shape*> pasted = layer->ShapesInOrder();
    // Drops the object that was there before, leaving the four pasted ones in layer order.
    pasted.erase(pasted.begin());
    EXPECT_EQ(to.selection().selected.size(), 4u) << "the pasted objects alone";
    EXPECT_EQ(std::vector<const Shape*>(to.selection().selected.begin(), to.selection().selected.end()),
              pasted);
    // Serializing both sides with the same arguments compares the objects by content, as the
    // pasted ones are new objects at other addresses.
    ByteWriter a, b;
    for (const Shape* s : pasted)
        s->Serialize(a, 0, 0);
    for (const Shape* s : from.shapes)
        s->Serialize(b, 0, 0);
    EXPECT_EQ(a.bytes(), b.bytes()) << "at the coordinates they were copied with";
    ASSERT_EQ(layer->groups().size(), 2u);
    EXPECT_EQ(layer->groups().front().name, QStringLiteral("first"));
    // The members must be the pasted objects and not the ones copied from, so indices are resolved
    // against the new shapes.
    EXPECT_EQ(layer->groups().front().members,
              (std::vector<Shape*>{const_cast<Shape*>(pasted[0]), const_cast<Shape*>(pasted[1])}));
    EXPECT_EQ(layer->groups().back().name, QStringLiteral("second"));
}

// Objects 0, 2 and 3 are copied, so the second group's members are the last two of three. The
// incomplete group comes first in the block, and the reader has to step over its whole entry to
// find the next one.
TEST(ObjectClipboard, AGroupMissingAMemberIsDroppedAndTheNextGroupStillReads) {
    Scene from;
    // The first group's first member goes without its second: that group names member -1.
    const std::vector<std::uint8_t> block =
        WriteObjectClipboard(*from.layer, {from.shapes[0], from.shapes[2], from.shapes[3]});
    ASSERT_FALSE(block.empty());
    LayerSet to(nullptr, {});
    CLayer* layer = to.AddLayer(nullptr);
    ASSERT_TRUE(PasteObjects(to, block));
    EXPECT_EQ(layer->shapes().size(), 3u);
    ASSERT_EQ(layer->groups().size(), 1u);
    EXPECT_EQ(layer->groups().front().name, QStringLiteral("second"));
    EXPECT_EQ(layer->groups().front().members.size(), 2u);
}

TEST(ObjectClipboard, ABlockCutAnywherePastesNothing) {
    Scene from;
    const std::vector<std::uint8_t> block = CopyObjects(from.set);
    LayerSet to(nullptr, {});
    CLayer* layer = to.AddLayer(nullptr);
    // Cuts the block at each length short of the whole. The layer is checked after each try, so
    // objects read before the cut must not stay behind.
    for (std::size_t n = 0; n < block.size(); ++n) {
        ASSERT_FALSE(PasteObjects(to, std::span(block.data(), n))) << n;
        ASSERT_TRUE(layer->shapes().empty()) << n;
    }
    // A foreign block, and no current layer.
    std::vector<std::uint8_t> foreign = block;
    // One changed bit inside the tag makes the block foreign.
    foreign[3] ^= 1;
    EXPECT_FALSE(PasteObjects(to, foreign));
    LayerSet none(nullptr, {});
    EXPECT_FALSE(PasteObjects(none, block));
    // The unchanged block still pastes, so the refusals above were due to the damage and not to
    // the target.
    EXPECT_TRUE(PasteObjects(to, block));
}

TEST(ObjectClipboard, CopyTakesTheSelectionWhenThereIsOne) {
    Scene from;
    // Only the last object is selected. Its group starts with object 2, which is not copied, so
    // the group is not written. A group follows its first member: in the test above "first" is
    // written although its second member is missing.
    from.set.selection().selected = {from.shapes[3]};
    ClipboardObjects read;
    LayerSet to(nullptr, {});
    ASSERT_TRUE(ReadObjectClipboard(CopyObjects(from.set), to.AddLayer(nullptr), &read));
    ASSERT_EQ(read.shapes.size(), 1u);
    EXPECT_TRUE(read.groups.empty()) << "the group's first member stayed behind";
    // With a layer but no objects there is nothing to copy, and the result is an empty block.
    LayerSet empty(nullptr, {});
    empty.AddLayer(nullptr);
    EXPECT_TRUE(CopyObjects(empty).empty());
}

} // namespace
