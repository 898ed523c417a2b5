#pragma once
// The side bar's dark-field and flat-field groups on a native camera: a frame quantity (1..99) with
// its up-down, Capture, the capture's progress ("3 / 10"), Enable, Import... and Export.... The
// camera captures and corrects; the groups start it and follow the state word it reports, re-read
// whenever the camera tells of progress. The dark field of every other opened device lives in the
// capture library, which corrects the frames with a dark frame kept as a bitmap; flat field serves
// native cameras only.

#include "camera/dark_flat_group.h"
#include "camera/ui/camera_base_dlg.h"

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

// The file dialogs and the error box, replaceable (tests answer them without windows).
struct CorrectionDialogs {
    // The chosen path, or empty when cancelled.
    std::function<QString(QWidget* parent, const QString& filter)> chooseOpenFile;
    std::function<QString(QWidget* parent, const QString& filter)> chooseSaveFile;
    std::function<void(QWidget* parent, const QString& text)> showError;
};
CorrectionDialogs& TheCorrectionDialogs();

class CCameraCorrectionDlg : public CCameraBaseDlg {
    Q_OBJECT
public:
    CCameraCorrectionDlg(const CameraContext& context, CorrectionGroupKind kind);

    void OnCameraUpdate() override;
    void OnActivityFlags(bool set, std::uint32_t bits) override;
    void OnPresetLoaded(bool factory) override;
    // Re-reads the camera's state word: Enable, Export and the progress text.
    void RefreshState();
    CorrectionGroupKind kind() const { return traits_.kind; }

private:
    NativeCameraInterface* NativeCamera() const;
    // The capture handle whose library corrects the dark field, or null.
    HVCORE LibraryDarkField() const;
    void ShowLibraryState(HVCORE h);
    void ShowQuantity(int quantity);
    void OnQuantityEdited(const QString& text);
    void OnEnableClicked(bool on);
    void OnCapture();
    void OnImport();
    void OnExport();
    void ShowError(const char* key);

    const CorrectionGroupTraits& traits_;
    QLabel* description_;
    QCheckBox* enable_;
    QLabel* quantityLabel_;
    QLineEdit* quantity_;
    QScrollBar* upDown_;
    QPushButton* capture_;
    QLabel* progress_;
    QPushButton* import_;
    QPushButton* export_;
};

class CCameraDfcDlg final : public CCameraCorrectionDlg {
    Q_OBJECT
public:
    explicit CCameraDfcDlg(const CameraContext& context);
};

class CCameraFfcDlg final : public CCameraCorrectionDlg {
    Q_OBJECT
public:
    explicit CCameraFfcDlg(const CameraContext& context);
};
