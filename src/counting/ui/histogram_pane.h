#pragma once
// The live histogram pane (astronomy): the open camera's histogram at its bit depth, delivered on
// the camera's thread, copied there and handed to the user-interface thread, drawn linear or
// logarithmic, with a vertical toolbar to switch the scale and pause. The camera's callback is set
// only while the pane is shown and not paused.

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

class CHistogramCtrl;
class NativeCameraInterface;
class QAction;
class QToolBar;

class CHistogramPane final : public QWidget {
    Q_OBJECT
public:
    explicit CHistogramPane(QWidget* parent = nullptr);
    ~CHistogramPane() override;

    // The camera whose histogram is shown (null: none, the pane empties) and its CameraSourceKind;
    // only native cameras (kind 1) deliver histograms.
    void SetCamera(NativeCameraInterface* camera, int sourceKind);
    // User-interface thread: one delivered histogram. Bins of more than 2^16 per channel are dropped.
    void OnHistogram(std::vector<std::uint32_t> counts, std::uint32_t info);
    void SetPaused(bool paused);
    void SetLinear(bool linear);

    CHistogramCtrl* control() const { return control_; }
    QAction* action(unsigned id) const;
    bool delivering() const { return installedOn_ != nullptr; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void UpdateDelivery();

    QToolBar* toolbar_;
    CHistogramCtrl* control_;
    NativeCameraInterface* camera_ = nullptr;
    NativeCameraInterface* installedOn_ = nullptr;
    int sourceKind_ = 0;
    bool paused_ = false, shown_ = false;
    // The callbacks' way back: they outlive no pane, they only find none.
    std::shared_ptr<const QPointer<CHistogramPane>> self_;
};

// Whether a delivered info word is one the pane shows (2^k bins, k at most 16), and the channel
// count it announces.
bool AcceptedHistogramInfo(std::uint32_t info);
int HistogramInfoChannels(std::uint32_t info);
