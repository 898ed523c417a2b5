#pragma once
// The main toolbar's boxes: zoom, length unit, magnification (microscope), target and image type
// (astronomy). The window builds them in place of their toolbar buttons; what they list and change
// comes from the sources the modules offer (platform/toolbar_box_sources.h).

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QComboBox;
class QMdiSubWindow;
class QToolBar;
class QWidget;

class ToolbarBoxSet : public QObject {
    Q_OBJECT
public:
    // activeChild: the main window's active child; videoFrame: the current camera window (each may
    // answer null).
    ToolbarBoxSet(std::function<QMdiSubWindow*()> activeChild, std::function<QMdiSubWindow*()> videoFrame,
                  QObject* parent = nullptr);

    // Makes the box of a combo command for the toolbar; null for other commands.
    QComboBox* MakeBox(unsigned commandId, QToolBar* toolbar);
    QComboBox* box(unsigned commandId) const;

    // The zoom box's text as it was last set or typed.
    const QString& zoomText() const { return zoomText_; }
    void SetZoomText(int numerator, int denominator);
    // The typed text (fromSelection false) or the chosen item zooms the active image window.
    void ApplyZoomCombo(bool fromSelection);

    void FillUnitCombo(bool refill);
    void FillMagnificationCombo(bool refill);
    void OnUnitCombo();
    void OnMagnificationCombo();
    void SelectMagnificationUnit();
    void OnTargetCombo();
    // After the target list changed: the names again, then "NA"; the current target stays chosen
    // while the list still holds it.
    void RefillTargetCombo();
    void OnImageTypeCombo();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FocusActiveChild();
    void FillTargetCombo();
    void FillImageTypeCombo();
    int TextWidth(const QString& text) const;
    void FitWidth(QComboBox* combo, unsigned commandId) const;

    std::function<QMdiSubWindow*()> activeChild_;
    std::function<QMdiSubWindow*()> videoFrame_;
    QPointer<QComboBox> zoom_;
    QPointer<QComboBox> unit_;
    QPointer<QComboBox> magnification_;
    QPointer<QComboBox> target_;
    QPointer<QComboBox> imageType_;
    QString zoomText_;
};
