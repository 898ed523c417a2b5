#pragma once
// The white-balance groups of network cameras. By colour temperature and tint (parameters 4 and 5):
// with a one push (CCameraNetOnePushWBDlg) or a switchable automatic white balance
// (CCameraNetCheckWBDlg). By red, green and blue gains (parameters 19 to 21): with a one push
// (CCameraNetOnePushGainWBDlg), a switchable automatic white balance (CCameraNetCheckGainWBDlg) or
// the 4k cameras' mode choice (CCamera4kWBDlg). Parameter 12 starts the one push, switches the
// automatic white balance or holds the mode. While the user drags a slider, the camera's own notices
// of that parameter are not shown; the release shows the camera's value.

#include "camera/ui/camera_base_dlg.h"

#include <array>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;

// One slider of a network parameter with its value text.
struct NetParamSlider {
    int param = 0;
    QSlider* slider = nullptr;
    QLabel* text = nullptr;
    bool adjustable = false;
    bool dragging = false;
    int defaultValue = 0;
    void Show(int value) const;
};

class CCameraNetWBGroup : public CCameraBaseDlg {
    Q_OBJECT
public:
    void OnNetParam(int id, long long value) override;
    void OnPresetLoaded(bool) override { OnCameraUpdate(); }

protected:
    CCameraNetWBGroup(const CameraContext& context, bool gains);

    // The network camera when it is this group's family (gain flag as `gains_`); null otherwise.
    OrvipanCamera* Network() const;
    bool Fixed(int param) const;
    bool AnyAdjustable() const;
    void ReadSliders();
    void WriteDefaults();
    void OnMoved(NetParamSlider& row, int value);
    void OnReleased(NetParamSlider& row);
    void AddSlider(int param, const char* caption, int sliderId, int textId, int minimum, int maximum, int y);
    // A button or check box below the sliders; returns the next free line.
    int SlidersBottom() const { return bottom_; }

    std::vector<NetParamSlider> rows_;
    const bool gains_;

private:
    int bottom_ = 4;
};

// ---- colour temperature and tint ------------------------------------------------------------------

class CCameraNetTempTintWBDlg : public CCameraNetWBGroup {
    Q_OBJECT
public:
    void OnCameraUpdate() override;

protected:
    CCameraNetTempTintWBDlg(const CameraContext& context, bool check);

private:
    bool Supported() const;
    void OnAutomatic(bool on);
    void OnOnePush();
    void OnDefaults();

    const bool check_;
    QPushButton* onePush_ = nullptr;
    QCheckBox* automatic_ = nullptr;
    QPushButton* defaults_;
};

class CCameraNetOnePushWBDlg final : public CCameraNetTempTintWBDlg {
    Q_OBJECT
public:
    explicit CCameraNetOnePushWBDlg(const CameraContext& context) : CCameraNetTempTintWBDlg(context, false) {}
};

class CCameraNetCheckWBDlg final : public CCameraNetTempTintWBDlg {
    Q_OBJECT
public:
    explicit CCameraNetCheckWBDlg(const CameraContext& context) : CCameraNetTempTintWBDlg(context, true) {}
};

// ---- channel gains --------------------------------------------------------------------------------

class CCameraNetGainWBDlg : public CCameraNetWBGroup {
    Q_OBJECT
public:
    enum class Kind { OnePush, Check, FourK };
    void OnCameraUpdate() override;

protected:
    CCameraNetGainWBDlg(const CameraContext& context, Kind kind);

private:
    bool FamilyMatches() const;
    void EnableSliders(bool manualOnly, int mode);
    void OnMode(int mode);

    const Kind kind_;
    QPushButton* onePush_ = nullptr;
    QCheckBox* automatic_ = nullptr;
    std::vector<QRadioButton*> modes_;
    QPushButton* defaults_;
};

class CCameraNetOnePushGainWBDlg final : public CCameraNetGainWBDlg {
    Q_OBJECT
public:
    explicit CCameraNetOnePushGainWBDlg(const CameraContext& context)
        : CCameraNetGainWBDlg(context, Kind::OnePush) {}
};

class CCameraNetCheckGainWBDlg final : public CCameraNetGainWBDlg {
    Q_OBJECT
public:
    explicit CCameraNetCheckGainWBDlg(const CameraContext& context)
        : CCameraNetGainWBDlg(context, Kind::Check) {}
};

class CCamera4kWBDlg final : public CCameraNetGainWBDlg {
    Q_OBJECT
public:
    explicit CCamera4kWBDlg(const CameraContext& context) : CCameraNetGainWBDlg(context, Kind::FourK) {}
};
