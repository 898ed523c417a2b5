#pragma once
// The Histogram dialog of an image: the chosen channel's bars above its reference ramp, the pixel
// count, and the count, level and share of the hovered level or the dragged range. It only reads the
// image, once, when it opens.

#include "counting/image_histograms.h"

#include <QDialog>

class CHisGraph;
class CRefGraph;
class PackedDib;
class QComboBox;
class QLabel;

class CHisDlg final : public QDialog {
    Q_OBJECT
public:
    CHisDlg(const PackedDib& image, QWidget* parent = nullptr);

    const ImageHistograms& histograms() const { return histograms_; }
    CHisGraph* graph() const { return graph_; }
    QString countText() const;
    QString levelText() const;
    QString shareText() const;
    QString pixelsText() const;
    void SelectChannel(int index);

private:
    void Show(int low, int high, bool range, std::uint64_t count, double share);
    void ClearTexts();

    ImageHistograms histograms_;
    QComboBox* channel_;
    CHisGraph* graph_;
    CRefGraph* ramp_;
    QLabel* count_;
    QLabel* level_;
    QLabel* pixels_;
    QLabel* share_;
};

// Opens the dialog modally for the image; false without an image.
bool ShowHistogramDialog(const PackedDib* image, QWidget* parent);
