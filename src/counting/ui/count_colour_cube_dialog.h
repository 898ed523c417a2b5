#pragma once
// The colour-cube count: each click on the source picture adds (or removes) a box of colours around
// the clicked colour, with a tolerance per channel; the picked colours show in the preview colour
// over the view. OK hands the context with the picked colours and the options on; the source
// picture is never changed.

#include "counting/count_options.h"
#include "sdk/pixwork/pxwk_segm.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class CColorButton;
class CCountOptionsDlg;
class CountPreviewOverlay;
class ImageWindow;
class ViewOverlay;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QToolButton;

struct CountCubeChoice {
    CountDrawing drawing;
    CountFilterOptions options;
    SegmContextPtr context; // holds the picked colours
};

class CCountColorCubeDlg final : public QDialog {
    Q_OBJECT
public:
    // context: the colours of an earlier count to go on from (copied), or null for a new count.
    // `done` runs once when the dialog closes: with the choice after OK, with nothing otherwise.
    CCountColorCubeDlg(ImageWindow& view, CountDrawing drawing, CountFilterOptions options,
                       double pixelsPerMetre, const SegmContext* context,
                       std::shared_ptr<ViewOverlay> previous, std::function<void(CountCubeChoice*)> done,
                       QWidget* parent = nullptr);
    ~CCountColorCubeDlg() override;

    // A click on the source at an image point (rows from the top).
    void Pick(QPoint image);
    void SetAdding(bool add);
    void SetTolerance(int red, int green, int blue);
    QPushButton* OkButton() const { return ok_; }
    QLabel* ReadOut() const { return readOut_; }
    void SetOptionsRunnerForTesting(std::function<bool(CCountOptionsDlg&)> runner) {
        runOptions_ = std::move(runner);
    }

    void accept() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void draw(int operation, const int (&rgb)[3]);
    void showPicked(std::optional<QPoint> image);
    void editOptions();
    void finish(bool accepted);
    std::uint32_t previewColorref() const;

    QPointer<ImageWindow> view_;
    double pixelsPerMetre_;
    CountCubeChoice choice_;
    std::function<void(CountCubeChoice*)> done_;
    std::function<bool(CCountOptionsDlg&)> runOptions_;
    std::shared_ptr<CountPreviewOverlay> overlay_;
    std::shared_ptr<ViewOverlay> replaced_;
    QComboBox* neighbourhood_;
    QSpinBox* tolerance_[3];
    QToolButton* add_;
    QToolButton* remove_;
    CColorButton* colour_;
    QLabel* readOut_;
    QPushButton* ok_;
    bool finished_ = false;
};
