#pragma once
// The two camera service dialogs for technicians, opened by Ctrl+Alt+Shift+S and Ctrl+Alt+Shift+V
// only while the Space bar is held as well (a gate against opening them by chance, not an access
// check). The service dialog switches the libraries' factory mode and debug output, RTP over RTSP,
// the capture library's frame-rate limit and its demosaic method; the vendor-request dialog sends
// one USB vendor request to the camera and shows the answer.

#include <QDialog>

#include <functional>

class NativeCameraInterface;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

class CSecretDlg final : public QDialog {
    Q_OBJECT
public:
    explicit CSecretDlg(QWidget* parent = nullptr);
    // Writes the settings in their order; true when factory mode changed.
    bool Apply();

private:
    QRadioButton *disable_, *enable_;
    QCheckBox* rtp_;
    QSpinBox *limit_, *baseline_;
    QComboBox *demosaic_, *debug_;
};

class CVenReqDlg final : public QDialog {
    Q_OBJECT
public:
    CVenReqDlg(NativeCameraInterface* camera, QWidget* parent = nullptr);
    void Send();

private:
    NativeCameraInterface* camera_;
    QComboBox* direction_;
    QLineEdit *request_, *index_, *value_, *length_, *buffer_;
    QCheckBox* obscure_;
    QLabel* result_;
};

// Installs the application-wide watch of the Space bar (once) and tells whether it is held now.
void WatchSpaceKey();
bool SpaceKeyHeld();

// The two commands: open their dialog only while Space is held (the vendor request only for a USB
// camera). The service dialog re-lists the cameras after a change of factory mode and calls
// camerasChanged when the list changed.
void RunServiceDialog(QWidget* parent, const std::function<void()>& camerasChanged);
void RunVendorRequestDialog(QWidget* parent, NativeCameraInterface* camera);
