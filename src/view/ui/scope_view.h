#pragma once
// The view of every image window: shows an image document (live kinds paint the camera picture the
// capture library hands over) and keeps what belongs to the showing: the scroll position and where
// the picture sits, the mouse mode and selection, the overlays. Zoom, mode and selection commands
// arrive as command ids through OnCommand. Its parts are classes of their own: the zoom and gestures
// (view_zoom.h), the grid lines and markers (view_grid_markers.h), the display copy
// (view_display_copy.h) and the question before a modified window closes (document/save_modified_prompt.h).
// The view's own members are defined one responsibility per file: scope_view.cpp (the document
// shown), scope_view_paint.cpp, scope_view_geometry.cpp, scope_view_modes.cpp, view_measurements.cpp,
// scope_view_save.cpp (the title) and scope_view_state.cpp.

#include "document/image_document.h"
#include "document/ui/view_history.h"
#include "document/view_overlay.h"
#include "document/view_types.h"
#include "image/packed_dib.h"
#include "platform/command_ids.h"
#include "view/calibration_line_drag.h"
#include "view/ui/view_display_copy.h"
#include "view/ui/view_grid_markers.h"
#include "view/ui/view_overlays.h"
#include "view/ui/view_zoom.h"
#include "view/view_geometry.h"

#include <QAbstractScrollArea>
#include <QCursor>
#include <QRectF>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CScopeFrame;
class ImageWindow;
class QPainter;
class QMimeData;
class ViewImageWindow;
struct ShowDocumentArgs;

// Whether the view's OnCommand takes the command (zoom, mode and selection commands).
bool IsViewCommand(int id);

class CScopeView : public QAbstractScrollArea {
    Q_OBJECT
public:
    // The open still-image views, in order of construction.
    static const std::vector<CScopeView*>& OpenViewList();
    // The view showing a document, of any kind; null when none does.
    static CScopeView* Showing(const ImageDocument& document);

    // The view shows the document it is handed (files/document_factory.h makes them) for as long as
    // it lives; the document's kind is the view's.
    CScopeView(CScopeFrame* frame, std::unique_ptr<ImageDocument> document, QWidget* parent = nullptr);
    ~CScopeView() override;

    FrameKind Kind() const { return kind_; }
    CScopeFrame* Frame() const { return frame_; }
    // The image document the view shows; it lives as long as the view.
    ImageDocument& Document() const { return *document_; }
    // What commands see of the window (view/ui/view_image_window.cpp); it goes with the view.
    ImageWindow& AsImageWindow() const;
    // The parts of the view.
    ViewZoom& Zooming() const { return *zooming_; }
    ViewGridMarkers& GridMarkers() const { return *gridMarkers_; }
    // What subsystems draw over the picture; a drag an overlay's handles (the calibration line's
    // ends) took runs until EndMouseDrag.
    ViewOverlays& Overlays() { return overlays_; }
    const ViewDisplayCopy& DisplayCopy() const { return displayCopy_; }
    ViewMode Mode() const { return mode_; }
    // The view's own bits (selection, rubber band) with the document's (ViewFlags).
    std::uint32_t Flags() const;

    const QRectF& Selection() const { return selection_; }
    const QRectF& GreyArea() const { return greyArea_; }

    // Gives a new window its first image; the view owns it afterwards. A zoom of 0 takes the fit zoom.
    // The measurement blob is parsed into the measurement layers once they exist and freed either way.
    const PackedDib* AttachImage(std::unique_ptr<PackedDib> image,
                                 std::vector<std::uint8_t> measurementBlob = {}, int zoomDen = 0,
                                 int zoomNum = 0, bool captured = false, double calibration = 0);
    // A window made over a document that already holds its picture (and history, layers,
    // calibration): the first zoom, the layout, the Undo/Redo pane, the rulers and the layers' mapping.
    void FollowNewDocument(const ShowDocumentArgs& args);
    // Replaces the image, recording it in the undo history under the kind.
    void SetImage(std::unique_ptr<PackedDib> image, const QString& historyLabel = {},
                  int historyKind = HistoryKind::NotRecorded);
    void ClearImage();
    // Where the picture's top-left lies in the uncropped image (the document's origin).
    QPoint ImageOrigin() const { return document_->Origin(); }
    // A still image, or a live window's camera.
    bool HasImage() const;
    virtual bool CanEditImage() const;
    // The image modified (kinds that can be); retitles.
    void SetImageModified();
    // A live window's title, its source's ("Video [camera]"): the unsaved sign goes after it.
    void SetLiveTitle(const QString& title);

    // Geometry (document = viewport + scroll position).
    QRect GetImageRect() const;
    QPoint ScrollPosition() const;
    QSize ClientSize() const;
    // The picture's size in image pixels (a live view's frame size).
    QSize PictureSize() const;
    bool HitImage(QPoint client) const;
    bool HitImageOrHandles(QPoint client) const;
    bool ClientToImagePoint(QPoint& point) const;
    QRect SelectionToDocRect() const;
    void ClampSelection();
    bool GetVisibleCentre(QPoint& point) const;
    void ScrollToImagePoint(QPoint imagePoint);
    void UpdateImageLayout(int flags);
    void SetSelection(const QRectF& selection);
    // The application lost the input: a pan, a rubber band or a grid-line drag in progress ends
    // without taking effect.
    void CancelInteraction();
    // Ends whatever drag the left button began: with commit it takes effect (the rubber band becomes
    // the selection), without it the drag is dropped.
    void EndMouseDrag(QPoint client, bool commit);
    // What dragging the picture out offers: a still view its picture, a live view the dragged-view
    // record naming its window; null without a picture.
    std::unique_ptr<QMimeData> DragOutData() const;
    // Runs a drag-out instead of QDrag (tests).
    void SetDragOutRunnerForTesting(std::function<void(std::unique_ptr<QMimeData>)> runner) {
        dragRunner_ = std::move(runner);
    }

    // Command entry points (zoom, mouse modes, selection); false when the id is not one of the view's.
    bool OnCommand(int id);
    bool IsCommandEnabled(int id) const;
    bool IsCommandChecked(int id) const;
    // A measurement tool's draw type becomes current and the view goes into Measure mode
    // (view_measure_tools.cpp); nothing without an image, and Object Select needs a layer.
    void SetDrawType(int drawType);

    // Paint.
    virtual bool HasOverlay() const;
    // Installs what a subsystem draws over the picture in a slot (null removes it).
    void SetOverlay(ViewOverlay::Slot slot, std::shared_ptr<ViewOverlay> overlay);
    void RedrawImage();
    virtual void UpdateImageOrigin();
    void SendRulerOrigin(QPoint originInViewport);

    // The image's calibration (pixels per metre), handed on to the layers, the rulers and the
    // status panes.
    void SetImageCalibration(double pixelsPerMetre);
    // A calibration the user gives a picture (Resolution..., Calibrate...): an edit of the still
    // kinds, so the window shows it modified; nothing without a picture or for the same value.
    void SetResolution(double pixelsPerMetre);
    // The view's reaction to a change of its layers (the measurement event code).
    void OnMeasureEvent(int code);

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

signals:
    void titleChanged(const QString& title);
    // The view is about to show full screen: its tool windows close (unless busy asking something).
    void fullScreenEntering();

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
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The zoom a new picture first shows at: the one asked for (num and den), else the whole picture.
    void SetFirstZoom(const PackedDib* image, int zoomNum, int zoomDen);
    // The grey level calibration's area: the middle third of the picture.
    void ResetGreyArea();
    friend class ViewZoom;
    friend class ViewGridMarkers;

    // Scrolling (scope_view_geometry.cpp).
    QSize displayedSize() const;
    void updateScrollBars();
    void scrollTo(QPoint position);
    // Modes and selection (scope_view_modes.cpp).
    void setMode(ViewMode mode);
    void selectAll(bool all);
    void chooseMarker(int kind, ViewMode mode);
    // Painting (scope_view_paint.cpp).
    void paintPicture(QPainter& painter, const QRect& imageRectClient, const QRect& exposed);
    void composeOverlay(QPainter& painter, const QRect& imageRectClient, const QRect& exposed);
    void drawSelection(QPainter& painter, const QRect& imageRectClient) const;
    // Mouse and keys (scope_view_mouse.cpp).
    void sendRulerMouse(std::optional<QPoint> global);
    int selectionHandleAt(QPoint client) const;
    void dragSelectionHandle(QPoint doc);
    void placeMarkerCentre(QPoint client);
    // The document's picture changed: lay it out again when its size did, and draw it.
    void followPicture();
    // The title with the unsaved sign (scope_view_save.cpp).
    void retitle();
    // The selection changed or went: its status pane follows.
    void showSelectionText();

    // Declared first so that it goes last, after everything that may still reach its layers.
    std::unique_ptr<ImageDocument> document_;
    FrameKind kind_;
    CScopeFrame* frame_;
    ViewMode mode_;
    std::unique_ptr<ViewZoom> zooming_;
    std::unique_ptr<ViewGridMarkers> gridMarkers_;
    ViewDisplayCopy displayCopy_;
    std::uint32_t flags_ = 0; // the view's own ViewFlags: selection and rubber band
    QRectF selection_;
    QString liveTitle_;
    QPoint dragStart_, dragPoint_;
    QRectF greyArea_;
    QSize laidOutSize_; // the picture's size at the last layout
    ViewOverlays overlays_;
    std::optional<QPoint> panFrom_;      // Track mode: where the last pan step ended
    int dragHandle_ = -1;                // the selection handle being dragged (AreaHandle), -1 none
    std::optional<QPoint> dragOutStart_; // Shift or Ctrl held: where a drag-out may start
    bool dragOutStill_ = false;          // Shift: the receiver takes a still image
    std::function<void(std::unique_ptr<QMimeData>)> dragRunner_;
    HeldModifierSides heldSides_;                    // Ctrl and Shift keys pressed over the view, by side
    mutable ViewImageWindow* imageWindow_ = nullptr; // a child of the view, made on first use
};
