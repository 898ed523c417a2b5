/*
 * Builds the time-lapse dialog from the stored settings, and on OK checks the entries, writes them
 * back and leaves the result in chosen_. The constructor fills the controls before it connects
 * them, then calls UpdateEnabling once so that greying matches the loaded values. accept() gathers
 * and checks its input first and touches the profile only after the last check, so a refused OK
 * leaves the stored settings as they were. InstallTimeLapseDialog registers a function that runs
 * the dialog modally and returns chosen_, or nothing when the user cancels.
 */
#include "camera/ui/auto_dlg.h"

#include "camera/ui/integer_entry.h"
#include "camera/ui/naming_controls.h"
#include "controls/ui/folder_edit.h"
#include "controls/ui/option_page.h"
#include "files/auto_names.h"
#include "files/capture_naming_update.h"
#include "files/naming_choices.h"
#include "platform/module_host.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/lngx/lngx.h"
#include "sdk/lngx/ui/lngx_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// An index in the name style combo box, compared with currentIndex(), so it holds only while that
// list keeps its order. Only this style uses the sequence number fields.
constexpr int kSequenceStyle = 6;

// The format list depends on the capture: RAW gets its own labels, while for the others the
// kAutoKeepBmp setting also goes into building the list. It is read once, when the dialog is
// constructed.
NamingControlsSetup AutoNaming(bool raw) {
    return CaptureNamingSetup(
        settings::kAutoFolder,
        raw ? RawSaveFormatLabels(false)
            : SaveFormatLabels(false, settings::Get(AppProfile(), settings::kAutoKeepBmp)));
}

} // namespace

CAutoDlg::CAutoDlg(bool raw, QWidget* parent)
    : QDialog(parent), naming_(new NamingControls(AutoNaming(raw), this)),
      everyFrame_(new QRadioButton(QStringLiteral("Capture every frame"), this)),
      timeSlot_(new QRadioButton(QStringLiteral("Time slot(second)"), this)),
      slot_(new IntegerEntry(QStringLiteral("1027"), QStringLiteral("1149"), 1, 3600, 4, this)),
      useTotal_(new QCheckBox(QStringLiteral("Total Images"), this)),
      total_(new IntegerEntry(QStringLiteral("1034"), QStringLiteral("1167"), 1, 99999, 5, this)),
      sequence_(new QCheckBox(QStringLiteral("The sequence begins with:"), this)),
      sequenceStart_(
          new IntegerEntry(QStringLiteral("1041"), QStringLiteral("1518"), 0, 2147483647, 0, this)) {
    setObjectName(QStringLiteral("165"));
    setWindowTitle(QStringLiteral("Time-lapse (Auto Capture)"));
    everyFrame_->setObjectName(QStringLiteral("1197"));
    timeSlot_->setObjectName(QStringLiteral("1207"));
    useTotal_->setObjectName(QStringLiteral("1030"));
    sequence_->setObjectName(QStringLiteral("1059"));
    slot_->edit()->setAccessibleName(timeSlot_->text());
    total_->edit()->setAccessibleName(useTotal_->text());
    sequenceStart_->edit()->setAccessibleName(sequence_->text());

    // Loading comes before the connect calls below, so setting these values does not run
    // UpdateEnabling or refresh the sample half way through.
    const Profile& p = AppProfile();
    (settings::Get(p, settings::kTimeLapseEveryFrame) ? everyFrame_ : timeSlot_)->setChecked(true);
    slot_->SetValue(settings::Get(p, settings::kTimeLapseSlot));
    useTotal_->setChecked(settings::Get(p, settings::kTimeLapseUseTotal));
    total_->SetValue(settings::Get(p, settings::kTimeLapseTotal));
    sequence_->setChecked(settings::Get(p, settings::kTimeLapseSequenceEnable));
    sequenceStart_->SetValue(settings::Get(p, settings::kTimeLapseSequenceStart));

    auto* capture = new QGroupBox(QStringLiteral("Capture"), this);
    auto* grid = new QFormLayout(capture);
    grid->addRow(everyFrame_);
    grid->addRow(timeSlot_, slot_);
    grid->addRow(useTotal_, total_);
    grid->addRow(sequence_, sequenceStart_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(capture);
    layout->addWidget(naming_);
    layout->addWidget(buttons);
    lngx_dialog(this, "IDD_AUTO");

    // Supplies the number for the sample name. With the sequence box ticked and "250" typed the
    // sample uses 250; with the box clear, or with text that toUInt rejects such as an empty
    // field, it uses 1. It parses the text directly rather than calling Read(), because it runs
    // while the user is still typing.
    naming_->SetSampleRules(nullptr, [this]() -> unsigned {
        bool ok = false;
        const unsigned start = sequenceStart_->edit()->text().toUInt(&ok);
        return sequence_->isChecked() && ok ? start : 1;
    });
    // The sample depends on the tick and on the start number, so a change to either has to refresh
    // it.
    connect(sequence_, &QCheckBox::toggled, naming_, &NamingControls::UpdateSample);
    connect(sequenceStart_, &IntegerEntry::changed, naming_, &NamingControls::UpdateSample);
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{everyFrame_, timeSlot_, useTotal_})
        connect(b, &QAbstractButton::toggled, this, &CAutoDlg::UpdateEnabling);
    connect(naming_->nameStyle(), &QComboBox::currentIndexChanged, this, &CAutoDlg::UpdateEnabling);
    connect(buttons, &QDialogButtonBox::accepted, this, &CAutoDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CAutoDlg::reject);
    UpdateEnabling();
}

// Greys the number fields whose option is off. Disabling the sequence box does not clear its tick,
// so code that asks whether numbering is on must test the name style as well as the box, as
// accept() does.
void CAutoDlg::UpdateEnabling() {
    slot_->setEnabled(timeSlot_->isChecked());
    total_->setEnabled(useTotal_->isChecked());
    const bool numbered = naming_->nameStyle()->currentIndex() == kSequenceStyle;
    sequence_->setEnabled(numbered);
    sequenceStart_->setEnabled(numbered);
}

// Each failed check returns without calling QDialog::accept(), which keeps the dialog open for a
// correction.
void CAutoDlg::accept() {
    QString folder;
    if (!naming_->CheckFolder(&folder))
        return;
    const bool everyFrame = everyFrame_->isChecked();
    // An optional stays empty when its option is off. The field is then not read, so its contents
    // cannot block OK, and the number stored earlier is kept further down.
    std::optional<long long> slot, total, start;
    // The assignment inside the condition reads the field only when the time slot is chosen; an
    // empty result means the entry was refused.
    if (!everyFrame && !(slot = slot_->Read()))
        return;
    if (useTotal_->isChecked() && !(total = total_->Read()))
        return;
    const int style = naming_->nameStyle()->currentIndex();
    if (style == kSequenceStyle && sequence_->isChecked() && !(start = sequenceStart_->Read()))
        return;
    if (!naming_->CheckPrefix())
        return;
    // mkpath creates missing parents too and succeeds when the folder already exists. It runs
    // after the other checks so that a refused number or prefix does not leave a new folder on
    // disk.
    if (!QDir().mkpath(folder)) {
        ShowPreferenceMessage(this, lngx_string("ids_invaliddir"));
        naming_->folder()->setFocus();
        return;
    }

    Profile& p = AppProfile();
    // With another name style the sequence fields are disabled, so their stored tick and start
    // number are left alone for the next time this style is chosen.
    if (style == kSequenceStyle) {
        settings::Put(p, settings::kTimeLapseSequenceEnable, sequence_->isChecked());
        if (start)
            settings::Put(p, settings::kTimeLapseSequenceStart, int(*start));
    }
    const int subfolder = naming_->subfolder()->currentIndex();
    settings::Put(p, settings::kAutoSubfolder, subfolder);
    settings::Put(p, settings::kTimeLapseEveryFrame, everyFrame);
    settings::Put(p, settings::kTimeLapseUseTotal, useTotal_->isChecked());
    if (slot)
        settings::Put(p, settings::kTimeLapseSlot, int(*slot));
    if (total)
        settings::Put(p, settings::kTimeLapseTotal, int(*total));
    settings::Put(p, settings::kAutoFolder, folder);
    {
        // The inner block limits the lock to this one assignment; it is released before
        // SetCaptureNaming is called.
        CaptureNaming& naming = TheCaptureNaming();
        std::lock_guard lock(naming.lock);
        naming.subdirMode = subfolder;
    }
    SetCaptureNaming(
        {naming_->SelectedFormatId(), style, naming_->fileType()->currentText(), naming_->prefix()->text()},
        false);

    // Starts from a fresh value, so nothing remains from an earlier OK. Interval, total and first
    // number are read back from the profile, which gives the value just stored or, for an option
    // that is off, the earlier one. With every frame chosen, intervalSeconds is therefore still
    // filled, and everyFrame tells which of the two applies.
    chosen_ = TimeLapseSettings{};
    chosen_.folder = folder;
    chosen_.everyFrame = everyFrame;
    chosen_.intervalSeconds = settings::Get(p, settings::kTimeLapseSlot);
    chosen_.limit = useTotal_->isChecked() ? settings::Get(p, settings::kTimeLapseTotal) : kUnlimitedShots;
    // Both tests are needed: a ticked but disabled sequence box must not switch numbering on.
    chosen_.numbered = style == kSequenceStyle && sequence_->isChecked();
    chosen_.firstNumber = std::uint32_t(settings::Get(p, settings::kTimeLapseSequenceStart));
    QDialog::accept();
}

void InstallTimeLapseDialog(bool install) {
    if (!install) {
        SetTimeLapseSettingsSource(nullptr);
        return;
    }
    // exec() blocks until the dialog closes. The settings are copied into the returned optional
    // before the local dialog is destroyed, so the reference from chosen() does not outlive it.
    // Without an active host the dialog simply has no parent.
    SetTimeLapseSettingsSource([](bool raw) -> std::optional<TimeLapseSettings> {
        ModuleHost* host = ActiveModuleHost();
        CAutoDlg dialog(raw, host ? host->Window().Widget() : nullptr);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.chosen();
    });
}
