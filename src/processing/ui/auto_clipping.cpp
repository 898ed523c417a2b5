/*
 * Moves four clipping fractions between the settings profile, which stores them as whole
 * ten-thousandths, and a dialog that edits them. The dialog is filled from an AutoClipping, and
 * accept checks all four fields before it keeps the result and writes it to the profile. When no
 * profile can be opened, reading gives the default AutoClipping and accepting still sets the
 * result.
 */
#include "processing/ui/auto_clipping.h"

#include "config/app_identity.h"
#include "controls/ui/num_edit.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/lngx/lngx.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Upper end of each spin control's range, 999 steps of 0.0001 above 0.
constexpr float kMaximumClip = 0.0999f;

// A stored 50 becomes 0.005, and 500 becomes 0.05.
float fraction(const Profile& profile, const settings::IntKey& key) {
    return float(settings::Get(profile, key)) / 10000.0f;
}

int tenThousandths(float fraction) {
    return int(fraction * 10000.0f);
}

} // namespace

std::unique_ptr<Profile> OpenProcessingProfile() {
    const QString company = Identity().companyName, product = Identity().productName;
    // The profile's path is built from both names, so without either one there is no profile.
    // Callers must test for null.
    if (company.isEmpty() || product.isEmpty())
        return nullptr;
    return std::make_unique<Profile>(
        Profile::ModulePath(company, product, QString::fromLatin1(settings::kDadadModule)));
}

AutoClipping ReadAutoClipping(const Profile& profile) {
    AutoClipping c;
    c.levelLow = fraction(profile, settings::kAutoLevelLowClip);
    c.levelHigh = fraction(profile, settings::kAutoLevelHighClip);
    c.contrastLow = fraction(profile, settings::kAutoContrastLowClip);
    c.contrastHigh = fraction(profile, settings::kAutoContrastHighClip);
    return c;
}

// Opens the profile anew on each call, so it reads the settings as they stand now.
AutoClipping ReadAutoClipping() {
    const auto profile = OpenProcessingProfile();
    return profile ? ReadAutoClipping(*profile) : AutoClipping{};
}

// Uses the same keys and unit as ReadAutoClipping; a change to either must be made in both.
void WriteAutoClipping(Profile& profile, const AutoClipping& c) {
    settings::Put(profile, settings::kAutoLevelLowClip, tenThousandths(c.levelLow));
    settings::Put(profile, settings::kAutoLevelHighClip, tenThousandths(c.levelHigh));
    settings::Put(profile, settings::kAutoContrastLowClip, tenThousandths(c.contrastLow));
    settings::Put(profile, settings::kAutoContrastHighClip, tenThousandths(c.contrastHigh));
}

AutoClippingDialog::AutoClippingDialog(const AutoClipping& clipping, QWidget* parent)
    : QDialog(parent), result_(clipping) {
    setWindowTitle(lngx_string("ids_autorange"));
    auto* layout = new QVBoxLayout(this);
    // These arrays share one order: level low, level high, contrast low, contrast high. Values
    // relies on it too when it reads the fields back.
    const std::array<float, 4> values{clipping.levelLow, clipping.levelHigh, clipping.contrastLow,
                                      clipping.contrastHigh};
    const std::array<const char*, 4> editIds{"1427", "1472", "1479", "1485"};
    const std::array<const char*, 4> spinIds{"1469", "1475", "1481", "1489"};
    const std::array<const char*, 2> groups{"ids_autolevel", "ids_autocontrast"};
    for (int g = 0; g < 2; ++g) {
        auto* box = new QGroupBox(lngx_string(groups[std::size_t(g)]), this);
        auto* grid = new QGridLayout(box);
        for (int k = 0; k < 2; ++k) {
            // Group and row give the shared index: the contrast group (g = 1) with its low row (k
            // = 0) gives 2, which is contrastLow.
            const std::size_t i = std::size_t(2 * g + k);
            auto* edit = new CNumEdit(box);
            edit->setObjectName(QString::fromLatin1(editIds[i]));
            auto* spin = new CNumSpinCtrl(box);
            spin->setObjectName(QString::fromLatin1(spinIds[i]));
            spin->SetBuddy(edit);
            spin->SetRange(0, kMaximumClip);
            spin->SetDelta(0.0001f);
            spin->SetPos(values[i]);
            auto* label = new QLabel(lngx_string(k == 0 ? "ids_lowclipping" : "ids_highclipping"), box);
            label->setBuddy(edit);
            grid->addWidget(label, k, 0);
            grid->addWidget(edit, k, 1);
            grid->addWidget(spin, k, 2);
            edits_[i] = edit;
        }
        layout->addWidget(box);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    ok_->setEnabled(false);
    // Connected after the fields are filled, so the starting values leave OK disabled. Later, any
    // change of text enables it, even one that restores the old number.
    for (CNumEdit* edit : edits_)
        connect(edit, &QLineEdit::textChanged, ok_, [this] { ok_->setEnabled(true); });
    connect(buttons, &QDialogButtonBox::accepted, this, &AutoClippingDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// All or nothing: clipping is assigned only once the four fields have passed, so on false the
// caller's values are untouched.
bool AutoClippingDialog::Values(AutoClipping& clipping) const {
    std::array<float, 4> v{};
    for (std::size_t i = 0; i < 4; ++i) {
        if (edits_[i]->CheckText() != NumberCheck::InRange)
            return false;
        v[i] = edits_[i]->GetValue();
    }
    clipping = {v[0], v[1], v[2], v[3]};
    return true;
}

void AutoClippingDialog::accept() {
    AutoClipping clipping;
    if (!Values(clipping)) {
        QMessageBox::warning(this, windowTitle(), lngx_string("ids_clippingrange"));
        // Returning without QDialog::accept keeps the dialog open, with the typed text still there
        // to correct.
        return;
    }
    // The result is set before the profile is opened, so the caller gets the new values even when
    // there is nowhere to store them.
    result_ = clipping;
    if (const auto profile = OpenProcessingProfile())
        WriteAutoClipping(*profile, result_);
    QDialog::accept();
}
