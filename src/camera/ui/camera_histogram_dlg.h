#pragma once
// The live histogram group: the histogram the camera computes itself, drawn while the group is
// expanded, and the camera's output levels (a low and a high per channel, 0 to 255) set by typing,
// by spinning, by dragging the graph's lines, by Defaults or chosen by the camera (Auto).

#include "camera/ui/camera_base_dlg.h"
#include "counting/ui/histogram_graph.h"

#include <QPointer>

#include <memory>

class HistogramHandOff;
class QComboBox;
class QLineEdit;
class QPushButton;
class QScrollBar;

class CCameraHistogramDlg final : public CCameraBaseDlg, public IHistogramGraph {
    Q_OBJECT
public:
    explicit CCameraHistogramDlg(const CameraContext& context);
    ~CCameraHistogramDlg() override;

    void OnCameraDetach() override;
    void OnCameraUpdate() override;
    void OnActivityFlags(bool set, std::uint32_t bits) override;
    void OnPresetLoaded(bool) override { OnCameraUpdate(); }

    bool GetLevels(HistogramLevels& levels) override;
    bool SetLevels(const HistogramLevels& levels) override;

    // Starts the camera's histogram while the group is expanded, stops it while collapsed.
    void UpdateHistogramStream();
    // Interface thread: the tables of the source camera in the named hand-off buffer are ready.
    void OnHistogramReady(int buffer, const NativeCameraInterface* source);
    // Interface thread: the camera switched between colour and grey.
    void OnChromeChanged();

    void ApplyLevelEntry(bool low);
    void OnDefaults();
    void OnAuto();
    void OnChannelChanged();
    void OnScaleChanged();

    CHistogramGraph& graph() const { return *graph_; }
    bool streaming() const { return streamingOn_ != nullptr; }

private:
    NativeCameraInterface* HistogramCamera() const;
    void ReadGrey();
    void ShowChannelState();
    void FillChannelList();
    void ShowLevels();
    void StopStream();
    void ForgetStaleCamera();

    CHistogramGraph* graph_;
    QComboBox* channels_;
    QComboBox* scale_;
    QLineEdit* lowEdit_;
    QScrollBar* lowSpin_;
    QLineEdit* highEdit_;
    QScrollBar* highSpin_;
    QPushButton* defaults_;
    QPushButton* auto_;
    bool grey_ = false;
    // Shared with the camera thread's callbacks, which outlive no buffer and touch no dead dialog.
    std::shared_ptr<HistogramHandOff> handOff_;
    std::shared_ptr<const QPointer<CCameraHistogramDlg>> self_;
    NativeCameraInterface* streamingOn_ = nullptr;    // the camera whose histogram runs
    NativeCameraInterface* colourNoticeOn_ = nullptr; // the camera that tells colour-mode changes
};
