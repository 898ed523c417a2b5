#pragma once
// The ST4 test: a small modeless dialog that sends guide pulses of a chosen length north, south, east
// or west through the camera's guide port, so the user can check the mount's wiring, and stops a
// running pulse. The direction buttons wait while a pulse runs; closing the dialog stops it and keeps
// the length for next time.

#include <QDialog>

class NativeCameraInterface;
class QPushButton;
class QSpinBox;
class QTimer;

class St4TestDialog final : public QDialog {
    Q_OBJECT
public:
    St4TestDialog(NativeCameraInterface* camera, QWidget* parent);
    ~St4TestDialog() override;

    void Pulse(int direction);
    void Stop();
    // Enables the direction buttons once the port is idle.
    void OnTick();

private:
    NativeCameraInterface* camera_;
    QPushButton* directions_[4];
    QSpinBox* duration_;
    QTimer* timer_;
};

// The ST4 test command: opens the dialog for the camera (returned), or closes the one that is open
// (null).
St4TestDialog* ToggleSt4TestDialog(NativeCameraInterface* camera, QWidget* parent);
