/*
 * Offers two buttons that send a device command, available only for a plain video device.
 * PlainVideoDevice decides this from the context, both when the buttons are enabled and again when
 * one is pressed. Send then passes the command id to the replaceable sender or posts it to the
 * main window.
 */
#include "camera/ui/camera_format_dlg.h"

#include "camera/ui/camera_host_services.h"
#include "camera/ui/dialog_controls.h"
#include "platform/camera_source_kind.h"
#include "platform/command_ids.h"
#include "platform/message_ids.h"
#include "platform/messages.h"

#include <QPushButton>

namespace {

constexpr int kPropertiesButton = 1092;
constexpr int kFormatButton = 1101;

CCameraFormatDlg::CommandSender& Sender() {
    static CCameraFormatDlg::CommandSender sender;
    return sender;
}

} // namespace

void CCameraFormatDlg::SetCommandSenderForTesting(CommandSender sender) {
    Sender() = std::move(sender);
}

CCameraFormatDlg::CCameraFormatDlg(const CameraContext& context)
    : CCameraBaseDlg(context),
      properties_(MakeDialogControl<QPushButton>(this, kPropertiesButton, {8, 4, 100, 24})),
      format_(MakeDialogControl<QPushButton>(this, kFormatButton, {112, 4, 100, 24})) {
    resize(220, 32);
    setFixedHeight(32);
    properties_->setText(QStringLiteral("Properties"));
    format_->setText(QStringLiteral("Format"));
    // Both buttons stay disabled until the first OnCameraUpdate has looked at the context.
    EnableControls({properties_, format_}, false);
    AddAnchors({{kPropertiesButton, Anchor::LeftHalf}, {kFormatButton, Anchor::RightHalf}});
    connect(properties_, &QPushButton::clicked, this, [this] { Send(cmd::ID_DEVICE_PROPERTIES); });
    connect(format_, &QPushButton::clicked, this, [this] { Send(cmd::ID_DEVICE_FORMAT); });
}

bool CCameraFormatDlg::PlainVideoDevice() const {
    return context().sourceKind == int(CameraSourceKind::VideoDevice) && context().chipFlags == 0 &&
           context().capture;
}

void CCameraFormatDlg::OnCameraUpdate() {
    EnableControls({properties_, format_}, PlainVideoDevice());
}

// The flags are not looked at, since the button state is worked out afresh from the context.
void CCameraFormatDlg::OnActivityFlags(bool, std::uint32_t) {
    OnCameraUpdate();
}

void CCameraFormatDlg::Send(unsigned commandId) {
    // Tested again because the context may have changed since the buttons were last enabled.
    if (!PlainVideoDevice())
        return;
    if (Sender()) {
        Sender()(commandId);
        return;
    }
    // Without a main window the command is dropped.
    if (QWidget* main = CameraMainWindowWidget())
        PostScopeMessage(main, msg::MSG_SEND_COMMAND, commandId);
}
