#pragma once
// CTftDlg: the TFT variant and JPEG quality, from the save dialog (for one save) or the file-format
// preferences (stored defaults only).

#include <QDialog>

class Profile;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QSlider;
class QSpinBox;

class CTftDlg : public QDialog {
    Q_OBJECT
public:
    explicit CTftDlg(bool defaultsOnly, Profile& profile, QWidget* parent = nullptr);

    // The choices after OK.
    int compression() const { return compression_; }
    int quality() const { return quality_; }

    void accept() override;

private:
    void SetQuality(int value);
    void UpdateEnabling();
    void RestoreDefaults();

    Profile& profile_;
    bool defaultsOnly_;
    int compression_;
    int quality_;
    QComboBox* list_;
    QSlider* slider_;
    QLineEdit* edit_;
    QSpinBox* spin_;
    QCheckBox* saveDefaults_;
};
