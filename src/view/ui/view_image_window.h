#pragma once
// The image-window face of a view: what commands need of an image window (document/image_window.h),
// answered by the view and its frame. Each view makes one the first time it is asked; it is a child
// of the view and goes with it.

#include "document/image_window.h"

class CScopeFrame;
class CScopeView;

class ViewImageWindow final : public ImageWindow {
    Q_OBJECT
public:
    explicit ViewImageWindow(CScopeView& view);

    CScopeView& ScopeView() const { return view_; }

    FrameKind Kind() const override;
    ImageDocument& Document() const override;
    bool HasImage() const override;
    bool CanEditImage() const override;
    const LiveSource* Live() const override;
    QString Title() const override;
    void CloseWithoutPrompt() override;
    QObject* EventObject() const override;
    void TakeFocus() override;
    int ScaleForDpi(int pixels) const override;
    int LogicalDpiX() const override;
    int LogicalDpiY() const override;
    void SetCursor(const QCursor& cursor) override;
    void UnsetCursor() override;
    QSize ClientSize() const override;
    QPoint ClientToGlobal(QPoint client) const override;
    void WatchMouse(QObject* filter) override;
    void Activate() override;
    void ShowPlaybackPosition(int frames, int position) override;
    DocumentMapping Mapping() const override;
    ZoomRatio Zoom() const override;
    QRect ImageRect() const override;
    QPoint ScrollPosition() const override;
    QSize PictureSize() const override;
    bool ClientToImagePoint(QPoint& point) const override;
    bool HitImage(QPoint client) const override;
    bool HasSelection() const override;
    QRectF Selection() const override;
    void SetSelection(const QRectF& selection) override;
    QRectF GreyArea() const override;
    void SetImage(std::unique_ptr<PackedDib> image) override;
    QPoint ImageOrigin() const override;
    void SetImageCalibration(double pixelsPerMetre) override;
    void SetResolution(double pixelsPerMetre) override;
    void SetOverlay(ViewOverlay::Slot slot, std::shared_ptr<ViewOverlay> overlay) override;
    bool IsCommandEnabled(int id) const override;
    bool IsCommandChecked(int id) const override;

private:
    CScopeView& view_;
};

// The frame of an image window this module made, for code built on the frame itself (the camera
// window's controller); null for a view made on its own or a window of another kind of maker.
CScopeFrame* ScopeFrameOf(ImageWindow& window);
const CScopeFrame* ScopeFrameOf(const ImageWindow& window);
