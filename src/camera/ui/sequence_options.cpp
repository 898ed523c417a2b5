/*
 * Builds the page that picks where the frames of a sequence go and how saved ones are named, and
 * the small dialog that wraps it. The constructor loads the controls from the profile and the
 * shared naming state, and connects the signals afterwards. From then on a change updates the name
 * sample, the enabling or the modified mark, while settings are written in OnApply. The capture
 * format and the astronomy flag are fixed at construction and decide which folder, subfolder and
 * file types apply.
 */
#include "camera/ui/sequence_options.h"

#include "camera/ui/integer_entry.h"
#include "camera/ui/naming_controls.h"
#include "controls/ui/folder_edit.h"
#include "files/auto_names.h"
#include "files/capture_naming_update.h"
#include "files/naming_choices.h"
#include "platform/app_settings.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/lngx/ui/lngx_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Both constants are positions: the first indexes modes_ and is also the stored mode value, the
// second is the entry in the name style box that uses a start number.
constexpr int kSaveToDisk = 2;
constexpr int kSequenceStyle = 6;

// Gathers the starting values for the naming controls. Astronomy has its own folder and subfolder
// settings, while name style, prefix and extension come from the same fields in both cases.
NamingControlsSetup SequenceNaming(int captureFormat, bool astronomy) {
    const CaptureNaming& naming = TheCaptureNaming();
    NamingControlsSetup setup;
    setup.astronomy = astronomy;
    setup.fileTypes = captureFormat == 1
                          ? RawSaveFormatLabels(astronomy)
                          : SaveFormatLabels(astronomy, settings::Get(AppProfile(), settings::kAutoKeepBmp));
    setup.folder = SaveDirectoryPath(astronomy ? settings::kAutoastroFolder : settings::kAutoFolder);
    setup.subfolder = astronomy ? naming.astroSubdirMode : naming.subdirMode;
    setup.nameStyle = naming.nameStyle;
    setup.prefix = naming.prefix;
    setup.extension = naming.extension;
    return setup;
}

} // namespace

CSequenceOptionsPage::CSequenceOptionsPage(int captureFormat, bool astronomy, QWidget* parent)
    : COptionPage(parent), captureFormat_(captureFormat), astronomy_(astronomy), mode_(Settings().seqMode),
      naming_(new NamingControls(SequenceNaming(captureFormat, astronomy), this)),
      sequence_(new QCheckBox(QStringLiteral("The sequence begins with:"), this)),
      sequenceStart_(
          new IntegerEntry(QStringLiteral("1041"), QStringLiteral("1149"), 0, 2147483647, 0, this)) {
    setObjectName(QStringLiteral("1611"));
    const char* texts[3] = {"Show in the video window", "Show in a new window", "Save to disk"};
    const char* ids[3] = {"1638", "1492", "1495"};
    auto* group = new QGroupBox(this);
    auto* column = new QVBoxLayout(group);
    for (int i = 0; i < 3; ++i) {
        modes_[i] = new QRadioButton(QString::fromLatin1(texts[i]), group);
        modes_[i]->setObjectName(QString::fromLatin1(ids[i]));
        column->addWidget(modes_[i]);
    }
    // For RAW the checked button shows what will happen, but mode_ still holds the stored choice,
    // so applying the page does not overwrite the user's choice for other formats.
    if (raw()) {
        modes_[kSaveToDisk]->setChecked(true);
        for (QRadioButton* b : modes_)
            b->setEnabled(false);
    } else {
        modes_[std::clamp(mode_, 0, 2)]->setChecked(true);
    }
    sequence_->setObjectName(QStringLiteral("1059"));
    sequence_->setChecked(settings::Get(AppProfile(), settings::kSequenceEnable));
    sequenceStart_->SetValue(settings::Get(AppProfile(), settings::kSequenceStart));
    sequenceStart_->edit()->setAccessibleName(sequence_->text());
    // The start number row goes into the form of the naming controls, so it lines up with their
    // fields although this page owns its logic.
    naming_->form()->addRow(sequence_, sequenceStart_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(naming_);
    layout->addStretch(1);
    lngx_dialog(this, "IDD_AUTO");

    // A RAW sequence is named by the raw type alone; astronomy names a type without format info FITS.
    naming_->SetSampleRules(
        [this]() -> std::optional<QString> {
            if (raw())
                return astronomy_ ? QStringLiteral("fit") : QStringLiteral("dng");
            if (naming_->SelectedFormatId() == 0)
                return astronomy_ ? QStringLiteral("fit") : QString();
            return std::nullopt;
        },
        [this]() -> unsigned {
            // The sample reads the text directly, so it follows half-typed input: a ticked box
            // with 25 gives 25, while an empty field or an unticked box gives 1.
            bool ok = false;
            const unsigned start = sequenceStart_->edit()->text().toUInt(&ok);
            return sequence_->isChecked() && ok ? start : 1;
        });
    for (int i = 0; i < 3; ++i)
        connect(modes_[i], &QRadioButton::toggled, this, [this, i](bool on) {
            // One click toggles two radio buttons, the old one off and the new one on; acting on
            // the second alone changes the mode once.
            if (!on || raw())
                return;
            mode_ = i;
            UpdateEnabling();
            SetModified();
        });
    connect(sequence_, &QCheckBox::toggled, naming_, &NamingControls::UpdateSample);
    connect(sequenceStart_, &IntegerEntry::changed, naming_, &NamingControls::UpdateSample);
    connect(naming_->nameStyle(), &QComboBox::currentIndexChanged, this,
            &CSequenceOptionsPage::UpdateEnabling);
    // Connected after the controls got their stored values, so loading the page does not mark it
    // as modified.
    connect(naming_, &NamingControls::changed, this, [this] { SetModified(); });
    UpdateEnabling();
}

// Out-of-range modes give null, so callers must check the result unless they pass 0, 1 or 2.
QRadioButton* CSequenceOptionsPage::modeButton(int mode) const {
    return mode >= 0 && mode < 3 ? modes_[mode] : nullptr;
}

void CSequenceOptionsPage::UpdateEnabling() {
    if (raw())
        return; // everything stays as it is: the frames are saved
    const bool saving = mode_ == kSaveToDisk;
    for (QWidget* w :
         std::initializer_list<QWidget*>{naming_->nameStyle(), naming_->folder(), naming_->fileType(),
                                         naming_->prefix(), naming_->subfolder()})
        w->setEnabled(saving);
    // The start number needs both conditions: mode 2 with style 6 enables it, whereas mode 2 with
    // style 3 or mode 0 with style 6 leaves it grey.
    const bool numbered = saving && naming_->nameStyle()->currentIndex() == kSequenceStyle;
    sequence_->setEnabled(numbered);
    sequenceStart_->setEnabled(numbered);
}

// All checks come before the first write, so a false result means this method has stored none of
// the page's settings. Keep new checks above the writes to preserve that.
bool CSequenceOptionsPage::OnApply() {
    QString folder;
    if (!naming_->CheckFolder(&folder) || !naming_->CheckPrefix())
        return false;
    const int style = naming_->nameStyle()->currentIndex();
    std::optional<long long> start;
    // The assignment inside the condition is intended: Read runs only for the sequence style with
    // the box ticked, and an empty result stops the apply. With the box unticked start stays
    // empty, and the stored start number is kept.
    if (style == kSequenceStyle && sequence_->isChecked() && !(start = sequenceStart_->Read()))
        return false;
    Profile& p = AppProfile();
    AppSettings& running = MutableAppSettings();
    // Under any other name style the box and the number are disabled, so neither is stored. Each
    // value goes both to the running settings and to the profile, which must agree.
    if (style == kSequenceStyle) {
        running.seqEnable = sequence_->isChecked();
        settings::Put(p, settings::kSequenceEnable, running.seqEnable);
        if (start) {
            running.seqStart = int(*start);
            settings::Put(p, settings::kSequenceStart, running.seqStart);
        }
    }
    // The mode chosen is stored; a RAW sequence keeps the stored one and is saved all the same.
    running.seqMode = mode_;
    settings::Put(p, settings::kSequenceMode, mode_);
    // RAW is tested as well because mode_ may hold another stored mode while the frames still go
    // to disk. When nothing is saved, the naming settings stay untouched.
    if (raw() || mode_ == kSaveToDisk) {
        const int subfolder = naming_->subfolder()->currentIndex();
        settings::Put(p, astronomy_ ? settings::kAutoastroSubfolder : settings::kAutoSubfolder, subfolder);
        settings::Put(p, astronomy_ ? settings::kAutoastroFolder : settings::kAutoFolder, folder);
        {
            CaptureNaming& naming = TheCaptureNaming();
            // The shared naming state is changed under its own lock; the inner block ends the lock
            // before SetCaptureNaming is called below.
            std::lock_guard lock(naming.lock);
            (astronomy_ ? naming.astroSubdirMode : naming.subdirMode) = subfolder;
        }
        if (astronomy_)
            running.autoastroSubdir = subfolder;
        SetCaptureNaming({naming_->SelectedFormatId(), style, naming_->fileType()->currentText(),
                          naming_->prefix()->text()},
                         astronomy_);
    }
    return true;
}

CSequenceOptionsDlg::CSequenceOptionsDlg(int captureFormat, bool astronomy, QWidget* parent)
    : QDialog(parent), page_(new CSequenceOptionsPage(captureFormat, astronomy, this)) {
    setObjectName(QStringLiteral("1382"));
    setWindowTitle(QStringLiteral("Sequence Options"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(page_);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSequenceOptionsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSequenceOptionsDlg::reject);
}

// A refused apply leaves the dialog open with the entries as typed, so the user can correct them.
void CSequenceOptionsDlg::accept() {
    if (page_->OnApply())
        QDialog::accept();
}
