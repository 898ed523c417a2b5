#pragma once
// The grey-level window: the mean grey level of the view's grey-level area, measured by the capture
// library on every live window or once from a still image. A modeless tool window owned by its view;
// at most one per view. Gray Calibration... opens and closes it; another image window becoming
// active closes it too.

#include <QDialog>
#include <QPointer>
#include <QRect>

#include <memory>
#include <optional>

class ImageWindow;
class ViewOverlay;
class CameraWindowController;
class ModuleHost;
class QLineEdit;

class CGreycalibrationDlg final : public QDialog {
    Q_OBJECT
public:
    // A live window measures its camera's frames; any other window its image.
    explicit CGreycalibrationDlg(ImageWindow* window);
    ~CGreycalibrationDlg() override;

    // The open grey-level window of an image window, or null.
    static CGreycalibrationDlg* Of(const ImageWindow* window);
    // Measures this area (image pixels); none: the area as it was, after an image or layout change.
    void MeasureRect(std::optional<QRect> area);
    QString levelText() const;
    const QRect& area() const { return area_; }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool Live() const;
    void StopLive();

    QPointer<ImageWindow> window_;
    // The live window's camera: its capture handle is asked afresh, as the source may have closed.
    QPointer<CameraWindowController> camera_;
    QRect area_;
    QLineEdit* level_;
    // The area's outline over the window, drawn again when the area changes or the window closes.
    std::shared_ptr<ViewOverlay> outline_;
};

// Gray Calibration...: enabled for a live window with an open source and for images the window can
// measure; a second choice closes the window.
void RegisterGreyLevelCommand(ModuleHost& host);
