#pragma once
// The measurement drawing tools: mouse and key input of an image view in Measure mode turned into
// measurement objects of the view's current layer and edits of them. One process-wide current draw
// type picks the tool; points arrive in window (client) coordinates and key flags are 4 Shift and
// 8 Ctrl, passed on unchanged to the objects, which apply their own constraints.

#include "measure/objects/shape.h"

#include <QRect>

#include <functional>
#include <string>

class LayerSet;
class QObject;

class DrawingTools {
public:
    // The select tool's drag.
    enum class Drag { None, Band, Move, Handle, Part, Label };

    int drawType() const { return drawType_; }
    void SetDrawType(int type);
    // Tells the objects about this tool's work (unfinished shape, drags) and lets a deleted object
    // end its drawing; the hooks stay until cleared.
    void InstallObjectHooks();

    void LButtonDown(LayerSet& set, POINT client, unsigned flags);
    // `leftHeld`: the primary button is down (the freehand curve samples only then).
    void MouseMove(LayerSet& set, POINT client, unsigned flags, bool leftHeld);
    void LButtonUp(LayerSet& set);
    void RButtonDown(LayerSet& set, POINT client, unsigned flags);
    // `key` is a Qt key code, `repeat` the auto-repeat count; true when the key was used.
    bool KeyDown(LayerSet& set, int key, int repeat, unsigned flags);

    // Deletes the unfinished object of `set`'s current layer and ends a drag.
    void CancelToolShapes(LayerSet& set);
    // The object being drawn (none when idle or when it was deleted elsewhere).
    Shape* ShapeInProgress() const;
    // The view whose object is being drawn, or none; between the members of a composite object
    // the view it is drawn in.
    QObject* DrawingView() const;

    // Composite objects: the members of the user-defined type `typeGuid` drawn one after the other,
    // each with its own tool, into one group of the current layer. The type is looked up by its
    // identifier at every input, so an edited list takes effect at once.
    void StartObjectType(const std::string& typeGuid);
    const std::string& objectType() const { return objectType_; }
    int memberIndex() const { return memberIndex_; }

    // The rubber band in client coordinates while one is dragged.
    // The band from its start to its corner, whichever way it was dragged.
    QRect Band() const;
    bool BandShown() const { return drag_ == Drag::Band && Band().width() > 1 && Band().height() > 1; }
    Drag drag() const { return drag_; }
    // The cursor the last mouse event asks for.
    Qt::CursorShape Cursor() const { return cursor_; }

    // Filled by the user interface: a warning beep, the removal question (true: remove) and the
    // text of a new text box (false: cancelled).
    std::function<void()> beep;
    std::function<bool()> askRemove;
    std::function<bool(QString* text)> editText;

private:
    bool InImage(const LayerSet& set, POINT client, POINT* image);
    void StartShape(LayerSet& set, std::unique_ptr<Shape> shape);
    void Finish();
    void Forget();
    void DeleteInProgress(LayerSet& set);
    // The text dialog of a finished box; a cancelled or empty text removes the box.
    void FinishText(LayerSet& set, Shape* shape);
    void PolyPress(LayerSet& set, POINT client, POINT image, unsigned flags);
    bool PolyRightClick(LayerSet& set);
    bool DeleteVertexAt(LayerSet& set, POINT client);
    void SelectPress(LayerSet& set, POINT client, POINT image, unsigned flags);
    void SelectMove(LayerSet& set, POINT client, POINT image);
    void SelectHover(LayerSet& set, POINT client, POINT image);
    bool CommonKey(LayerSet& set, int key, int repeat);
    // Hands one input to the current member's tool; `cancels` marks a right press or Delete, which
    // cancel the composite when no member is in progress.
    bool ForwardToMember(LayerSet& set, bool cancels, const std::function<bool()>& input);
    void MemberFinished(LayerSet& set, Shape* member);
    void CancelComposite(LayerSet& set);

    int drawType_ = DT_NONE;
    Shape* shape_ = nullptr;
    LayerSet* shapeSet_ = nullptr;
    QObject* drawingView_ = nullptr;
    POINT lastPolyClient_{-1, -1};
    Drag drag_ = Drag::None;
    int handle_ = 0;
    int label_ = 0;
    POINT anchor_{0, 0};
    QPoint bandStart_;
    QPoint bandCorner_;
    unsigned dragFlags_ = 0;
    Qt::CursorShape cursor_ = Qt::ArrowCursor;
    std::string objectType_;
    int memberIndex_ = 0;
    QObject* compositeView_ = nullptr;
    Shape* lastStarted_ = nullptr;
};

// The process-wide tools (one current draw type for every view).
DrawingTools& TheDrawingTools();

// A new object of the kind `drawType` creates at `image`, with its kind's defaults; none for the
// select tool, the scale bar and unknown types.
std::unique_ptr<Shape> CreateShapeForDrawType(int drawType, POINT image);
