#pragma once
// The view of every image window: shows an image document (live kinds paint the camera picture the
// capture library hands over) and keeps what belongs to the showing: zoom and scroll position, the
// display copy it paints from, the mouse mode and selection, grid lines and markers. Zoom, mode and
// selection commands arrive as command ids through OnCommand. The members are defined one
// responsibility per file: scope_view.cpp (the document shown), scope_view_paint.cpp,
// scope_view_zoom.cpp, scope_view_gestures.cpp, scope_view_modes.cpp, scope_view_grid.cpp (grid and
// markers), view_measurements.cpp, scope_view_save.cpp and scope_view_state.cpp.

#include "files/image_document.h"
#include "image/packed_dib.h"
#include "platform/command_ids.h"
#include "view/grid_lines.h"
#include "view/ui/view_history.h"
#include "view/view_geometry.h"
#include "view/view_types.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QRectF>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

struct ResolutionPair;

class CScopeFrame;
class LayerSet;
class CScopeView;
class QDateTime;
class QMenu;
class QPainter;
class QNativeGestureEvent;
struct FrameMetadata;

// Something a later subsystem draws over the picture of a view: measurement layers, counting marks,
// the overlay grid, camera areas, the calibration line, markers, the autofocus zone.
class ViewOverlay {
public:
    // Slots in drawing order; the view's own selection is drawn between Grid and CameraAreas.
    enum Slot { MeasurementLayers, CountingMarks, Grid, CameraAreas, CalibrationLine, Marker, AutofocusZone };
    virtual ~ViewOverlay() = default;
    // Whether the view must compose its picture off screen to draw this.
    virtual bool HasSomethingToDraw(const CScopeView& view) const = 0;
    // Draws with the painter's origin at the picture's top-left (shown pixels).
    virtual void Draw(QPainter& painter, const CScopeView& view) = 0;
};

// Percentage of a fixed-percentage zoom command; 0 for other ids.
int ZoomPercentOfCommand(int id);
// Whether the view's OnCommand takes the command (zoom, mode and selection commands).
bool IsViewCommand(int id);

// The percentage menu of the zoom box (10% to 400% and the three fits); each action's data is its
// command id, for the active view's OnCommand.
std::unique_ptr<QMenu> BuildImageZoomMenu();

class CScopeView : public QAbstractScrollArea {
    Q_OBJECT
public:
    // The first zoom of a new window. The main window supplies it through the module host (it knows
    // the space the window gets); without one, the view fits the picture into its own frame's parent
    // area, never enlarging.
    static ZoomRatio ComputeFitZoom(CScopeView& view, int width, int height, bool cover, bool extended);

    // Asks whether a modified image may be discarded or saved; the file subsystem installs it.
    using SaveModifiedPrompt = std::function<bool(CScopeView& view)>;
    static void SetSaveModifiedPrompt(SaveModifiedPrompt prompt);

    // The open still-image views, in order of construction.
    static const std::vector<CScopeView*>& OpenViewList();

    // Quick Save and Save As of images and live frames; the file subsystem installs the roads.
    struct SaveRoads {
        std::function<bool(CScopeView& view)> canQuickSave;
        std::function<bool(CScopeView& view)> quickSave;
        std::function<bool(CScopeView& view, PackedDib* image, double calibration,
                           const FrameMetadata* metadata, bool captured, QString* output, bool still,
                           const QDateTime* captureTime)>
            quickSaveImage;
        std::function<bool(CScopeView& view, QString* output, bool still)> quickSaveLiveFrame;
        std::function<void(CScopeView& view, bool still)> saveLiveFrameAs;
        std::function<void(CScopeView& view, PackedDib& image, double calibration, bool raw, bool still,
                           const FrameMetadata* metadata)>
            saveImageAs;
    };
    static void SetSaveRoads(SaveRoads roads);

    CScopeView(CScopeFrame* frame, FrameKind kind, QWidget* parent = nullptr);
    ~CScopeView() override;

    FrameKind Kind() const { return kind_; }
    CScopeFrame* Frame() const { return frame_; }
    // The image document the view shows; it lives as long as the view.
    ImageDocument& Document() const { return *document_; }
    ViewMode Mode() const { return mode_; }
    // The view's own bits (selection, rubber band) with the document's (ViewFlags).
    std::uint32_t Flags() const;
    ZoomRatio Zoom() const { return zoom_; }

    // The document's values, as callers of the view read them.
    const QString& Title() const { return document_->Title(); }
    // The file the image came from or was saved to (empty for untitled images); the title shows its
    // name, and the image counts as saved.
    const QString& FilePath() const { return document_->Path(); }
    // title: the caption to show instead of the path's last part (a URL's unescaped file name).
    void SetFilePath(const QString& path, const QString& title = {});
    // The image came from a web address rather than a file: there is no file to write back to.
    bool IsUrlPath() const { return document_->IsUrl(); }
    std::uint32_t UntitledNumber() const { return document_->UntitledNumber(); }
    const PackedDib* Image() const { return document_->Image(); }
    double Calibration() const { return document_->Calibration(); }
    bool Captured() const { return document_->Captured(); }
    // The description of a captured frame (a FrameMetadata record's bytes); empty for other images.
    const QByteArray& FrameMetadataBytes() const { return document_->FrameMetadataBytes(); }
    void SetFrameMetadataBytes(QByteArray bytes) { document_->SetFrameMetadataBytes(std::move(bytes)); }

    int GridMode() const { return gridMode_; }
    const QRectF& Selection() const { return selection_; }
    const QRectF& GreyArea() const { return greyArea_; }

    // Gives a new window its first image; the view owns it afterwards. A zoom of 0 takes the fit zoom.
    // The measurement blob is parsed into the measurement layers once they exist and freed either way.
    const PackedDib* AttachImage(std::unique_ptr<PackedDib> image,
                                 std::vector<std::uint8_t> measurementBlob = {}, int zoomDen = 0,
                                 int zoomNum = 0, bool captured = false, double calibration = 0);
    // Replaces the image, recording it in the undo history under the kind.
    void SetImage(std::unique_ptr<PackedDib> image, const QString& historyLabel = {},
                  int historyKind = HistoryKind::NotRecorded);
    void ClearImage();
    bool HasImage() const;
    virtual bool HasImageData() const { return document_->Image() != nullptr; }
    bool IsHighDepthColor() const;
    virtual bool CanEditImage() const;

    // Geometry (document = viewport + scroll position).
    QRect GetImageRect() const;
    QPoint ScrollPosition() const;
    QSize ClientSize() const;
    bool HitImage(QPoint client) const;
    bool HitImageOrHandles(QPoint client) const;
    bool ClientToImagePoint(QPoint& point) const;
    QRect SelectionToDocRect() const;
    void ClampSelection();
    bool GetVisibleCentre(QPoint& point) const;
    void ScrollToImagePoint(QPoint imagePoint);
    void UpdateImageLayout(int flags);
    void SetSelection(const QRectF& selection);

    // Zoom.
    void SetZoom(int num, int den);
    void SetLiveZoom(int den, int num, bool centreOnFrame);
    void SetZoomPercent(int percent);
    void FitZoom(int mode);
    void FitLiveVideo();
    // The zoom a live view last took (0/0 when none since its source opened or changed size).
    ZoomRatio RememberedLiveZoom() const { return liveZoom_; }
    void ForgetLiveZoom() { liveZoom_ = {0, 0}; }
    void OnZoomIn();
    void OnZoomOut();
    void PanBy(int dx, int dy);
    // The application lost the input: a pan, a rubber band or a grid-line drag in progress ends
    // without taking effect.
    void CancelInteraction();

    // Modes and selection.
    void OnTrack();
    void OnPipette();
    void OnImageSelect();
    void OnSelectAll();
    void OnSelectNone();

    // Command entry points; false when the id is not one of the view's.
    bool OnCommand(int id);
    bool IsCommandEnabled(int id) const;
    bool IsCommandChecked(int id) const;

    // Paint.
    virtual bool HasOverlay() const;
    // Installs what a subsystem draws over the picture in a slot (null removes it).
    void SetOverlay(ViewOverlay::Slot slot, std::shared_ptr<ViewOverlay> overlay);
    // The measuring cursor lines (style of imgMouse/hv: -1 none, 0 a cross, n two lines each side at n).
    void ShowCursorLines(QPoint client);
    void HideCursorLines();
    bool CursorLinesShown() const { return cursorLinesShown_; }
    void RedrawImage();
    // What the picture is painted from at the current zoom (for tests and the benchmark).
    enum class DisplaySource { None, Image, ScaledCopy, FullConversion };
    DisplaySource CurrentDisplaySource() const { return displaySource_; }
    const QImage& ScaledCopyForTesting() const { return scaledCopy_; }
    std::uint64_t DisplayCopyBuilds() const { return copyBuilds_; }

    virtual void UpdateImageOrigin();
    void SendRulerOrigin(QPoint originInViewport);

    bool SaveModified();
    void SetImageModified();
    // Quick Save: whether it applies now; saves, requests a still, or does nothing.
    bool CanQuickSave();
    bool QuickSave();
    // Writes an image into the quick-save folder under its automatic name; true when written, with
    // the path in output when given.
    bool QuickSaveImage(PackedDib* image, double calibration, const FrameMetadata* metadata, bool captured,
                        QString* output, bool still, const QDateTime* captureTime);
    // Grabs the live frame (the still when still) and quick-saves it.
    bool QuickSaveLiveFrame(QString* output, bool still);
    // Save As of the live frame, and of a frame that is not the view's own image.
    void SaveLiveFrameAs(bool still);
    void SaveImageAs(PackedDib& image, double calibration, bool raw, bool still,
                     const FrameMetadata* metadata);
    // The measurement layers' change callback: marks the measurements modified and retitles.
    void OnMeasurementsModified();
    void ClearMeasurementsModified();
    // Set by the open step on every image read from a file: measurements then count as modified
    // only while the view holds a layer.
    void MarkOpenedFromFile() { document_->MarkOpenedFromFile(); }

    // The measurement layers drawn on the picture (every view has them, live views too).
    LayerSet& Layers() const { return document_->Layers(); }
    // Serialized size of the layers when they hold a layer or a calibration, else 0.
    std::uint32_t GetMeasurementDataSize() const;
    // The measurements-modified flag while measurements count (never in astronomy mode).
    bool IsMeasurementModified() const;
    // Parses serialized layers into the view; the calibration then goes where it is known: the
    // layers' own when they carry one, else the view's. False (the set empty, an error shown) for
    // a damaged image.
    bool LoadMeasurements(std::span<const std::uint8_t> image);
    // The image's calibration (pixels per metre), handed on to the layers and the rulers.
    void SetImageCalibration(double pixelsPerMetre);
    // The view's reaction to a change of its layers (the measurement event code).
    void OnMeasureEvent(int code);

    // Manual grid lines (scope_view_grid.cpp). The rulers drag them with screen coordinates; the
    // lines are kept in image pixels and stored in the profile (Ruler/GridLineV2).
    const std::vector<GridLine>& GridLines() const { return gridLines_; }
    void SetGridLines(std::vector<GridLine> lines);
    // Takes the stored lines back when the grid mode is 2 or 3 and they are of that mode's kind.
    void LoadGridLines();
    void SaveGridLines() const;
    // Burns the grid of modes 1..3 into a captured frame; `resolution` is the capture's resolution
    // pair, which scales a metric divided grid. False when nothing could be drawn on that picture.
    bool DrawGridIntoDib(PackedDib& image, const ResolutionPair& resolution) const;
    // Screen coordinates of the lines of one orientation that lie inside the image, in list order.
    std::vector<int> GetVerticalGridLineXs() const;
    std::vector<int> GetHorizontalGridLineYs() const;
    int GridLineIndexFromOrdinal(int n, bool vertical) const;
    void BeginGridLineDrag(int screen, bool vertical);
    void MoveGridLineDrag(int oldScreen, int newScreen, bool vertical);
    void EndGridLineDrag(int screen, int index, bool vertical);
    bool GridDragShown() const { return gridDrag_.shown; }

    // Operations the live stitching and live depth-of-field views specialise.
    // Whether the display draws the still image (a live stitching run paints its own picture).
    virtual bool DrawsStillImage() const { return true; }
    // After a zoom change (the stitching view repaints).
    virtual void OnZoomChanged() {}
    // Where a view paints a live frame inside the picture (client coordinates) and how it is placed
    // (2 bottom right, 3 top left, 4 top right, else bottom left); 0 and an empty rectangle for none.
    virtual int GetLiveRect(QRect& rect) const {
        rect = QRect();
        return 0;
    }
    // Paints the live frame over the composed picture; `imageRect` is the picture in client terms.
    virtual void DrawLive(QPainter& painter, const QRect& imageRect) {
        (void)painter;
        (void)imageRect;
    }

    // TFT variant the save options gave the document: 0 plain, 1 bzip2, 2 JPEG.
    int TftCompress() const { return document_->OptionsTftVariant(); }
    void SetTftCompress(int variant) { document_->SetOptionsTftVariant(variant); }

    // Window-lifetime state that other subsystems set (scope_view_state.cpp).
    // The colour composite writes into this view while set; the window then refuses to close.
    bool IsCompositeOutput() const { return compositeOutput_; }
    void SetCompositeOutput(bool on) { compositeOutput_ = on; }
    // Live marker overlay of a video view: 0 none, 1 crosshairs, 2 circle, 3 circle with hole.
    int MarkerMode() const { return markerMode_; }
    void SetMarkerMode(int mode);
    // Centre of the cross and circle markers in image pixels; (-1, -1) for none.
    QPoint CrossCircleCentre() const { return crossCircleCentre_; }
    void SetCrossCircleCentre(QPoint centre) { crossCircleCentre_ = centre; }
    // The autofocus zone last clicked (-1 none); it is shown for three seconds.
    int AfZone() const { return afZone_; }
    void SetAfZone(int zone);
    bool AfZoneShown() const;

signals:
    void titleChanged(const QString& title);

protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The document shown (scope_view.cpp).
    bool hasContent() const;
    bool hasSizedPicture() const;
    QSize pictureSize() const; // image or live frame size
    // Zoom, scrolling and geometry (scope_view_zoom.cpp).
    void ZoomStep(bool zoomIn);
    QSize displayedSize() const;
    void updateScrollBars();
    void scrollTo(QPoint position);
    void sendZoomRatio(int num, int den, bool post);
    // Painting (scope_view_paint.cpp).
    void paintPicture(QPainter& painter, const QRect& imageRectClient, const QRect& exposed);
    void paintStill(QPainter& painter, const QRect& imageRectClient, const QRect& exposed);
    void composeOverlay(QPainter& painter, const QRect& imageRectClient, const QRect& exposed);
    void drawSelection(QPainter& painter, const QRect& imageRectClient) const;
    void drawOverlays(QPainter& painter, const QRect& imageRectClient, int fromSlot, int toSlot);
    void drawCursorLines(QPainter& painter) const;
    void fillBackground(QPainter& painter, const QRect& imageRectClient, const QRect& exposed) const;
    void dropDisplayCopy();
    // Title and unsaved state (scope_view_save.cpp).
    void retitle();
    // Measurement layers (view_measurements.cpp).
    void initMeasurementLayers();
    void passCalibrationToLayers();
    // Zoom, picture position and image rectangle as the layers map image pixels to the window.
    void syncLayerMapping();
    // Grid lines and markers (scope_view_grid.cpp).
    int gridAxisExtent(bool vertical) const;
    int viewCoordFromScreen(int screen, bool vertical) const;
    bool insideAlongAxis(int viewCoord, bool vertical) const;
    void drawManualGrid(QPainter& painter, const QRect& imageRectClient) const;
    void writeCrossCircleCentre() const;
    // History and notices to other subsystems (scope_view_state.cpp).
    void recordHistory(const QString& label, int kind);
    void notifyThumbnailCell();
    void notifyClosing();
    // Touch gestures (scope_view_gestures.cpp).
    void beginPinch();
    void pinchTo(double totalScale);
    bool nativeGesture(QNativeGestureEvent* event);

    // Declared first so that it goes last, after everything that may still reach its layers.
    std::unique_ptr<ImageDocument> document_;
    FrameKind kind_;
    CScopeFrame* frame_;
    int gridMode_ = 0;
    ViewMode mode_;
    // The display copy (scope_view_paint.cpp).
    QImage scaledCopy_;
    QImage recycledCopy_; // the last dropped scaled copy, whose memory the next one of its size reuses
    PackedDib conversion_;
    DisplaySource displaySource_ = DisplaySource::None;
    std::uint64_t copyBuilds_ = 0;
    std::uint32_t flags_ = 0; // the view's own ViewFlags: selection and rubber band
    ZoomRatio zoom_{1, 1};
    ZoomRatio liveZoom_{0, 0};
    QRectF selection_;
    QPoint dragStart_, dragPoint_;
    QRectF greyArea_;
    bool cursorLinesShown_ = false;
    QPoint cursorPoint_;
    std::array<std::shared_ptr<ViewOverlay>, 7> overlays_;
    bool splitMode_ = false;
    std::optional<QPoint> panFrom_; // Track mode: where the last pan step ended
    std::vector<GridLine> gridLines_;
    bool gridLinesLoaded_ = false;
    struct GridDrag {
        bool shown = false;
        bool vertical = false;
        int coord = 0; // view coordinate along the dragged line's axis
    } gridDrag_;
    bool compositeOutput_ = false;
    int markerMode_ = 0;
    QPoint crossCircleCentre_{-1, -1};
    int afZone_ = -1;
    std::uint32_t afZoneShownAt_ = 0;
    struct Pinch {
        bool active = false;
        int startPercent = 0; // the zoom the gesture began at
        int lastPercent = 0;  // the percentage last applied
        double scale = 1;     // total scale since the beginning
    } pinch_;
};
