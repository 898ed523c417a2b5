/*
 * Holds measurement shapes in layers and layers in sets, draws and hit-tests them, and passes
 * changes on to the view and to event listeners. Layers own their shapes, while groups and the
 * selection keep plain pointers, so a shape must leave those before it is destroyed. A change
 * marks hit indexes stale and raises the set's change counter, which tells the kept move range
 * whether it still applies. Sets join a process-wide list when built and leave it when destroyed;
 * a view finds its set through that list, with the last find cached.
 */
#include "measure/model/layer_set.h"

#include "measure/model/measure_events.h"
#include "measure/objects/measure_options.h"
#include "sdk/lngx/lngx.h"

#include <QPainter>

#include <algorithm>
#include <mutex>

namespace {
// A function-local static is built on first use, so the list is ready whatever the order of static
// initialization.
std::vector<LayerSet*>& SetList() {
    static std::vector<LayerSet*> sets;
    return sets;
}
// The last successful FindLayerSet result. It holds plain pointers, so ~LayerSet and SetViewWindow
// must empty it when its set or view no longer matches.
struct FindCache {
    QObject* view = nullptr;
    LayerSet* set = nullptr;
} g_cache;
} // namespace

// The hooks start as empty functions; callers here test one before calling it, so the model also
// works with none installed.
LayerSetHooks& LayerHooks() {
    static LayerSetHooks hooks;
    return hooks;
}

void ShowFileError(const char* key, const QString& path) {
    const LayerSetHooks& hooks = LayerHooks();
    if (hooks.showFileError)
        hooks.showFileError(key, path);
    else if (hooks.showError)
        hooks.showError(key);
}

// A point is 1/72 inch: 12 points at 96 dpi give 12 x 96 / 72 = 16 pixels.
int PointsToPixels(int points) {
    return MulDiv(points, Options().dpiY, 72);
}

// ---- selection ----

bool LayerSelection::Contains(const Shape* s) const {
    return std::find(selected.begin(), selected.end(), s) != selected.end();
}

// Sends no event. The cast only matches the list's element type; the shape itself is not touched.
void LayerSelection::Remove(const Shape* s) {
    selected.remove(const_cast<Shape*>(s));
}

void LayerSelection::Select(Shape* shape) {
    selected.clear();
    currentItem = -1;
    if (shape)
        selected.push_back(shape);
    // SelectionChanged goes out even when the selection was empty and stays so. The list is tested
    // again after it, so SelectionNotEmpty depends on what the selection holds by then.
    BroadcastMeasureEvent(owner_, MeasureEvent::SelectionChanged, view_);
    if (!selected.empty())
        BroadcastMeasureEvent(owner_, MeasureEvent::SelectionNotEmpty, nullptr);
}

// Undoes the view mapping: the origin comes off first, then the zoom is inverted. With r1 = 2, r2
// = 1 and an origin of 10, client 110 gives 100 x 1 / 2 = 50. MulDiv rounds to the nearest
// integer, so client 111 gives 51.
POINT LayerSelection::ClientToImage(POINT c) const {
    return {MulDiv(c.x - originX, r2, r1), MulDiv(c.y - originY, r2, r1)};
}

// ---- layer ----

CLayer::CLayer(LayerSet* owner, const QString* name)
    : displayText_(lngx_string("ids_noname")), owner_(owner) {
    // A name that would not fit the 64-unit field leaves the layer unnamed.
    if (name && name->size() < 63)
        name_ = *name;
}

// Reaches the owner through RemoveAll, so the set and its selection must still be alive when a
// layer is destroyed.
CLayer::~CLayer() {
    RemoveAll();
}

void CLayer::RemoveAll() {
    // The selection must not keep pointers to the shapes about to go.
    for (const auto& s : shapes_)
        owner_->selection().Remove(s.get());
    // Groups hold plain pointers to the shapes, so they go first.
    groups_.clear();
    shapes_.clear();
    numbering_.Forget();
    NoteObjectsChanged();
}

// Takes ownership and puts the shape last in the list, which makes it the topmost one; null is
// ignored.
void CLayer::AddShape(std::unique_ptr<Shape> shape) {
    if (!shape)
        return;
    shape->layer = this;
    // Zero is left as it is; another label type is fitted to the shape's kind.
    if (shape->labelType != 0)
        shape->labelType = std::uint8_t(ClampLabelType(shape->labelType, shape->GetObjectKind()));
    shapes_.push_back(std::move(shape));
    // An append leaves earlier positions as they were, so the numbering is extended here, where
    // removals and moves make it start over.
    numbering_.Appended(shapes_.back().get());
    NoteObjectsChanged();
    BroadcastMeasureEvent(owner_, MeasureEvent::ShapesAdded, nullptr);
}

void CLayer::DestroyShape(Shape* shape) {
    // The first group holding the shape is dissolved as a whole; its other members stay in the
    // layer as shapes of their own.
    for (auto it = groups_.begin(); it != groups_.end(); ++it) {
        if (std::find(it->members.begin(), it->members.end(), shape) != it->members.end()) {
            groups_.erase(it);
            break;
        }
    }
    // A later group that also held the shape would keep a dangling member: it loses the member,
    // and a group left with none goes.
    for (auto it = groups_.begin(); it != groups_.end();) {
        auto& m = it->members;
        m.erase(std::remove(m.begin(), m.end(), shape), m.end());
        it = m.empty() ? groups_.erase(it) : std::next(it);
    }
    // This destroys the shape, so the pointer must not be used afterwards. The selection is not
    // cleaned here; the caller does that first, as DeleteShape does.
    shapes_.remove_if([shape](const std::unique_ptr<Shape>& s) { return s.get() == shape; });
    numbering_.Forget();
    NoteObjectsChanged();
}

void CLayer::DeleteShape(Shape* shape) {
    if (!shape)
        return;
    // The position is read before the shape goes, because the removal event reports where it was.
    const std::int32_t index = IndexOfShape(shape);
    owner_->selection().Remove(shape);
    DestroyShape(shape);
    owner_->RepaintView();
    const ShapeChangeInfo info{0, 1, owner_->GetLayerIndex(this), 0, &index};
    BroadcastMeasureEvent(owner_, MeasureEvent::ShapesRemoved, &info);
}

bool CLayer::MoveShapes(int first, int last, int to) {
    const int n = int(shapes_.size());
    // `to` counts positions in the list without the moved run. With 5 objects and a run of 2, the
    // largest target is 5 - 2 = 3, which puts the run at the end.
    if (first < 0 || last < first || last >= n || to < 0 || to > n - (last - first + 1))
        return false;
    std::list<std::unique_ptr<Shape>> moved;
    // Splicing relinks the nodes without copying, so pointers held by groups and the selection
    // stay valid. Moving positions 1..2 of A B C D E to 3 leaves A D E, then gives A D E B C.
    moved.splice(moved.end(), shapes_, std::next(shapes_.begin(), first),
                 std::next(shapes_.begin(), last + 1));
    shapes_.splice(std::next(shapes_.begin(), to), moved);
    numbering_.Forget();
    NoteObjectsChanged();
    return true;
}

// Marks only this layer's hit index stale, but raises the counter of the whole set. It is const
// because the index is mutable, so const code can report changes too.
void CLayer::NoteObjectsChanged() const {
    hitIndex_.MarkStale();
    owner_->NoteObjectsChanged();
}

Shape* CLayer::HitTest(POINT p) const {
    const LayerSelection& sel = owner_->selection();
    // The reach of a hit depends on the zoom: r1 = 1 and r2 = 2 give 0.5. A zero r2 counts as 1.0
    // instead of dividing by zero.
    const double zoom = sel.r2 ? double(sel.r1) / double(sel.r2) : 1.0;
    return hitIndex_.HitTest(shapes_, p, Shape::HitReach(zoom));
}

double CLayer::Calibration() const {
    return owner_->calibration();
}
const PackedDib* CLayer::Image() const {
    return owner_->image();
}
RECT CLayer::ImageRect() const {
    return owner_->imageRect();
}

ViewMapping CLayer::Mapping() const {
    const LayerSelection& s = owner_->selection();
    return {s.r1, s.r2, s.originX, s.originY};
}

// Shapes ask for repaints through this notice, so it also counts as a change of their geometry or
// look.
void CLayer::RepaintView() {
    NoteObjectsChanged();
    owner_->RepaintView();
}
void CLayer::CallChangeCallback() {
    NoteObjectsChanged();
    owner_->CallChangeCallback();
}
int CLayer::LayerIndex() const {
    return owner_->GetLayerIndex(this);
}

int CLayer::IndexOfShape(const Shape* shape) const {
    return numbering_.PositionOf(shape, shapes_);
}

int CLayer::AutoNameOrdinal(const Shape* shape, int nameGroup) const {
    return numbering_.OrdinalOf(shape, nameGroup, shapes_);
}

// The pointers are borrowed from the layer and hold only while their shapes stay in it. The order
// is the drawing order, bottom first.
std::vector<const Shape*> CLayer::ShapesInOrder() const {
    std::vector<const Shape*> out;
    out.reserve(shapes_.size());
    for (const auto& s : shapes_)
        out.push_back(s.get());
    return out;
}

bool CLayer::IsShapeSelected(const Shape* shape) const {
    return owner_->currentLayer() != nullptr && owner_->selection().Contains(shape);
}

// Null except while LayerSet::Draw runs an export.
const QFont* CLayer::ExportFont() const {
    return owner_->exportFont();
}

void CLayer::BroadcastShapeEvent(MeasureEvent code, const ShapeChangeInfo& info) {
    NoteObjectsChanged();
    BroadcastMeasureEvent(owner_, code, &info);
}

void CLayer::NotifyShapeChanged(const Shape* shape, const ShapeChangeInfo& info) {
    NoteObjectsChanged();
    NotifyShapeChangedEvent(owner_, shape, info);
}

// ---- layer set ----

LayerSet::LayerSet(QObject* view, ChangeCallback callback)
    : view_(view), callback_(std::move(callback)), selection_(view, this) {
    layoutDirty = true;
    // Reset broadcasts before the set joins the list, so a listener of SetReset cannot find this
    // set through FindLayerSet yet.
    Reset();
    SetList().push_back(this);
}

LayerSet::~LayerSet() {
    // Layers must go while selection_ is alive, since their destructors use it. Left to member
    // destruction, selection_ would go first, being declared after layers_.
    Clear();
    auto& sets = SetList();
    sets.erase(std::remove(sets.begin(), sets.end(), this), sets.end());
    // A cached pointer to this set would otherwise be returned by a later FindLayerSet.
    if (g_cache.set == this)
        g_cache = {};
    if (ActiveLayerSet() == this)
        SetActiveLayerSet(nullptr);
}

// Puts back the current layer, image rectangle and calibration only; layers and selection are left
// alone, and Clear empties those.
void LayerSet::Reset() {
    current_ = nullptr;
    currentIndex_ = -1;
    imageRect_ = {0, 0, 0, 0};
    calibration_ = 0;
    reserved = 0;
    BroadcastMeasureEvent(this, MeasureEvent::SetReset, this);
}

void LayerSet::Clear() {
    if (ActiveLayerSet() == this)
        SetActiveLayerSet(nullptr);
    // Sent while the layers and their shapes still exist, so listeners can read them one last
    // time.
    BroadcastMeasureEvent(this, MeasureEvent::SetCleared, this);
    current_ = nullptr;
    currentIndex_ = -1;
    // Emptied directly and not through Select, so no selection event goes out during the teardown.
    selection_.selected.clear();
    selection_.currentItem = -1;
    selection_.marksShown = false;
    while (!layers_.empty())
        layers_.pop_back();
}

// The set owns the new layer. The returned pointer survives growth of the vector, because the
// layers are held by unique_ptr.
CLayer* LayerSet::AddLayer(const QString* name) {
    layers_.push_back(std::make_unique<CLayer>(this, name));
    CLayer* layer = layers_.back().get();
    // Goes out before the layer becomes current; CurrentLayerChanged follows from SetCurrentLayer.
    BroadcastMeasureEvent(this, MeasureEvent::LayerAdded, &layer);
    SetCurrentLayer(int(layers_.size()) - 1);
    return layer;
}

static void ShowError(const char* key) {
    if (LayerHooks().showError)
        LayerHooks().showError(key);
}

bool LayerSet::RemoveLayer(int index) {
    if (layers_.empty()) {
        ShowError("ids_only1layer");
        return false;
    }
    if (index < 0 || index >= int(layers_.size()))
        return false;
    // The current layer cannot be removed, which keeps current_ from pointing at a destroyed
    // layer.
    if (index == currentIndex_) {
        ShowError("ids_removecurrent");
        return false;
    }
    // Without an installed question hook the answer counts as No and nothing is removed.
    if (!LayerHooks().askYesNo || !LayerHooks().askYesNo("ids_removelayer"))
        return false;
    if (layers_[std::size_t(index)]->visible)
        RepaintView();
    layers_.erase(layers_.begin() + index);
    // Layers above the removed one move down by one: with layer 2 current, removing layer 0 makes
    // the current index 1. current_ still points at the same layer.
    if (index < currentIndex_)
        --currentIndex_;
    std::int32_t removed = index;
    BroadcastMeasureEvent(this, MeasureEvent::LayerRemoved, &removed);
    CallChangeCallback();
    return true;
}

// An index outside the list means no current layer and is stored as -1.
void LayerSet::SetCurrentLayer(int index) {
    if (index == currentIndex_)
        return;
    const std::int32_t oldIndex = currentIndex_;
    if (current_) {
        // The selection belongs to the layer being left, so it is emptied while that layer is
        // still current.
        if (!selection_.selected.empty())
            selection_.Select(nullptr);
        RepaintView();
    }
    if (index < 0 || index >= int(layers_.size())) {
        current_ = nullptr;
        currentIndex_ = -1;
    } else {
        current_ = layers_[std::size_t(index)].get();
        currentIndex_ = index;
        // Making a layer current also shows it, whatever its visibility was.
        current_->visible = true;
        RepaintView();
    }
    CallChangeCallback();
    // The pair holds the old and the new index, with -1 for none: going from layer 0 to layer 2
    // sends {0, 2}.
    const std::int32_t change[2] = {oldIndex, currentIndex_};
    BroadcastMeasureEvent(this, MeasureEvent::CurrentLayerChanged, change);
}

void LayerSet::SetCalibration(double ppm) {
    calibration_ = ppm;
    RepaintView();
    BroadcastMeasureEvent(this, MeasureEvent::CalibrationChanged, this);
}

void LayerSet::SetImageRect(RECT r) {
    // An empty or inverted rectangle is ignored and the former one stays.
    if (r.right <= r.left || r.bottom <= r.top)
        return;
    imageRect_ = r;
    BroadcastMeasureEvent(this, MeasureEvent::ImageRectChanged, &imageRect_);
}

void LayerSet::SetImage(SharedDib image) {
    image_ = std::move(image);
    for (auto& layer : layers_)
        for (const auto& s : layer->shapes()) {
            // A negative mean marks the value as not measured; the figures taken from the former
            // image no longer apply.
            s->meanIntensity = -1.0;
            s->secondMeanIntensity = -1.0;
        }
}

int LayerSet::CountShapes() const {
    int n = 0;
    for (const auto& layer : layers_)
        n += int(layer->shapes().size());
    return n;
}

void LayerSet::OffsetShapes(int dx, int dy) {
    if (layers_.empty() || (dx == 0 && dy == 0))
        return;
    for (const auto& layer : layers_)
        for (const auto& s : layer->shapes())
            s->Translate(dx, dy);
    // The shapes were moved directly, without their layers being told, so the hit indexes are
    // marked stale here. No repaint or change callback is made.
    NoteAllObjectsChanged();
    BroadcastMeasureEvent(this, MeasureEvent::AllShapesMoved, this);
}

void LayerSet::AddShapeToCurrentLayer(std::unique_ptr<Shape> shape) {
    // With no current layer the shape is destroyed along with the parameter.
    if (!current_)
        return;
    current_->AddShape(std::move(shape));
    CallChangeCallback();
}

void LayerSet::DrawScreen(QPainter* painter) {
    if (!painter)
        return;
    // Layers and shapes are drawn in list order, so later ones cover earlier ones. Handles are
    // drawn right after their own shape and can be covered by a later one.
    for (const auto& layer : layers_) {
        if (!layer->visible)
            continue;
        for (const auto& s : layer->shapes()) {
            s->Drawing().Draw(*painter, false);
            if (selection_.marksShown && selection_.Contains(s.get()))
                s->Drawing().DrawHandles(*painter);
        }
    }
}

void LayerSet::Draw(QPainter* painter, bool exportMode, int pointSize, int weight) {
    if (!painter)
        return;
    // With an empty clip nothing could show, so the drawing is skipped.
    if (painter->hasClipping() && painter->clipBoundingRect().isEmpty())
        return;
    painter->save();
    if (exportMode) {
        QFont font(Options().labelFont.family().isEmpty() ? Options().labelFace
                                                          : Options().labelFont.family());
        // Labels are never smaller than a point, whatever size the export asked for.
        font.setPixelSize(std::max(1, PointsToPixels(std::max(1, pointSize))));
        font.setWeight(weight == 1 ? QFont::Bold : (weight == 2 ? QFont::Black : QFont::Normal));
        // Kept in the set only for this call: shapes fetch it through their layer's ExportFont
        // while they draw.
        exportFont_ = std::make_unique<QFont>(font);
    }
    // A hidden layer stays out of a picture too: what is burned in is what the view shows.
    for (const auto& layer : layers_) {
        if (!layer->visible)
            continue;
        for (const auto& s : layer->shapes()) {
            s->Drawing().Draw(*painter, exportMode);
            if (!exportMode && selection_.marksShown && selection_.Contains(s.get()))
                s->Drawing().DrawHandles(*painter);
        }
    }
    // Dropped so that later screen drawing does not pick up the export font.
    exportFont_.reset();
    painter->restore();
}

Shape* LayerSet::HitTest(POINT p) const {
    return current_ ? current_->HitTest(p) : nullptr;
}

// Takes a client point, where HitTest takes an image point. `labelIndex` may be null and is
// written only on a hit.
Shape* LayerSet::HitTestLabel(QPoint client, int* labelIndex) const {
    if (!current_ || !current_->visible)
        return nullptr;
    const auto& shapes = current_->shapes();
    // Walked from the back, because the last shape is drawn on top and its label should win.
    for (auto it = shapes.rbegin(); it != shapes.rend(); ++it) {
        const Shape& s = **it;
        // A name counts only when the label option allows names too; a shown value is enough by
        // itself. Labels not shown cannot be hit.
        const bool shown = (s.Drawing().IsNameShown() && Options().labelName) || s.Drawing().IsValueShown();
        int which = 0;
        if (shown && s.Editing().HitTestLabel(client, &which)) {
            if (labelIndex)
                *labelIndex = which;
            return it->get();
        }
    }
    return nullptr;
}

// One change for the whole move: the selection is clamped as one (no object leaves the image, none
// reaching out of it goes further out) and moves rigidly; then the view is repainted, the change
// callback called and one change event sent that names every moved object by its position.
// Nothing is told while the objects move, so the selection cannot change under the loop. A drag
// asks for many moves in a row: what the clamp needs of every object is kept between them.
bool LayerSet::NudgeSelection(POINT offset, unsigned flags) {
    // False means there was nothing to move. A zero offset, or one clamped to zero, returns true
    // without any notice.
    if (!current_ || selection_.selected.empty())
        return false;
    if (offset.x == 0 && offset.y == 0)
        return true;
    const auto none = [](POINT p) { return p.x == 0 && p.y == 0; };
    POINT clamped{0, 0};
    bool moved = false;
    // The kept range is tried first when neither the change counter nor the selection's size
    // speaks against it. The same size does not prove the same objects, hence the IsFor test
    // before giving up on a zero move.
    if (moveRange_.IsCurrent(objectChanges_, selection_.selected.size())) {
        clamped = moveRange_.Clamp(offset);
        if (none(clamped) && moveRange_.IsFor(selection_.selected))
            return true;
        moved = !none(clamped) && moveRange_.ShiftSelection(selection_.selected, clamped);
    }
    // Reached when the kept range did not serve: the selection is measured anew and the offset
    // clamped again from its original value.
    if (!moved) {
        moveRange_.Measure(selection_.selected, *current_, objectChanges_);
        clamped = moveRange_.Clamp(offset);
        if (none(clamped))
            return true;
        moveRange_.ShiftSelection(selection_.selected, clamped);
    }
    if (current_->visible)
        RepaintView();
    CallChangeCallback();
    // The notices above were this move's own: the kept range follows the move. A listener of the
    // event below that changes objects makes it stale again.
    moveRange_.Moved(clamped, objectChanges_);
    // The event names the shape when one moved and none when several did (the positions name them).
    const std::vector<std::int32_t>& positions = moveRange_.positions();
    // The first field is 1 when the flags ask for a row refresh only. The positions are borrowed
    // from moveRange_, so they are not a copy for listeners to keep.
    const ShapeChangeInfo info{RefreshesRowOnly(flags) ? 1u : 0u, std::uint32_t(positions.size()),
                               currentIndex_, 0, positions.data()};
    NotifyShapeChangedEvent(this, positions.size() == 1 ? selection_.selected.front() : nullptr, info);
    return true;
}

int LayerSet::GetSelectedGeometry(ShapeGeometry& out) const {
    // Cleared before the checks, so a result of -1 comes with empty geometry and not with values
    // from an earlier call.
    out.Clear();
    if (!current_ || selection_.currentItem < 0 || selection_.currentItem >= int(selection_.selected.size()))
        return -1;
    auto it = selection_.selected.begin();
    std::advance(it, selection_.currentItem);
    (*it)->GetGeometry(out);
    return selection_.currentItem;
}

// Compares addresses only and does not read the layer; -1 when it is not in this set.
int LayerSet::GetLayerIndex(const CLayer* layer) const {
    for (std::size_t i = 0; i < layers_.size(); ++i)
        if (layers_[i].get() == layer)
            return int(i);
    return -1;
}

void LayerSet::ShowSelectionMarks(bool show) {
    selection_.marksShown = show;
    RepaintView();
}

// Also marks the hit indexes stale and raises the change counter, so a kept move range is measured
// again unless it is told of the repaint, as NudgeSelection does.
void LayerSet::RepaintView() {
    layoutDirty = true;
    NoteAllObjectsChanged();
    if (repaint_)
        repaint_();
    else if (view_ && LayerHooks().repaintView)
        LayerHooks().repaintView(view_);
}

void LayerSet::SetViewWindow(QObject* view) {
    view_ = view;
    // The selection keeps its own copy of the view for its events, so both must change together.
    selection_.SetView(view);
    // A lookup may have remembered the set of a window that went at this address.
    if (g_cache.set == this || g_cache.view == view)
        g_cache = {};
}

void LayerSet::CallChangeCallback() {
    // Runs even with no callback installed, since the caches must learn of the change either way.
    NoteAllObjectsChanged();
    if (callback_)
        callback_(view_);
}

void LayerSet::NoteAllObjectsChanged() {
    // Raises the counter once and then marks each index directly; going through the layers' own
    // notice would count once per layer.
    NoteObjectsChanged();
    for (const auto& layer : layers_)
        layer->hitIndex_.MarkStale();
}

// ---- process-wide ----

const std::vector<LayerSet*>& AllLayerSets() {
    return SetList();
}

// Null finds nothing, even if a set has no window yet. A failed search leaves the cache empty, so
// a set given this view later is found.
LayerSet* FindLayerSet(QObject* view) {
    if (!view)
        return nullptr;
    if (g_cache.view == view && g_cache.set)
        return g_cache.set;
    g_cache = {};
    for (LayerSet* s : SetList()) {
        if (s->ViewWindow() == view) {
            g_cache = {view, s};
            return s;
        }
    }
    return nullptr;
}

void ToggleActiveLayerVisibility(int index) {
    LayerSet* set = ActiveLayerSet();
    // The current layer is refused: it is the one being worked on, and SetCurrentLayer has made it
    // visible.
    if (!set || index < 0 || index >= int(set->layers().size()) || index == set->currentIndex())
        return;
    CLayer* layer = set->layers()[std::size_t(index)].get();
    layer->visible = !layer->visible;
    set->RepaintView();
    set->CallChangeCallback();
    std::int32_t i = index;
    BroadcastMeasureEvent(set, MeasureEvent::LayerVisibility, &i);
}

QString GetBackgroundLayerName() {
    // Looked up at the first call and kept for the rest of the run.
    static const QString name = lngx_string("ids_layerbackground");
    return name;
}

// The point is left unchanged when the view has no set.
void ClientToImagePoint(POINT* p, QObject* view) {
    LayerSet* set = FindLayerSet(view);
    if (set)
        *p = set->selection().ClientToImage(*p);
}

Qt::CursorShape MeasureCursorShape() {
    // The program's own cursors 555, 273 and 272 are drawn crosses of other shapes; the closest
    // themed shapes stand in for them.
    switch (Options().cursorMode) {
    case 1:
        return Qt::PointingHandCursor;
    case 2:
        return Qt::UpArrowCursor;
    case 3:
        return Qt::IBeamCursor;
    default:
        return Qt::CrossCursor;
    }
}

void FinishShape(Shape* shape, bool invalidate) {
    if (!shape)
        return;
    shape->complete = true;
    if (invalidate)
        shape->Invalidate();
    // Values cached while the shape was being drawn are dropped before the event, so listeners do
    // not read figures of the unfinished shape.
    shape->meanIntensity = -1.0;
    shape->secondMeanIntensity = -1.0;
    shape->customValues.clear();
    shape->NotifyEvent(MeasureEvent::ShapeFinished);
}
