#pragma once
// The advanced page of the camera I/O sheet: software triggers mixed into external mode, the
// hardware sequencer (on or off, its length N counting the camera's own settings as entry 1, and the
// N - 1 further steps with their exposure time in microseconds and gain, with named presets), and the
// camera's UART (on or off, baud rate, pins, one 16-bit word sent or received).

#include "camera/sequencer_presets.h"

#include <QWidget>

#include <optional>

class NativeCameraInterface;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QToolButton;
struct CameraIoState;

class CIoAdvancedPage final : public QWidget {
    Q_OBJECT
public:
    CIoAdvancedPage(NativeCameraInterface* camera, CameraIoState& state, QWidget* parent = nullptr);

    // Writes what changed; false (with a message) when the steps are refused, nothing written then.
    bool Apply();
    // The steps the Number and rows give; nothing (with a message unless silent) when refused.
    std::optional<std::vector<SequencerStep>> ReadSequencerSteps(bool silent);
    void ShowSequencerSteps(const std::vector<SequencerStep>& steps);
    // Makes the list show N - 1 rows; new rows take the row above's exposure and gain.
    void ResizeSequencerRows(int n);
    // The Preset menu's Save: asks for a name and keeps the current steps under it.
    void SavePreset();
    void LoadPreset(int index);
    // The Preset menu's Management: renames and removes the stored presets.
    void ManagePresets();
    const std::vector<SequencerPreset>& presets() const { return presets_; }

private:
    void Build();
    void FillPresetMenu();
    void OnUartEnable();
    void OnBaudRate();
    void OnLineMode();
    void OnSend();
    void OnRecv();
    void Refuse(QWidget* focus, const QString& text, bool silent);

    NativeCameraInterface* camera_;
    CameraIoState& state_;
    std::vector<SequencerPreset> presets_;
    QCheckBox *mix_, *sequencer_, *uart_;
    QSpinBox* number_;
    QToolButton* preset_;
    QMenu* presetMenu_;
    QTableWidget* rows_;
    QComboBox *baud_, *lineMode_;
    QLineEdit *tx_, *rx_;
    QPushButton *send_, *recv_;
};
