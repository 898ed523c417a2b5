#pragma once
// The clipping fractions of Auto Level and Auto Contrast, kept in the processing module's settings
// file, and the Auto Correction dialog that edits them.

#include <QDialog>

#include <array>
#include <memory>

class CNumEdit;
class Profile;
class QPushButton;

struct AutoClipping {
    // Fractions of the pixels clipped at the dark and the bright end.
    float levelLow = 0.005f, levelHigh = 0.005f, contrastLow = 0.005f, contrastHigh = 0.005f;
};

// The processing module's settings file beside the profile; null before the product is named.
std::unique_ptr<Profile> OpenProcessingProfile();
AutoClipping ReadAutoClipping(const Profile& profile);
// Each fraction is stored in ten-thousandths, truncated in single precision (0.0123 stores 122).
void WriteAutoClipping(Profile& profile, const AutoClipping& clipping);
AutoClipping ReadAutoClipping();

class AutoClippingDialog : public QDialog {
    Q_OBJECT
public:
    AutoClippingDialog(const AutoClipping& clipping, QWidget* parent = nullptr);
    // Level low, level high, contrast low, contrast high.
    CNumEdit* Edit(int index) const { return edits_[std::size_t(index)]; }
    QPushButton* Ok() const { return ok_; }
    // The edited fractions; false when one lies outside 0 to 0.0999 (nothing is taken then).
    bool Values(AutoClipping& clipping) const;
    void accept() override;
    const AutoClipping& Result() const { return result_; }

private:
    std::array<CNumEdit*, 4> edits_{};
    QPushButton* ok_ = nullptr;
    AutoClipping result_;
};
