#pragma once
// The Range and Binary dialogs: the picture's histogram with the levels the user drags or types;
// each change previews on the view's own picture from the picture the dialog opened on. Range
// stretches the tones between low and high (Best Fit finds them, Invert previews the negative);
// Binary turns the picture black and white at a threshold and opens on the best-fit threshold.

#include "processing/ui/image_preview.h"
#include "processing/ui/level_plot.h"

#include <QDialog>
#include <QTimer>

class QSpinBox;

// The picture's level counts: luminance, and red, green and blue for a colour picture (zero for grey).
LevelCounts LevelCountsOf(const PackedDib& image);

class LevelDialog : public QDialog {
    Q_OBJECT
public:
    void reject() override;
    LevelPlot* Plot() const { return plot_; }

protected:
    LevelDialog(ImageEditTarget target, const char* titleKey, LevelPlot::Handles handles, QWidget* parent);
    // Places the graph and the edits above the buttons; extra buttons go beside OK.
    void finishLayout(QWidget* editors);
    // Previews once the present burst of changes has settled.
    void schedulePreview() { previewTimer_.start(); }
    virtual ImageOperation operation() const = 0;
    virtual QString label() const = 0;
    void commit();

    ImagePreview preview_;
    bool colour_;
    LevelPlot* plot_;
    QTimer previewTimer_;
};

class RangeDialog final : public LevelDialog {
    Q_OBJECT
public:
    RangeDialog(ImageEditTarget target, QWidget* parent = nullptr);
    QSpinBox* Low() const { return low_; }
    QSpinBox* High() const { return high_; }
    void BestFit();
    // Previews the negative of the picture; OK still commits the range alone.
    void PreviewInvert();
    // Back to 0..255 (nothing happens when the range is that already).
    void Reset();
    void Accept() { commit(); }

private:
    ImageOperation operation() const override;
    QString label() const override;
    void setLevels(int low, int high);

    QSpinBox* low_;
    QSpinBox* high_;
};

class BinaryDialog final : public LevelDialog {
    Q_OBJECT
public:
    BinaryDialog(ImageEditTarget target, QWidget* parent = nullptr);
    QSpinBox* Threshold() const { return threshold_; }
    void BestFit();
    void Accept() { commit(); }

private:
    ImageOperation operation() const override;
    QString label() const override;

    QSpinBox* threshold_;
};
