#pragma once
// The white-balance groups of video devices behind a bridge chip, by channel gains: red and blue on
// the fbs and nxp chips (CCameraWBFbsNxpDlg), red, green and blue on the sam chip
// (CCameraWBSamDlg). Each chooses the chip's mode: automatic over the whole picture ("Global
// Auto"), manual gains, or automatic over the white-balance area ("ROI"), where White Balance
// starts a one push. While a chip balances by itself the group follows its gains once a second.

#include "camera/ui/camera_base_dlg.h"

#include <array>
#include <vector>

class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class QTimer;

class CCameraWBChipGroup : public CCameraBaseDlg {
    Q_OBJECT
public:
    void OnCameraUpdate() override;
    // The once-a-second look at the chip's gains while it balances by itself.
    void Poll();

    enum class Chip { None, Fbs, Nxp, Sam };
    Chip chip() const { return chip_; }

protected:
    CCameraWBChipGroup(const CameraContext& context, bool green);

private:
    enum Channel { Red = 0, Green = 1, Blue = 2 };
    enum Mode { Manual = 0, GlobalAuto = 1, Roi = 2 };

    virtual Chip CurrentChip() const = 0;
    bool ReadGains(std::array<int, 3>* gains) const;
    void ReadRanges();
    void ShowGain(Channel channel, int value);
    void EnableByMode(int mode);
    void WriteMode(int mode);
    void OnMoved(Channel channel, int value);
    void OnReleased();
    void OnOnePush();
    void OnDefaults();
    int PackedNxpGains() const;

    std::array<QSlider*, 3> sliders_{};
    std::array<QLabel*, 3> texts_{};
    std::array<int, 3> gains_{};
    std::array<int, 3> defaults_{};
    std::vector<QRadioButton*> modes_;
    QPushButton* onePush_;
    QPushButton* defaultsButton_;
    QTimer* poll_;
    Chip chip_ = Chip::None;
};

class CCameraWBFbsNxpDlg final : public CCameraWBChipGroup {
    Q_OBJECT
public:
    explicit CCameraWBFbsNxpDlg(const CameraContext& context) : CCameraWBChipGroup(context, false) {}

private:
    Chip CurrentChip() const override;
};

class CCameraWBSamDlg final : public CCameraWBChipGroup {
    Q_OBJECT
public:
    explicit CCameraWBSamDlg(const CameraContext& context) : CCameraWBChipGroup(context, true) {}

private:
    Chip CurrentChip() const override;
};
