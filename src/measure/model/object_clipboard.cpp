/*
 * Carries measurement objects and their groups through a tagged byte block. Copying collects the
 * selection or the whole layer and writes object records followed by group records. Pasting reads
 * the block into a local set of objects, and touches the layer and its selection only when the
 * read succeeded and gave at least one object. Objects come before groups in both directions,
 * because a group is stored as references to objects.
 */
#include "measure/model/object_clipboard.h"

#include "measure/model/measure_events.h"
#include "measure/model/measure_file.h"
#include "measure/model/measure_manager.h"
#include "measure/objects/byte_io.h"
#include "measure/objects/shape_factory.h"

#include <algorithm>
#include <cstring>

namespace {

// Comparing the NUL as well refuses a block whose tag merely begins with the same text.
std::span<const std::uint8_t> Tag() {
    // The tag text and its NUL.
    return {reinterpret_cast<const std::uint8_t*>(kMeasureClipboardFormat),
            std::strlen(kMeasureClipboardFormat) + 1};
}

const ShapeGroup* GroupOf(const CLayer& layer, const Shape* shape) {
    for (const ShapeGroup& g : layer.groups())
        if (std::find(g.members.begin(), g.members.end(), shape) != g.members.end())
            return &g;
    return nullptr;
}

} // namespace

std::vector<std::uint8_t> WriteObjectClipboard(const CLayer& layer, const std::vector<const Shape*>& shapes) {
    if (shapes.empty())
        return {};
    ByteWriter out;
    const auto tag = Tag();
    out.Raw(tag.data(), tag.size());
    out.I32(std::int32_t(shapes.size()));
    for (const Shape* s : shapes) {
        const std::size_t before = out.size();
        // A record whose length differs from its announced size would mislead a reader, so one
        // mismatch gives up the whole block.
        if (!s->Serialize(out, 0, 0) || out.size() - before != s->GetSerializedSize())
            return {};
    }
    // Testing for the first member adds a group once, however many of its members are copied. With
    // a group A, B, C, copying A and B takes it along, while copying B and C leaves it behind.
    std::vector<const ShapeGroup*> travelling;
    for (const Shape* s : shapes)
        if (const ShapeGroup* g = GroupOf(layer, s); g && !g->members.empty() && g->members.front() == s)
            travelling.push_back(g);
    out.I32(std::int32_t(travelling.size()));
    for (const ShapeGroup* g : travelling)
        if (!WriteShapeGroup(out, *g, shapes))
            return {};
    return std::move(out.bytes());
}

bool ReadObjectClipboard(std::span<const std::uint8_t> block, ShapeOwner* layer, ClipboardObjects* out) {
    *out = {};
    const auto tag = Tag();
    if (block.size() < tag.size() || !std::equal(tag.begin(), tag.end(), block.begin()))
        return false;
    ByteReader in(block.subspan(tag.size()));
    // The count is checked against the bytes left before the loop: 80 remaining bytes admit at
    // most 10 records, so a count of 11 is refused at once.
    std::int32_t shapeCount = 0;
    // Every record holds at least its size and kind.
    if (!in.I32(&shapeCount) || shapeCount < 0 || std::size_t(shapeCount) > in.remaining() / 8)
        return false;
    ClipboardObjects read;
    std::vector<Shape*> list;
    for (std::int32_t i = 0; i < shapeCount; ++i) {
        std::unique_ptr<Shape> shape = CreateShapeFromRecord(in, kRecordVersion, layer);
        if (!in.ok())
            return false;
        if (!shape)
            continue; // a record of a kind that makes no object
        shape->complete = true;
        // The raw pointer stays valid when the owning pointer moves, here and later into the
        // layer, so groups can refer to objects through it.
        list.push_back(shape.get());
        read.shapes.push_back(std::move(shape));
    }
    std::int32_t groupCount = 0;
    if (!in.I32(&groupCount) || groupCount < 0)
        return false;
    for (std::int32_t i = 0; i < groupCount; ++i) {
        ShapeGroup group;
        group.complete = true;
        // A group that fails while the reader is still good is dropped and reading goes on; a
        // failed reader refuses the whole block.
        if (ReadShapeGroup(in, &group, list, kRecordVersion)) {
            if (!group.members.empty())
                read.groups.push_back(std::move(group));
        } else if (!in.ok()) {
            return false;
        }
    }
    *out = std::move(read);
    return true;
}

std::vector<std::uint8_t> CopyObjects(const LayerSet& set) {
    const CLayer* layer = set.currentLayer();
    if (!layer)
        return {};
    const auto& selected = set.selection().selected;
    std::vector<const Shape*> shapes(selected.begin(), selected.end());
    if (shapes.empty())
        shapes = layer->ShapesInOrder();
    return WriteObjectClipboard(*layer, shapes);
}

bool PasteObjects(LayerSet& set, std::span<const std::uint8_t> block) {
    CLayer* layer = set.currentLayer();
    ClipboardObjects pasted;
    if (!layer || !ReadObjectClipboard(block, layer, &pasted) || pasted.shapes.empty())
        return false;
    LayerSelection& selection = set.selection();
    selection.selected.clear();
    {
        // One objects-added event for the whole paste.
        const MeasureEventMute mute;
        // The pointer is noted for the selection before the move, which leaves the owning pointer
        // null.
        for (std::unique_ptr<Shape>& shape : pasted.shapes) {
            selection.selected.push_back(shape.get());
            layer->AddShape(std::move(shape));
        }
        // Groups follow the objects, so the layer already owns every member they point to.
        for (ShapeGroup& group : pasted.groups)
            layer->groups().push_back(std::move(group));
    }
    // The mute has gone out of scope here, so the two events below are sent after it.
    set.RepaintView();
    BroadcastMeasureEvent(&set, MeasureEvent::ShapesAdded, nullptr);
    BroadcastMeasureEvent(&set, MeasureEvent::SelectionChanged, set.ViewWindow());
    set.CallChangeCallback();
    return true;
}
