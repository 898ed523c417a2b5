#pragma once
// The I/O lines page of the camera I/O sheet: for the chosen hardware line its direction, input
// activation, debouncer and trigger delay, output inverter and mode with strobe timing or a user
// value, and the camera's pulse counter and PWM source. Every value lives in the camera: the page
// reads a line's settings when the line is chosen and writes them on Apply (an empty edit writes
// nothing); Reset clears the counter at once.

#include <QWidget>

class NativeCameraInterface;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CIoControlPage final : public QWidget {
    Q_OBJECT
public:
    CIoControlPage(NativeCameraInterface* camera, int lineCount, QWidget* parent = nullptr);

    // Writes the page's values; false (with a message, the refused edit focused) when a value is
    // refused. Values before the refused one have been written already.
    bool Apply();
    void OnLineSelect();

private:
    void Build();
    void OnDirectionChange();
    void OnOutputModeChange();
    void EnableByDirection(bool input, int outputMode);
    // Direction of the selected line as the controls show it.
    bool SelectedLineIsInput() const;
    void ShowIfRead(int command, QLineEdit* edit);
    void ShowIfRead(int command, QComboBox* combo);
    void ShowIfRead(int command, int line, QComboBox* combo);
    // An edit read for Apply: false when refused (message shown); *filled false for an empty edit.
    bool ReadEdit(QLineEdit* edit, unsigned lo, unsigned hi, unsigned* value, bool* filled);
    void Write(int line, int command, int value);
    int Line() const;
    // Bit 0: the line can be an input; bit 1: an output.
    int SupportedDirections(int line) const;
    unsigned ExposureMaximum() const;

    NativeCameraInterface* camera_;
    int lineCount_;
    QComboBox *line_, *direction_, *activation_, *inverter_, *counterSource_, *outputMode_, *strobeDelayMode_,
        *pwmSource_;
    QLineEdit *format_, *debouncer_, *counterValue_, *triggerDelay_, *strobeDelay_, *strobeDuration_,
        *userValue_;
    QPushButton* reset_;
};
