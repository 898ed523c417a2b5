/*
 * Builds the astronomy capture page, fills it from the current settings and stores the answers
 * when the page is applied. The toggles decide which number fields are enabled, and OnApply reads
 * only the numbers whose option is on. Accepted values go to the profile, to the settings in
 * memory and to the shared capture naming, so a new option has to be added to each place that uses
 * it.
 */
#include "camera/ui/auto_capture_page.h"

#include "camera/ui/integer_entry.h"
#include "camera/ui/naming_controls.h"
#include "files/auto_names.h"
#include "files/capture_naming_update.h"
#include "files/naming_choices.h"
#include "platform/app_settings.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/lngx/ui/lngx_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int kRaw = 1;
constexpr int kRgb48 = 2;

// The starting values come from two places: the folder and subfolder from the astronomy settings,
// the name style, prefix and extension from the shared capture naming.
NamingControlsSetup AstronomyNaming(int captureFormat) {
    const CaptureNaming& naming = TheCaptureNaming();
    NamingControlsSetup setup;
    setup.astronomy = true;
    setup.fileTypes = captureFormat == kRaw ? RawSaveFormatLabels(true) : SaveFormatLabels(true, false);
    setup.folder = SaveDirectoryPath(settings::kAutoastroFolder);
    setup.subfolder = Settings().autoastroSubdir;
    setup.nameStyle = naming.nameStyle;
    setup.prefix = naming.prefix;
    setup.extension = naming.extension;
    return setup;
}

} // namespace

CAutoastroPage::CAutoastroPage(int captureFormat, QWidget* parent)
    : COptionPage(parent), captureFormat_(captureFormat),
      naming_(new NamingControls(AstronomyNaming(captureFormat), this)),
      everyFrame_(new QRadioButton(QStringLiteral("Capture every frame"), this)),
      timeSlot_(new QRadioButton(QStringLiteral("Time slot(second)"), this)),
      interval_(new IntegerEntry(QStringLiteral("1027"), QStringLiteral("1149"), 1, 3600, 4, this)),
      useTotal_(new QCheckBox(QStringLiteral("Total Images"), this)),
      total_(new IntegerEntry(QStringLiteral("1034"), QStringLiteral("1167"), 1, 99999, 5, this)) {
    setObjectName(QStringLiteral("1386"));
    everyFrame_->setObjectName(QStringLiteral("1197"));
    timeSlot_->setObjectName(QStringLiteral("1207"));
    useTotal_->setObjectName(QStringLiteral("1030"));
    // The number fields take the caption of the button beside them as their accessible name.
    interval_->edit()->setAccessibleName(timeSlot_->text());
    total_->edit()->setAccessibleName(useTotal_->text());
    const AppSettings& s = Settings();
    (s.autoastroAll ? everyFrame_ : timeSlot_)->setChecked(true);
    interval_->SetValue(s.autoastroInterval);
    useTotal_->setChecked(s.autoastroUseTimes);
    total_->SetValue(s.autoastroTimes);

    auto* capture = new QGroupBox(QStringLiteral("Capture"), this);
    auto* grid = new QFormLayout(capture);
    grid->addRow(everyFrame_);
    grid->addRow(timeSlot_, interval_);
    grid->addRow(useTotal_, total_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(capture);
    layout->addWidget(naming_);
    layout->addStretch(1);
    lngx_dialog(this, "IDD_AUTO");

    naming_->SetSampleRules(
        [this]() -> std::optional<QString> {
            // This runs whenever the sample is worked out, so it reads the format selected at that
            // time and not the one the page opened with.
            if (captureFormat_ == kRgb48 || naming_->SelectedFormatId() == 0)
                return QStringLiteral("fit");
            return std::nullopt;
        },
        nullptr);
    // The signals are connected after the stored values are filled in, so opening the page does
    // not mark it as modified. Switching between the two radio buttons toggles both and runs this
    // twice, with the same outcome.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{everyFrame_, timeSlot_, useTotal_})
        connect(b, &QAbstractButton::toggled, this, [this] {
            UpdateEnabling();
            SetModified();
        });
    connect(interval_, &IntegerEntry::changed, this, [this] { SetModified(); });
    connect(total_, &IntegerEntry::changed, this, [this] { SetModified(); });
    connect(naming_, &NamingControls::changed, this, [this] { SetModified(); });
    // The toggles set above ran before the connections existed, so the first enabling has to be
    // done by hand.
    UpdateEnabling();
}

void CAutoastroPage::UpdateEnabling() {
    interval_->setEnabled(timeSlot_->isChecked());
    total_->setEnabled(useTotal_->isChecked());
}

// All checks come before the first write, so a refused entry returns false with no setting
// changed. The order of the checks decides which bad entry stops the apply first.
bool CAutoastroPage::OnApply() {
    QString folder;
    if (!naming_->CheckFolder(&folder))
        return false;
    const bool all = everyFrame_->isChecked();
    const bool useTotal = useTotal_->isChecked();
    // These stay empty while their option is off, which later keeps the stored number from being
    // overwritten.
    std::optional<long long> interval, total;
    // The interval is checked only while one shot per interval is chosen; the total only while on.
    if (!all && !(interval = interval_->Read()))
        return false;
    // The condition assigns and then tests whether a value is present, not whether the number is
    // nonzero.
    if (useTotal && !(total = total_->Read()))
        return false;
    if (!naming_->CheckPrefix())
        return false;

    Profile& p = AppProfile();
    AppSettings& s = MutableAppSettings();
    const int subfolder = naming_->subfolder()->currentIndex();
    settings::Put(p, settings::kAutoastroFolder, folder);
    settings::Put(p, settings::kAutoastroSubfolder, subfolder);
    settings::Put(p, settings::kAutoastroAll, all);
    settings::Put(p, settings::kAutoastroUseTimes, useTotal);
    s.autoastroSubdir = subfolder;
    s.autoastroAll = all;
    s.autoastroUseTimes = useTotal;
    // With the total switched off, the earlier number stays in the settings and is shown again the
    // next time the page opens.
    if (total) {
        s.autoastroTimes = int(*total);
        settings::Put(p, settings::kAutoastroTimes, s.autoastroTimes);
    }
    if (interval) {
        s.autoastroInterval = int(*interval);
        settings::Put(p, settings::kAutoastroInterval, s.autoastroInterval);
    }
    {
        CaptureNaming& naming = TheCaptureNaming();
        // The lock covers only this assignment; the block ends before SetCaptureNaming, so the
        // lock is not held during that call.
        std::lock_guard lock(naming.lock);
        naming.astroSubdirMode = subfolder;
    }
    // The file type is passed both as the format id and as the text shown in its box, so the two
    // always describe the same selection.
    SetCaptureNaming({naming_->SelectedFormatId(), naming_->nameStyle()->currentIndex(),
                      naming_->fileType()->currentText(), naming_->prefix()->text()},
                     true);
    return true;
}
