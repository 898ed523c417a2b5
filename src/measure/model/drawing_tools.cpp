/*
 * Turns mouse and key input on a measurement view into shapes and selection changes. A drawing
 * tool creates one shape, tracks the pointer and finishes it; the select tool drags handles,
 * parts, objects, labels or a selection band. With the composite tool, ForwardToMember puts the
 * current member's type into drawType_, runs the same handler again and collects finished members
 * in the layer's open group. The layer owns the shapes and shape_ only points at one, so the
 * handlers go through ShapeInProgress, which checks that the layer still holds it.
 */
#include "measure/model/drawing_tools.h"

#include "measure/model/composite_groups.h"
#include "measure/model/layer_selection_ops.h"
#include "measure/model/layer_set.h"
#include "measure/model/user_lists.h"
#include "measure/objects/angle_shape.h"
#include "measure/objects/circle_shape.h"
#include "measure/objects/line2_shape.h"
#include "measure/objects/object_kind.h"
#include "measure/objects/point_shape.h"
#include "measure/objects/poly_shape.h"
#include "measure/objects/rect_shape.h"
#include "measure/objects/text_shape.h"
#include "platform/messages.h"

#include <algorithm>

namespace {

// A dialog is about to cover the view: its measuring cursor lines would stay behind at the last
// pointer position.
void ClearCursorLines(const LayerSet& set) {
    if (QObject* view = set.ViewWindow())
        SendScopeMessage(view, msg::MSG_CLEAR_CURSOR_LINES);
}

// Has to stay in step with IsPolyTool: a type listed there without a case here would be drawn as a
// plain polygon.
int PolyKindOf(int drawType) {
    switch (drawType) {
    case DT_CURVE1:
        return ObjectKind::RandomCurve;
    case DT_CURVE2:
        return ObjectKind::MultipointCurve;
    case DT_LINEMULTI:
        return ObjectKind::MultiSegmentLine;
    case DT_ELLIPSE5P:
        return ObjectKind::Ellipse;
    case DT_RECT3:
        return ObjectKind::Rectangle;
    case DT_POLYHOLLOWNESS:
        return ObjectKind::PolygonHollowness;
    default:
        return ObjectKind::Polygon;
    }
}

bool IsPolyTool(int t) {
    return t == DT_POLY || t == DT_CURVE1 || t == DT_CURVE2 || t == DT_LINEMULTI || t == DT_ELLIPSE5P ||
           t == DT_RECT3 || t == DT_POLYHOLLOWNESS;
}

// The two-point tools: the second press finishes at the last tracked corner.
bool IsTwoCornerTool(int t) {
    return t == DT_LINE || t == DT_RECT2 || t == DT_ELLIPSE2P || t == DT_VLINE || t == DT_HLINE ||
           t == DT_ARROW || t == DT_TEXT;
}

bool ShapeInLayer(const LayerSet& set, const Shape* shape) {
    const CLayer* layer = set.currentLayer();
    return layer && layer->IndexOfShape(shape) >= 0;
}

// Whether the layer still holds a shape that may have been destroyed meanwhile: by its address
// alone, as a destroyed shape must not be read (the layer's numbering reads the shape's hint).
bool LayerHolds(const CLayer& layer, const Shape* shape) {
    const auto& shapes = layer.shapes();
    return std::any_of(shapes.begin(), shapes.end(), [shape](const auto& s) { return s.get() == shape; });
}

} // namespace

DrawingTools& TheDrawingTools() {
    static DrawingTools tools;
    return tools;
}

void DrawingTools::InstallObjectHooks() {
    // The hooks capture a bare this, so the DrawingTools object has to outlive their use.
    ToolState& hooks = Tools();
    hooks.isToolShape = [this](const Shape* s) { return s && s == shape_; };
    // Label and band drags are left out.
    hooks.isSelectDragging = [this] {
        return drag_ == Drag::Move || drag_ == Drag::Handle || drag_ == Drag::Part;
    };
    // Clears the pointers only when the named shape is the one being drawn. ShapeInProgress passes
    // shape_ to the layer's lookup, so it must not be left pointing at a destroyed shape.
    hooks.forgetToolShape = [this](const Shape* s) {
        if (s && s == shape_)
            Forget();
    };
}

std::unique_ptr<Shape> CreateShapeForDrawType(int t, POINT p) {
    // The rectangle-based shapes start with both corners on the press; later moves pull them apart
    // through TrackPoint.
    const RECT at{p.x, p.y, p.x, p.y};
    switch (t) {
    case DT_POINT:
        return std::make_unique<Point>(p);
    case DT_ANGLE3:
    case DT_ANGLE4:
        return std::make_unique<Angle>(t == DT_ANGLE4, p);
    case DT_LINE:
        return std::make_unique<Rect>(kRectLine, at);
    case DT_RECT2:
        return std::make_unique<Rect>(kRectRectangle, at);
    case DT_ELLIPSE2P:
        return std::make_unique<Rect>(kRectEllipse, at);
    case DT_VLINE:
        return std::make_unique<Rect>(kRectVLine, at);
    case DT_HLINE:
        return std::make_unique<Rect>(kRectHLine, at);
    case DT_ARROW:
        return std::make_unique<Rect>(kRectArrow, at);
    case DT_LINE3P:
        return std::make_unique<Rect>(kRectLine3P, at);
    case DT_VLINE3P:
        return std::make_unique<Rect>(kRectVLine3P, at);
    case DT_HLINE3P:
        return std::make_unique<Rect>(kRectHLine3P, at);
    case DT_TEXT:
        return std::make_unique<Text>(p);
    case DT_PARALLEL2:
        return std::make_unique<Line2>(kLine2Parallel, p);
    case DT_VERTICAL4:
        return std::make_unique<Line2>(kLine2Perpendicular4, p);
    case DT_VERTICAL3:
        return std::make_unique<Line2>(kLine2Perpendicular3, p);
    case DT_PARALLEL4:
        return std::make_unique<Line2>(kLine2Parallel4, p);
    case DT_PROFILEDEGREE:
        return std::make_unique<Line2>(kLine2ProfileDegree, p);
    case DT_FLATNESSRATIO:
        return std::make_unique<Line2>(kLine2FlatnessRatio, p);
    case DT_ARC:
        return std::make_unique<Circle>(kCircleArc, p);
    case DT_CIRCLE1:
        return std::make_unique<Circle>(kCircleCentre, p);
    case DT_CIRCLE2:
        return std::make_unique<Circle>(kCircleTwoPoints, p);
    case DT_CIRCLE3:
        return std::make_unique<Circle>(kCircleThreePoints, p);
    case DT_ANNULUS:
        return std::make_unique<Circle>(kAnnulusCentre, p);
    case DT_ANNULUS3:
        return std::make_unique<Circle>(kAnnulusThreePoints, p);
    case DT_TWOCIRCLE3:
        return std::make_unique<Circle>(kTwoCirclesThreePoints, p);
    case DT_TWOCIRCLE1:
        return std::make_unique<Circle>(kTwoCirclesCentre, p);
    case DT_CIRCLEHOLLOWNESS:
        return std::make_unique<Circle>(kCircleHollowness, p);
    default:
        if (IsPolyTool(t))
            return std::make_unique<Poly>(PolyKindOf(t), p);
        return nullptr;
    }
}

// Changes the tool only; a shape in progress is left as it is. The position (-1, -1) means "no
// previous press", so the first press of the new tool is not taken for a repeat.
void DrawingTools::SetDrawType(int type) {
    drawType_ = type;
    lastPolyClient_ = {-1, -1};
    if (type != DT_MEAOBJ) {
        // Another tool ends the composite object.
        objectType_.clear();
        memberIndex_ = 0;
        compositeView_ = nullptr;
    }
}

void DrawingTools::StartObjectType(const std::string& typeGuid) {
    // This comes first, so that state left by another tool is replaced before the new type is
    // stored.
    SetDrawType(DT_MEAOBJ);
    objectType_ = typeGuid;
    memberIndex_ = 0;
}

Shape* DrawingTools::ShapeInProgress() const {
    return shape_ && shapeSet_ && ShapeInLayer(*shapeSet_, shape_) ? shape_ : nullptr;
}

QObject* DrawingTools::DrawingView() const {
    if (ShapeInProgress())
        return drawingView_;
    // Between two members no shape is in progress, yet the composite object is unfinished, so the
    // view of its last finished member still counts as the drawing view.
    return drawType_ == DT_MEAOBJ && memberIndex_ > 0 ? compositeView_ : nullptr;
}

// ---- composite objects ----------------------------------------------------------------------------

bool DrawingTools::ForwardToMember(LayerSet& set, bool cancels, const std::function<bool()>& input) {
    // Runs one input event as if the current member's own tool were active. For a type made of a
    // point and a line, the first press makes and finishes the point (index 0 to 1), the second
    // starts the line, and the third finishes it, which closes the group and sets the index back
    // to 0.
    const CustomObjectType* type = FindObjectType(MeasureLists(), objectType_);
    if (!type || type->members.empty())
        return false;
    // The type's member list can have become shorter since the last event.
    if (memberIndex_ >= int(type->members.size()))
        memberIndex_ = 0;
    // The handler called by input() must see an ordinary tool here, otherwise it would forward to
    // this method again without end.
    drawType_ = type->members[std::size_t(memberIndex_)];
    Shape* before = ShapeInProgress();
    // A cancelling input with a member in progress goes on to that member's handler; with none, it
    // is meant for the composite object itself.
    if (cancels && !before) {
        CancelComposite(set);
        return false;
    }
    // Cleared so that afterwards it can only name a shape started by this very event.
    lastStarted_ = nullptr;
    const bool used = input();
    // A member is done when the shape in progress is no more, or when one press made and
    // finished it (a point).
    Shape* done = nullptr;
    if (!ShapeInProgress())
        done = before ? before : lastStarted_;
    if (done)
        MemberFinished(set, done);
    // DT_SELECT means that the event ended the composite tool, which must not be undone; otherwise
    // the borrowed member type is replaced by the composite type.
    if (drawType_ != DT_SELECT)
        drawType_ = DT_MEAOBJ;
    return used;
}

void DrawingTools::MemberFinished(LayerSet& set, Shape* member) {
    CLayer* layer = set.currentLayer();
    const CustomObjectType* type = FindObjectType(MeasureLists(), objectType_);
    // A member removed or cancelled before it was finished takes the object along.
    if (!layer || !type || !LayerHolds(*layer, member)) {
        CancelComposite(set);
        return;
    }
    AddToOpenGroup(*layer, member, objectType_);
    // The next member starts with the next event; the view is kept so that DrawingView can answer
    // meanwhile.
    if (++memberIndex_ < int(type->members.size())) {
        compositeView_ = set.ViewWindow();
        return;
    }
    CloseOpenGroup(set);
    memberIndex_ = 0;
    compositeView_ = nullptr;
}

// The first cancel drops the unfinished object and starts the type again; a second one, with no
// member drawn, leaves the composite tool for the select tool.
void DrawingTools::CancelComposite(LayerSet& set) {
    if (set.currentLayer())
        DeleteOpenGroup(set);
    // The unfinished member is not in the open group yet, since AddToOpenGroup only receives
    // finished ones, so it needs its own removal.
    if (shapeSet_ == &set)
        DeleteInProgress(set);
    compositeView_ = nullptr;
    if (drawType_ == DT_SELECT)
        return;
    // With three members and the second in progress, the index is 1 and the type starts again at
    // 0. With the index at 0, no member has been finished and the tool is left.
    if (memberIndex_ != 0) {
        drawType_ = DT_MEAOBJ;
        memberIndex_ = 0;
    } else {
        SetDrawType(DT_SELECT);
    }
}

// Writes the image point even when it lies outside, because the select tool goes on using it
// there. Outside the image the cursor also becomes the arrow.
bool DrawingTools::InImage(const LayerSet& set, POINT client, POINT* image) {
    *image = set.selection().ClientToImage(client);
    const RECT r = set.imageRect();
    // Every edge of the image rectangle belongs to it.
    const bool inside =
        image->x >= r.left && image->x <= r.right && image->y >= r.top && image->y <= r.bottom;
    if (!inside)
        cursor_ = Qt::ArrowCursor;
    return inside;
}

void DrawingTools::Forget() {
    shape_ = nullptr;
    shapeSet_ = nullptr;
    drawingView_ = nullptr;
}

// The pointer is fetched before Forget clears it, and cleared before FinishShape runs, so code
// called from there no longer finds this shape as the tool's own.
void DrawingTools::Finish() {
    Shape* shape = ShapeInProgress();
    Forget();
    FinishShape(shape, true);
}

void DrawingTools::DeleteInProgress(LayerSet& set) {
    Shape* shape = ShapeInProgress();
    Forget();
    if (shape && set.currentLayer())
        set.currentLayer()->DeleteShape(shape);
}

void DrawingTools::StartShape(LayerSet& set, std::unique_ptr<Shape> shape) {
    // Taken before the move, as ownership passes to the layer. If the layer does not hold the
    // shape afterwards, no tool state is set and callers find nothing in progress.
    Shape* raw = shape.get();
    set.AddShapeToCurrentLayer(std::move(shape));
    if (!ShapeInLayer(set, raw))
        return;
    if (!set.selection().Contains(raw))
        set.selection().Select(raw);
    shape_ = raw;
    shapeSet_ = &set;
    drawingView_ = set.ViewWindow();
    // Unlike shape_, this outlives Finish, which is how ForwardToMember notices a point made and
    // finished by one press.
    lastStarted_ = raw;
}

void DrawingTools::LButtonDown(LayerSet& set, POINT client, unsigned flags) {
    if (!set.currentLayer())
        return;
    if (drawType_ == DT_MEAOBJ) {
        ForwardToMember(set, false, [&] {
            LButtonDown(set, client, flags);
            return true;
        });
        return;
    }
    POINT image{};
    const bool inside = InImage(set, client, &image);
    // The select tool comes before the check on inside, so its presses work outside the image too,
    // for example to start a band there.
    if (drawType_ == DT_SELECT) {
        SelectPress(set, client, image, flags);
        return;
    }
    if (drawType_ <= DT_SELECT || drawType_ == DT_SCALEBAR || drawType_ >= DT_MEAOBJ)
        return;
    if (!inside) {
        if (beep)
            beep();
        return;
    }
    if (IsPolyTool(drawType_)) {
        PolyPress(set, client, image, flags);
        return;
    }
    Shape* shape = ShapeInProgress();
    if (!shape) {
        std::unique_ptr<Shape> made = CreateShapeForDrawType(drawType_, image);
        if (!made)
            return;
        StartShape(set, std::move(made));
        // A point needs no second press, so it is finished in the event that creates it.
        if (drawType_ == DT_POINT)
            Finish();
        return;
    }
    if (IsTwoCornerTool(drawType_)) {
        // The corner is where the last move put it, not the press.
        Finish();
        // The local pointer is needed here, as Finish has just cleared shape_.
        if (drawType_ == DT_TEXT && shape)
            FinishText(set, shape);
        return;
    }
    // AddPoint decides when the shape is over: true means it goes on and needs a redraw, false
    // ends it.
    if (shape->Editing().AddPoint(image, flags))
        shape->Invalidate();
    else
        Finish();
}

// Edits a copy of the text, so the shape stays unchanged until the user confirms. Cancelling,
// confirming an empty text or having no editText callback removes the shape.
void DrawingTools::FinishText(LayerSet& set, Shape* shape) {
    auto* box = dynamic_cast<Text*>(shape);
    QString text = box ? box->text : QString();
    ClearCursorLines(set);
    const bool ok = editText && editText(&text);
    if (!ok || text.isEmpty()) {
        if (set.currentLayer())
            set.currentLayer()->DeleteShape(shape);
        return;
    }
    // Unchanged text skips both the redraw and the change notification.
    if (box && text != box->text) {
        box->text = text;
        box->Invalidate();
        box->NotifyChanged(false);
    }
}

void DrawingTools::PolyPress(LayerSet& set, POINT client, POINT image, unsigned flags) {
    // A second press on the same pixel, such as that of a double click, would add a duplicate
    // vertex.
    if (client.x == lastPolyClient_.x && client.y == lastPolyClient_.y)
        return;
    auto* poly = dynamic_cast<Poly*>(ShapeInProgress());
    if (poly) {
        const int kind = poly->storedKind();
        // A random curve has no floating point that follows the pointer, so the press is just one
        // more point.
        if (kind == ObjectKind::RandomCurve) {
            if (poly->Editing().AddPoint(image, flags)) {
                lastPolyClient_ = client;
                poly->Invalidate();
            }
            return;
        }
        // Settles the floating vertex on the press; the AddPoint further down then appends the
        // next floating one.
        poly->Editing().TrackPoint(image, flags | kMoveFlagEndDrag);
        // At 5 handles for the ellipse, or 3 for the rectangle, the vertex just settled was the
        // last one, so the shape ends instead of getting another floating point.
        if ((kind == ObjectKind::Ellipse && poly->Editing().GetHandleCount() == 5) ||
            (kind == ObjectKind::Rectangle && poly->Editing().GetHandleCount() == 3)) {
            Finish();
            return;
        }
        // Has to be read before AddPoint fills the inner ring. The ring's first press adds its
        // point twice, once as the fixed vertex and once as the floating one.
        const bool innerJustStarted =
            kind == ObjectKind::PolygonHollowness && poly->innerActive && poly->inner.empty();
        poly->Editing().AddPoint(image, flags);
        if (innerJustStarted && poly->inner.size() == 1)
            poly->Editing().AddPoint(image, flags);
        lastPolyClient_ = client;
        return;
    }
    lastPolyClient_ = client;
    auto made = std::make_unique<Poly>(PolyKindOf(drawType_), image);
    Poly* raw = made.get();
    StartShape(set, std::move(made));
    // Nothing is in progress when the layer did not take the shape, and raw must not be used then.
    if (ShapeInProgress() != raw)
        return;
    // The first press likewise adds the point twice, except for a random curve, which has no
    // floating vertex.
    raw->Editing().AddPoint(image, flags);
    if (raw->storedKind() != ObjectKind::RandomCurve)
        raw->Editing().AddPoint(image, flags);
}

void DrawingTools::MouseMove(LayerSet& set, POINT client, unsigned flags, bool leftHeld) {
    if (drawType_ == DT_MEAOBJ) {
        ForwardToMember(set, false, [&] {
            MouseMove(set, client, flags, leftHeld);
            return true;
        });
        return;
    }
    POINT image{};
    const bool inside = InImage(set, client, &image);
    if (drawType_ == DT_SELECT) {
        // A drag goes on outside the image, while hovering is only looked at inside; outside,
        // InImage has already set the arrow.
        if (drag_ != Drag::None)
            SelectMove(set, client, image);
        else if (inside)
            SelectHover(set, client, image);
        return;
    }
    if (!inside)
        return;
    cursor_ = MeasureCursorShape();
    Shape* shape = ShapeInProgress();
    if (!shape || drawType_ == DT_POINT)
        return;
    if (auto* poly = dynamic_cast<Poly*>(shape)) {
        // A move event without a change of position since the last point taken is ignored.
        if (client.x == lastPolyClient_.x && client.y == lastPolyClient_.y)
            return;
        // A random curve grows while the left button is held. The position is stored only when the
        // point was accepted, so a refused one can be tried again.
        if (poly->storedKind() == ObjectKind::RandomCurve) {
            if (leftHeld && poly->Editing().AddPoint(image, flags))
                lastPolyClient_ = client;
        } else {
            poly->Editing().TrackPoint(image, flags);
        }
        return;
    }
    shape->Editing().TrackPoint(image, flags);
    shape->Invalidate();
}

bool DrawingTools::PolyRightClick(LayerSet& set) {
    // Returns true when a poly shape was in progress, whatever became of it; false lets
    // RButtonDown go on to DeleteVertexAt.
    auto* poly = dynamic_cast<Poly*>(ShapeInProgress());
    if (!poly)
        return false;
    const int kind = poly->storedKind();
    if (kind == ObjectKind::PolygonHollowness) {
        // Read before RemoveLastPoint, as the outcome depends on the ring being drawn at the
        // click. Removing a point of the inner ring finishes the shape, failing to remove one from
        // the outer ring deletes it, and in the other two cases drawing continues.
        const bool innerStarted = poly->innerActive;
        const bool removed = poly->RemoveLastPoint();
        if (innerStarted && removed)
            Finish();
        else if (!innerStarted && !removed)
            DeleteInProgress(set);
        return true;
    }
    if (kind == ObjectKind::Ellipse || kind == ObjectKind::Rectangle) {
        // These two kinds have a fixed number of vertices, so the click takes back a vertex
        // instead of finishing, and the shape goes once none can be removed.
        if (!poly->RemoveLastPoint())
            DeleteInProgress(set);
        return true;
    }
    // Finished without its floating point; too short for its kind, it goes.
    Finish();
    if (!poly->RemoveLastPoint() && set.currentLayer())
        set.currentLayer()->DeleteShape(poly);
    return true;
}

// With nothing being drawn, a right click on a vertex of the only selected polygon removes it.
bool DrawingTools::DeleteVertexAt(LayerSet& set, POINT client) {
    const LayerSelection& sel = set.selection();
    auto* poly = sel.selected.size() == 1 ? dynamic_cast<Poly*>(sel.selected.front()) : nullptr;
    if (!poly ||
        (poly->storedKind() != ObjectKind::Polygon && poly->storedKind() != ObjectKind::PolygonHollowness))
        return false;
    const int handle = poly->Editing().HitTestHandle(sel.ClientToImage(client), true);
    if (handle <= 0)
        return false;
    // Handles count from 1, the outer ring first and then the inner. With 4 outer and 3 inner
    // vertices, handle 4 is outer index 3 and handle 6 is inner index 1; handle 8 matches neither
    // ring and removes nothing, though the click still counts as used.
    const int outer = int(poly->outer.size());
    if (handle <= outer)
        poly->DeletePoint(handle - 1, 0);
    else if (handle - outer <= int(poly->inner.size()))
        poly->DeletePoint(handle - outer - 1, 1);
    return true;
}

void DrawingTools::RButtonDown(LayerSet& set, POINT client, unsigned flags) {
    if (drawType_ == DT_MEAOBJ) {
        ForwardToMember(set, true, [&] {
            RButtonDown(set, client, flags);
            return true;
        });
        return;
    }
    // Forgets the last press, so that a left press on the same pixel counts again after the right
    // click.
    lastPolyClient_ = {-1, -1};
    // The order matters: a poly shape in progress takes the click, and only without one is a
    // vertex of the selected polygon looked for.
    if (IsPolyTool(drawType_) && (PolyRightClick(set) || DeleteVertexAt(set, client)))
        return;
    if (ShapeInProgress()) {
        DeleteInProgress(set);
        return;
    }
    // With nothing to cancel, a right click clears the selection and leaves the tool.
    set.selection().Select(nullptr);
    SetDrawType(DT_SELECT);
}

bool DrawingTools::KeyDown(LayerSet& set, int key, int repeat, unsigned flags) {
    // Only Delete counts as cancelling here; other keys reach the member's tool as they are.
    if (drawType_ == DT_MEAOBJ)
        return ForwardToMember(set, key == Qt::Key_Delete, [&] { return KeyDown(set, key, repeat, flags); });
    if (key == Qt::Key_Delete) {
        // Poly tools use Delete for the shape being drawn alone; the key is consumed even without
        // one, so the selection is not removed by it.
        if (IsPolyTool(drawType_)) {
            CancelToolShapes(set);
            return true;
        }
        if (ShapeInProgress()) {
            DeleteInProgress(set);
            return true;
        }
        if (set.selection().selected.empty())
            return true;
        if (askRemove)
            ClearCursorLines(set);
        // Without an askRemove callback the selection is deleted unasked.
        if (!askRemove || askRemove())
            DeleteSelection(set);
        return true;
    }
    if (key == Qt::Key_A && (flags & 8)) {
        SelectAllInLayer(set);
        return false;
    }
    return CommonKey(set, key, repeat);
}

// The repeat count is the distance: Left with a count of 3 moves the selection by (-3, 0). Image y
// grows downwards, so Up is negative.
bool DrawingTools::CommonKey(LayerSet& set, int key, int n) {
    POINT offset{0, 0};
    switch (key) {
    case Qt::Key_Left:
        offset = {-n, 0};
        break;
    case Qt::Key_Up:
        offset = {0, -n};
        break;
    case Qt::Key_Right:
        offset = {n, 0};
        break;
    case Qt::Key_Down:
        offset = {0, n};
        break;
    default:
        return false;
    }
    if (n == 0)
        return false;
    return set.NudgeSelection(offset, kMoveFlagKeyboard);
}

void DrawingTools::CancelToolShapes(LayerSet& set) {
    if (!set.currentLayer())
        return;
    // A composite object in progress goes whole and its type starts again.
    const bool composite = drawType_ == DT_MEAOBJ && (ShapeInProgress() || memberIndex_ > 0);
    // The composite flag above is worked out before this call, which clears the shape it depends
    // on.
    if (shapeSet_ == &set)
        DeleteInProgress(set);
    // A select drag is ended as if the button were released, so the objects moved so far still get
    // their change notification.
    if (drag_ != Drag::None)
        LButtonUp(set);
    if (composite) {
        DeleteOpenGroup(set);
        memberIndex_ = 0;
        compositeView_ = nullptr;
    }
}

// ---- select tool ----------------------------------------------------------------------------------

void DrawingTools::SelectPress(LayerSet& set, POINT client, POINT image, unsigned flags) {
    // Decides what the drag will move, in fixed order: a handle of the only selected object, an
    // object, a label, and otherwise a selection band.
    drag_ = Drag::None;
    handle_ = 0;
    LayerSelection& sel = set.selection();
    if (sel.selected.size() == 1) {
        Shape* only = sel.selected.front();
        const int h = only->Editing().HitTestHandle(image, true);
        if (h > 0) {
            handle_ = h;
            drag_ = Drag::Handle;
            only->Editing().BeginHandleDrag();
        }
    }
    if (drag_ == Drag::None) {
        if (Shape* hit = set.HitTest(image)) {
            // Ctrl on a part of an object (a circle of two, a line of a pair) drags that part alone.
            if ((flags & 8) && ClickSelect(set, hit, image) >= 0) {
                drag_ = Drag::Part;
            } else {
                drag_ = Drag::Move;
                // Pressing an object that is already selected keeps the selection, so several
                // objects can be dragged together.
                if (!sel.Contains(hit))
                    SelectWithGroup(set, hit, (flags & 4) != 0);
            }
        } else if (Shape* labelled = set.HitTestLabel(QPoint(client.x, client.y), &label_)) {
            drag_ = Drag::Label;
            if (!sel.Contains(labelled))
                sel.Select(labelled);
        } else {
            if (!(flags & 4))
                sel.Select(nullptr);
            drag_ = Drag::Band;
        }
    }
    // Objects are moved in image coordinates, whereas the band is kept in client coordinates.
    anchor_ = image;
    bandStart_ = bandCorner_ = QPoint(client.x, client.y);
    // The modifier flags of the press hold for the whole drag; SelectMove and LButtonUp read
    // these, not the current key state.
    dragFlags_ = flags;
}

void DrawingTools::SelectMove(LayerSet& set, POINT client, POINT image) {
    LayerSelection& sel = set.selection();
    // The offset is relative to the previous move, as anchor_ is advanced at the end. Going from x
    // 100 to 103 and then 107 gives 3 and 4, together 7. Handles take the absolute position
    // instead.
    const POINT offset{image.x - anchor_.x, image.y - anchor_.y};
    switch (drag_) {
    case Drag::Band:
        bandCorner_ = QPoint(client.x, client.y);
        set.RepaintView();
        break;
    case Drag::Move:
        if (offset.x || offset.y)
            set.NudgeSelection(offset, dragFlags_);
        cursor_ = Qt::SizeAllCursor;
        break;
    case Drag::Part:
        if ((offset.x || offset.y) && !sel.selected.empty() && sel.hitPart >= 0)
            sel.selected.front()->Editing().MovePart(offset, sel.hitPart, dragFlags_);
        cursor_ = Qt::SizeAllCursor;
        break;
    case Drag::Label:
        if ((offset.x || offset.y) && sel.selected.size() == 1)
            sel.selected.front()->Editing().MoveLabel(offset, label_);
        cursor_ = Qt::SizeAllCursor;
        break;
    case Drag::Handle:
        // Iterates over a copy, so a change of the selection during MoveHandle does not upset the
        // loop.
        for (Shape* s : std::list<Shape*>(sel.selected)) {
            s->Editing().MoveHandle(handle_, image, dragFlags_);
            cursor_ = s->Editing().GetHandleCursor(handle_);
        }
        break;
    default:
        break;
    }
    anchor_ = image;
}

// Tests in the same order as SelectPress, so the cursor shows what a press here would grab. A new
// kind of target has to be added in both.
void DrawingTools::SelectHover(LayerSet& set, POINT client, POINT image) {
    const LayerSelection& sel = set.selection();
    if (sel.selected.size() == 1) {
        const int h = sel.selected.front()->Editing().HitTestHandle(image, true);
        if (h > 0) {
            cursor_ = sel.selected.front()->Editing().GetHandleCursor(h);
            return;
        }
    }
    if (set.HitTest(image))
        cursor_ = Qt::SizeAllCursor;
    else if (set.HitTestLabel(QPoint(client.x, client.y), nullptr))
        cursor_ = Qt::SizeAllCursor;
    else
        cursor_ = Qt::ArrowCursor;
}

// Sorts the corners, as the band can be dragged in any direction. A QRect built from two points
// includes both: a click without movement has width 1, and (10, 10) to (12, 15) gives 3 by 6.
QRect DrawingTools::Band() const {
    return QRect(
        QPoint(std::min(bandStart_.x(), bandCorner_.x()), std::min(bandStart_.y(), bandCorner_.y())),
        QPoint(std::max(bandStart_.x(), bandCorner_.x()), std::max(bandStart_.y(), bandCorner_.y())));
}

void DrawingTools::LButtonUp(LayerSet& set) {
    if (drawType_ == DT_MEAOBJ) {
        ForwardToMember(set, false, [&] {
            LButtonUp(set);
            return true;
        });
        return;
    }
    const Drag ended = drag_;
    // Cleared before the notifications below, so that code asking isSelectDragging from them is
    // told the drag is over.
    drag_ = Drag::None;
    if (ended == Drag::Band) {
        const QRect band = Band();
        set.RepaintView();
        // Width or height 1 means no movement along that axis, so a plain click does not count as
        // a band.
        if (band.width() > 1 && band.height() > 1) {
            const POINT a = set.selection().ClientToImage({band.left(), band.top()});
            const POINT b = set.selection().ClientToImage({band.right(), band.bottom()});
            SelectInRect(set, RECT{a.x, a.y, b.x, b.y}, (dragFlags_ & 4) != 0);
        }
        return;
    }
    if (ended == Drag::None)
        return;
    set.RepaintView();
    // Change notifications wait until the end of the drag and go to moved or reshaped objects
    // only; a label drag just repaints.
    if (ended == Drag::Move || ended == Drag::Handle || ended == Drag::Part) {
        for (Shape* s : std::list<Shape*>(set.selection().selected))
            s->NotifyChanged(false);
    }
}
