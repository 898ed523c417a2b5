#pragma once
// The capture-resolution group of cameras that are not trigger cameras: the live and snapshot
// resolutions, the capture format of snapshots and recordings, and the Snap and Record buttons. The
// main window reads its capture format and whether a snapshot needs the camera's own still.

#include "camera/ui/camera_base_dlg.h"

class QComboBox;
class QPushButton;

// Selects the first item whose data equals the value; when none does, item 0, and the value becomes 0.
void SelectComboByData(QComboBox* combo, int* value);

class CCameraPreviewDlg final : public CCameraBaseDlg {
    Q_OBJECT
public:
    explicit CCameraPreviewDlg(const CameraContext& context);

    void OnCameraUpdate() override;
    void OnActivityFlags(bool set, std::uint32_t bits) override;
    void OnPresetLoaded(bool factory) override;
    void OnOutputFormatChanged() override { FillCaptureFormats(); }

    // Rebuilds the format list from the camera's raw output (after a bit-depth or pixel-format change).
    void FillCaptureFormats();
    void FillSnapResolutions();
    bool NeedsStillCapture() const;
    int captureFormat() const { return captureFormat_; }

private:
    // Still-mode bits.
    static constexpr std::uint32_t kHasStills = 1;      // the camera offers still resolutions
    static constexpr std::uint32_t kSnapListsLive = 2;  // one still size, several live sizes
    static constexpr std::uint32_t kNetworkCapture = 4; // the network camera has a capture size

    NativeCameraInterface* Native() const;
    bool VideoDevice() const;
    void FillNativeLists();
    void FillNetworkLists();
    void FillDeviceLists();
    void FillStreamSize();
    void EnableLists();
    void SelectDeviceSizes();
    void OnLiveResolutionChange(int index);
    void OnSnapResolutionChange(int index);
    void OnFormatChange(int index);
    void OnRecord();
    void ShowRecordPicture(bool recording);

    QComboBox* live_;
    QComboBox* snap_;
    QComboBox* format_;
    QPushButton* snapButton_;
    QPushButton* record_;
    std::uint32_t stillMode_ = 0;
    int rememberedSnap_ = -1;
    bool rememberedValid_ = false;
    bool filling_ = false;
    bool duplicateSizes_ = false;
    bool recordPending_ = false;
    int captureFormat_ = 0;
};
