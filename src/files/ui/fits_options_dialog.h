#pragma once
// CFitsDlg: FITS tile compression and the stretch of 9- to 15-bit data, from the save dialog or the
// file-format preferences (stored defaults only).

#include <QDialog>

class Profile;
class QCheckBox;
class QComboBox;

class CFitsDlg : public QDialog {
    Q_OBJECT
public:
    CFitsDlg(bool defaultsOnly, int bitDepth, Profile& profile, QWidget* parent = nullptr);

    // The choices after OK. Files are written without tile compression: the list stays at "None".
    int compression() const { return compression_; }
    bool stretch() const { return stretch_; }

    void accept() override;

private:
    bool StretchApplies() const { return bitDepth_ >= 9 && bitDepth_ <= 15; }
    void RestoreDefaults();

    Profile& profile_;
    bool defaultsOnly_;
    int bitDepth_;
    int compression_ = 0;
    bool stretch_;
    QComboBox* compressionList_;
    QComboBox* stretchList_;
    QCheckBox* saveDefaults_;
};
