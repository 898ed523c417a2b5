#pragma once
// The measurement objects of one image view: named layers (CLayer) that own their shapes in drawing
// order and the composite groups made of them, with the image's calibration, the rectangle objects
// may occupy and the selection with the view's zoom and scroll mapping. Every set is kept in one
// process-wide list so that a view window finds its set. Pure model: repaints, prompts and the
// view window reach the user interface through hooks.

#include "document/document_layers.h"
#include "image/packed_dib.h"
#include "measure/model/layer_numbering.h"
#include "measure/model/selection_move_range.h"
#include "measure/model/shape_hit_index.h"
#include "measure/objects/shape.h"
#include "measure/objects/shape_owner.h"

#include <QFont>
#include <QString>

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

class LayerSet;
class CLayer;
class QIODevice;
class QObject;
class QPainter;

struct ShapeGroup {
    std::string typeGuid; // the CustomObjectType; empty for a plain group made by Combine
    bool complete = false;
    std::vector<Shape*> members; // not owned; consecutive in their layer's list
    QString name;
    std::map<QString, QString> valueCache;
};

class LayerSelection {
public:
    LayerSelection(QObject* view, LayerSet* owner) : view_(view), owner_(owner) {}
    void SetView(QObject* view) { view_ = view; }

    int r1 = 1; // view = image x r1 / r2
    int r2 = 1;
    int originX = 0;
    int originY = 0;
    bool marksShown = false;
    std::list<Shape*> selected;
    int currentItem = -1;
    int hitPart = -1;

    bool Contains(const Shape* s) const;
    void Remove(const Shape* s);
    // Only clearing (none) is built here; picking shapes comes with the selection tools.
    void Select(Shape* shape);
    // Client point to image pixels: MulDiv(client - origin, r2, r1) on each axis.
    POINT ClientToImage(POINT client) const;
    LayerSet* owner() const { return owner_; }

private:
    QObject* view_;
    LayerSet* owner_;
};

class CLayer final : public ShapeOwner {
public:
    CLayer(LayerSet* owner, const QString* name);
    ~CLayer() override;

    void RemoveAll();
    // Takes the shape; its label type is fitted to its kind; MeasureEvent 10.
    void AddShape(std::unique_ptr<Shape> shape) override;
    void DestroyShape(Shape* shape);
    void DeleteShape(Shape* shape);
    // Moves the objects at positions first..last (inclusive) so that the first lands at `to`
    // (a position in the list without them); false for a range or target outside the list.
    bool MoveShapes(int first, int last, int to);
    // The topmost object whose hit test takes the image point (at the view's zoom), looked up in
    // the layer's hit index.
    Shape* HitTest(POINT imagePoint) const;
    // Every change of the objects' geometry, pens or order reaches the layer through one of its
    // notices below (or a list change): the hit index goes stale and the set counts the change.
    void NoteObjectsChanged() const;

    const std::list<std::unique_ptr<Shape>>& shapes() const { return shapes_; }
    std::list<ShapeGroup>& groups() { return groups_; }
    const std::list<ShapeGroup>& groups() const { return groups_; }
    const QString& name() const { return name_; }
    // Keeps at most 62 units (the record's name field).
    void SetName(const QString& name) { name_ = name.left(62); }
    const QString& displayText() const { return displayText_; }
    bool visible = true;
    LayerSet* owner() const { return owner_; }
    // Reads one layer record of the measurement image into this empty layer.
    bool Load(ByteReader& in, int version);
    // Writes this layer's record (version 12); false when a shape or a group cannot be written.
    bool Write(ByteWriter& out) const;
    std::uint32_t GetSerializedSize() const;

    // ShapeOwner
    double Calibration() const override;
    const PackedDib* Image() const override;
    RECT ImageRect() const override;
    ViewMapping Mapping() const override;
    bool IsVisible() const override { return visible; }
    void RepaintView() override;
    void CallChangeCallback() override;
    int LayerIndex() const override;
    int IndexOfShape(const Shape* shape) const override;
    std::vector<const Shape*> ShapesInOrder() const override;
    int AutoNameOrdinal(const Shape* shape, int nameGroup) const override;
    bool IsShapeSelected(const Shape* shape) const override;
    const QFont* ExportFont() const override;
    void BroadcastShapeEvent(MeasureEvent code, const ShapeChangeInfo& info) override;
    void NotifyShapeChanged(const Shape* shape, const ShapeChangeInfo& info) override;

private:
    QString displayText_;
    std::list<std::unique_ptr<Shape>> shapes_;
    std::list<ShapeGroup> groups_;
    QString name_;
    LayerSet* owner_;
    mutable LayerNumbering numbering_;
    mutable ShapeHitIndex hitIndex_;
    friend class LayerSet;
};

class LayerSet final : public DocumentLayers {
public:
    using ChangeCallback = std::function<void(QObject* view)>;

    LayerSet(QObject* view, ChangeCallback callback);
    ~LayerSet();
    LayerSet(const LayerSet&) = delete;
    LayerSet& operator=(const LayerSet&) = delete;

    LayerSet& Model() override { return *this; }
    bool HoldsLayer() const override { return !layers_.empty(); }

    void Reset();
    void Clear() override;
    CLayer* AddLayer(const QString* name);
    bool RemoveLayer(int index);
    void SetCurrentLayer(int index);
    void SetCalibration(double pixelsPerMetre) override;
    void SetImageRect(RECT rect);
    // Attaches the view's image (for mean intensities) and forgets every cached intensity.
    void SetImage(SharedDib image) override;
    int CountShapes() const;
    void OffsetShapes(int dx, int dy) override;
    void AddShapeToCurrentLayer(std::unique_ptr<Shape> shape);
    // Draws for the screen: visible layers, and handles of selected shapes when marks are shown.
    void DrawScreen(QPainter* painter);
    // Draws for the screen or an export (which includes hidden layers, draws no marks and uses a
    // label font of the given point size and weight index).
    void Draw(QPainter* painter, bool exportMode, int pointSize, int weight);
    Shape* HitTest(POINT imagePoint) const;
    Shape* HitTestLabel(QPoint clientPoint, int* labelIndex) const;
    // Moves the selected objects as one change (one repaint, callback and change event).
    bool NudgeSelection(POINT offset, unsigned flags);
    int GetSelectedGeometry(ShapeGeometry& out) const;
    int GetLayerIndex(const CLayer* layer) const;
    void ShowSelectionMarks(bool show);
    // Draws the set again: through its own repaint when it has one (its document tells the window),
    // else through the view hook.
    void RepaintView();
    void SetRepaint(std::function<void()> repaint) override { repaint_ = std::move(repaint); }
    void CallChangeCallback();
    // Counts a change of the objects (what was measured of them is stale).
    void NoteObjectsChanged() { ++objectChanges_; }
    // A change of objects in any layer, which the layers were not told of.
    void NoteAllObjectsChanged();

    // ---- the measurement image (the .msm file and the block inside image files) ----
    // The version Serialize writes: 12, or 13 when a random curve reaches past 16-bit coordinates.
    int WrittenVersion() const;
    // Exact length of the image Serialize writes now.
    std::uint32_t GetSerializedSize() const override;
    // The whole image; false when a shape or group cannot be written (nothing then).
    bool Serialize(std::vector<std::uint8_t>* image) const;
    // Writes the image at the device's position; false when serializing or writing fails.
    bool SaveToDevice(QIODevice& device) const;
    // Writes a measurement file through a temporary file renamed over `path` at the end, so a
    // failed save leaves any earlier file whole; false on any failure.
    bool SaveToFile(const QString& path) const;
    // Reads an image that starts at the device's position (it may sit inside a larger file).
    bool LoadFromDevice(QIODevice& device);
    bool LoadFromFile(const QString& path);
    // Replaces the contents with the image; false (error shown) when it is damaged.
    bool Parse(std::span<const std::uint8_t> image) override;
    std::unique_ptr<CLayer> CreateLayer();
    bool FailLoad();

    QObject* ViewWindow() const { return view_; }
    // The window the set is shown in, once its document is handed to one.
    void SetViewWindow(QObject* view) override;
    const PackedDib* image() const { return image_.get(); }
    const std::vector<std::unique_ptr<CLayer>>& layers() const { return layers_; }
    CLayer* currentLayer() const { return current_; }
    int currentIndex() const { return currentIndex_; }
    RECT imageRect() const { return imageRect_; }
    double calibration() const override { return calibration_; }
    LayerSelection& selection() { return selection_; }
    const LayerSelection& selection() const { return selection_; }
    const QFont* exportFont() const { return exportFont_.get(); }

    std::int32_t reserved = 0;
    bool layoutDirty = true;

private:
    QObject* view_;
    SharedDib image_;
    ChangeCallback callback_;
    std::function<void()> repaint_;
    std::vector<std::unique_ptr<CLayer>> layers_;
    CLayer* current_ = nullptr;
    int currentIndex_ = -1;
    RECT imageRect_{0, 0, 0, 0};
    double calibration_ = 0;
    std::unique_ptr<QFont> exportFont_;
    LayerSelection selection_;
    std::uint64_t objectChanges_ = 0;
    SelectionMoveRange moveRange_;
};

LayerSet* FindLayerSet(QObject* view);
const std::vector<LayerSet*>& AllLayerSets();
void ToggleActiveLayerVisibility(int index);
QString GetBackgroundLayerName();
void ClientToImagePoint(POINT* point, QObject* view);
// The cursor of the measurement tools by the Cursor setting.
Qt::CursorShape MeasureCursorShape();
void FinishShape(Shape* shape, bool invalidate);
int PointsToPixels(int points);

// The user-interface side of the model, installed by the views and dialogs.
struct LayerSetHooks {
    std::function<void(QObject* view)> repaintView; // invalidate and erase the view
    std::function<void(const char* key)> showError; // error box with a translated text
    std::function<bool(const char* key)> askYesNo;  // question box; no answer means No
    // Error box with a translated text naming a file; without it the plain error box.
    std::function<void(const char* key, const QString& path)> showFileError;
};
// The error box naming a file, through whichever hook is installed.
void ShowFileError(const char* key, const QString& path);
LayerSetHooks& LayerHooks();
