#pragma once
// The RGB and HSV histogram counts: a level range per channel, dragged on the histogram graph or
// typed, with a live preview over the source view of the pixels whose three channels all lie in
// their ranges. OK hands the ranges and the options on; the source picture is never changed.

#include "counting/count_options.h"
#include "counting/histogram_data.h"
#include "counting/ui/histogram_graph.h"
#include "sdk/pixwork/pxwk_segm.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <memory>

class CColorButton;
class CountPreviewOverlay;
class ImageWindow;
class ViewOverlay;
class QComboBox;
class QPushButton;
class QSpinBox;

struct CountThresholdChoice {
    HistogramLevels levels;
    CountDrawing drawing;
    CountFilterOptions options;
};

// The block of a threshold count: library channel k takes graph channel 2 - k.
SegmParams ThresholdParams(const CountThresholdChoice& choice);

class CCountHistogramDlg final : public QDialog, public IHistogramGraph {
    Q_OBJECT
public:
    // `done` runs once when the dialog closes: with the choice after OK, with nothing otherwise.
    // `previous` is what the view's counting slot held before the preview (put back at the end).
    CCountHistogramDlg(ImageWindow& view, bool rgb, CountThresholdChoice start, double pixelsPerMetre,
                       std::shared_ptr<ViewOverlay> previous,
                       std::function<void(const CountThresholdChoice*)> done, QWidget* parent = nullptr);
    ~CCountHistogramDlg() override;

    bool GetLevels(HistogramLevels& levels) override;
    bool SetLevels(const HistogramLevels& levels) override;

    CHistogramGraph* Graph() const { return graph_; }
    // Draws the preview over the window again.
    void RedrawPreview() const;
    const CountThresholdChoice& Choice() const { return choice_; }
    // The options dialog (tests answer it instead).
    void SetOptionsRunnerForTesting(std::function<bool(class CCountOptionsDlg&)> runner) {
        runOptions_ = std::move(runner);
    }

    void accept() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void preview();
    void selectChannel(int channel);
    void typedLevel(bool high, int value);
    void editOptions();
    void finish(bool accepted);

    QPointer<ImageWindow> view_;
    bool rgb_;
    double pixelsPerMetre_;
    SegmContextPtr context_;
    CountThresholdChoice choice_;
    std::function<void(const CountThresholdChoice*)> done_;
    std::function<bool(CCountOptionsDlg&)> runOptions_;
    std::shared_ptr<CountPreviewOverlay> overlay_;
    std::shared_ptr<ViewOverlay> replaced_;
    CHistogramGraph* graph_;
    QComboBox* channel_;
    QSpinBox* low_;
    QSpinBox* high_;
    CColorButton* colour_;
    bool finished_ = false;
};
