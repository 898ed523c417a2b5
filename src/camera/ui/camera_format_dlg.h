#pragma once
// The video-format group of plain video devices: "Properties" and "Format" open the capture
// library's own device dialogs through the main window's commands, which the camera window runs.

#include "camera/ui/camera_base_dlg.h"

#include <functional>

class QPushButton;

class CCameraFormatDlg final : public CCameraBaseDlg {
    Q_OBJECT
public:
    // Where the buttons send their command; the default posts it to the main window.
    using CommandSender = std::function<void(unsigned commandId)>;
    static void SetCommandSenderForTesting(CommandSender sender);

    explicit CCameraFormatDlg(const CameraContext& context);

    void OnCameraUpdate() override;
    void OnActivityFlags(bool set, std::uint32_t bits) override;

private:
    // Both buttons: only a video device without a bridge chip, with a capture handle.
    bool PlainVideoDevice() const;
    void Send(unsigned commandId);

    QPushButton* properties_;
    QPushButton* format_;
};
