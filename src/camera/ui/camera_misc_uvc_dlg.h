#pragma once
// The miscellaneous groups of video devices and network cameras: sharpness, denoise and the
// negative picture (CCameraMiscUvcNetDlg), and of video devices behind the fbs bridge chip:
// sharpness and denoise on the chip's 0..7 scale (CCameraMiscFbsDlg).

#include "camera/ui/camera_base_dlg.h"

#include <array>

class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;

// One slider with its value text.
struct MiscSliderRow {
    QSlider* slider = nullptr;
    QLabel* text = nullptr;
    void Show(int value) const;
    void SetRange(int minimum, int maximum) const;
};

class CCameraMiscUvcNetDlg final : public CCameraBaseDlg {
    Q_OBJECT
public:
    explicit CCameraMiscUvcNetDlg(const CameraContext& context);

    void OnCameraUpdate() override;
    void OnActivityFlags(bool set, std::uint32_t bits) override;
    void OnNetParam(int id, long long value) override;

    enum class Source { None, Plain, NxpSam, Fbs, Network };
    Source source() const { return source_; }

private:
    enum Row { Sharpness = 0, Denoise = 1 };
    struct RowState {
        bool available = false;
        int defaultValue = 0;
        bool dragging = false;
    };

    Source CurrentSource() const;
    void ReadDeviceSharpness();
    void ReadNxpDenoise();
    void ReadNetwork(Row row, int param);
    void OnMoved(Row row, int value);
    void OnReleased(Row row);
    void OnNegative(bool on);
    void Defaults();
    void WriteSharpness(int value);

    std::array<MiscSliderRow, 2> rows_;
    std::array<RowState, 2> state_{};
    Source source_ = Source::None;
    int denoiseValue_ = 0; // the last denoise position, written once more on release (nxp)
    QCheckBox* negative_;
    QPushButton* defaults_;
};

class CCameraMiscFbsDlg final : public CCameraBaseDlg {
    Q_OBJECT
public:
    explicit CCameraMiscFbsDlg(const CameraContext& context);

    void OnCameraUpdate() override;
    void OnActivityFlags(bool set, std::uint32_t bits) override;

private:
    bool FbsCamera() const;
    void Defaults();

    std::array<MiscSliderRow, 2> rows_;
    QPushButton* defaults_;
};
