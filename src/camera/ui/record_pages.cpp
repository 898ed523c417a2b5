/*
 * Provides two preferences pages for recording. CRecordPage edits the naming, the limits and the
 * rename choice, and on apply brings the settings in memory, the profile and the shared capture
 * naming to the same values. CQuickRecordPage switches quick recording on or off and opens the
 * library's own option dialogs, whose stored results it copies into the capture naming. Both pages
 * write the same rename setting, so whichever is applied last decides it.
 */
#include "camera/ui/record_pages.h"

#include "camera/library_named_recording.h"
#include "camera/ui/integer_entry.h"
#include "camera/ui/naming_controls.h"
#include "files/auto_names.h"
#include "platform/app_settings.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/capture/ui/record_dialogs.h"
#include "sdk/lngx/ui/lngx_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The place of MP4 in the list RecordNaming builds: SER 0, AVI 1, MP4 2. The same index is stored
// as the recording type, so reordering the list would change the meaning of saved settings.
constexpr int kMp4 = 2;

// Leaves the extension unset, because recordings store their type as an index. The page's
// constructor selects the type from that index afterwards.
NamingControlsSetup RecordNaming() {
    const AppSettings& s = Settings();
    NamingControlsSetup setup;
    setup.astronomy = true;
    setup.fileTypes = {QStringLiteral("SER"), QStringLiteral("AVI"), QStringLiteral("MP4")};
    setup.folder = SaveDirectoryPath(settings::kRecordFolder);
    setup.subfolder = s.recordSubdir;
    setup.nameStyle = s.recordFormat;
    setup.prefix = s.recordTitle;
    return setup;
}

} // namespace

CRecordPage::CRecordPage(QWidget* parent)
    : COptionPage(parent), naming_(new NamingControls(RecordNaming(), this)),
      limitTime_(new QCheckBox(QStringLiteral("Time Limit (Second(s)):"), this)),
      seconds_(new IntegerEntry(QStringLiteral("1086"), QStringLiteral("1498"), 1, 36000, 0, this)),
      limitFrames_(new QCheckBox(QStringLiteral("Frame Limit:"), this)),
      frames_(new IntegerEntry(QStringLiteral("1089"), QStringLiteral("1114"), 1, 1000000, 0, this)),
      showRename_(new QCheckBox(QStringLiteral("Show the rename dialog"), this)),
      option_(new QPushButton(QStringLiteral("Option..."), this)) {
    setObjectName(QStringLiteral("1383"));
    limitTime_->setObjectName(QStringLiteral("1066"));
    limitFrames_->setObjectName(QStringLiteral("1172"));
    showRename_->setObjectName(QStringLiteral("1059"));
    option_->setObjectName(QStringLiteral("1092"));
    // These two fields have a check box in the caption's place and no label as a buddy, so their
    // accessible name is taken from the box's text.
    seconds_->edit()->setAccessibleName(limitTime_->text());
    frames_->edit()->setAccessibleName(limitFrames_->text());
    const AppSettings& s = Settings();
    // Keeps a stored index within the three types: 5 selects MP4 and -1 selects SER.
    naming_->fileType()->setCurrentIndex(std::clamp(s.recordExt, 0, 2));
    limitTime_->setChecked(s.recordUseLimitTime);
    seconds_->SetValue(s.recordLimitTime);
    limitFrames_->setChecked(s.recordUseLimitFrame);
    frames_->SetValue(s.recordLimitFrame);
    showRename_->setChecked(s.recordShowRenameDlg);
    // The rows go into the form of the naming controls, so they follow the sample row and line up
    // with the rows above.
    naming_->form()->addRow(limitTime_, seconds_);
    naming_->form()->addRow(limitFrames_, frames_);
    naming_->form()->addRow(showRename_, option_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(naming_);
    layout->addStretch(1);
    lngx_dialog(this, "IDD_RECORD");

    // The extension is the type's own text in lower case, so "MP4" shows as "mp4" without passing
    // through SelectedExtension. With no rule for the sequence, the sample counts from 1.
    naming_->SetSampleRules(
        [this]() -> std::optional<QString> { return naming_->fileType()->currentText().toLower(); }, nullptr);
    for (QCheckBox* box : {limitTime_, limitFrames_, showRename_})
        connect(box, &QCheckBox::toggled, this, [this] {
            UpdateEnabling();
            SetModified();
        });
    // A change of the file type arrives here as well, which is how the option button follows the
    // type.
    connect(naming_, &NamingControls::changed, this, [this] {
        UpdateEnabling();
        SetModified();
    });
    connect(seconds_, &IntegerEntry::changed, this, [this] { SetModified(); });
    connect(frames_, &IntegerEntry::changed, this, [this] { SetModified(); });
    connect(option_, &QPushButton::clicked, this, [this] { vcore_record_options(this); });
    // The stored values were set before the signals were connected, so the enabled states need
    // this first call.
    UpdateEnabling();
}

// Works out all three states from the controls each time and keeps none of its own, so it can be
// called after any change. The option button is for MP4 only.
void CRecordPage::UpdateEnabling() {
    seconds_->setEnabled(limitTime_->isChecked());
    frames_->setEnabled(limitFrames_->isChecked());
    option_->setEnabled(naming_->fileType()->currentIndex() == kMp4);
}

// Checks everything before it stores anything, in the order of the form's entries apart from the
// prefix, which comes last. A failed check returns false and leaves the settings, the profile and
// the capture naming as they were.
bool CRecordPage::OnApply() {
    QString folder;
    if (!naming_->CheckFolder(&folder))
        return false;
    // A number is read only when its limit is on, so an entry behind an unchecked box cannot block
    // the apply. Its optional then stays empty and the number stored earlier is kept: switching
    // off a limit of 60 seconds leaves 60 for the next time it is switched on.
    std::optional<long long> seconds, frames;
    if (limitTime_->isChecked() && !(seconds = seconds_->Read()))
        return false;
    if (limitFrames_->isChecked() && !(frames = frames_->Read()))
        return false;
    if (!naming_->CheckPrefix())
        return false;

    Profile& p = AppProfile();
    AppSettings& s = MutableAppSettings();
    // The title is stored trimmed, the same form of the text that CheckPrefix tested.
    s.recordTitle = naming_->prefix()->text().trimmed();
    s.recordShowRenameDlg = showRename_->isChecked();
    s.recordFormat = naming_->nameStyle()->currentIndex();
    s.recordExt = naming_->fileType()->currentIndex();
    s.recordUseLimitTime = limitTime_->isChecked();
    s.recordUseLimitFrame = limitFrames_->isChecked();
    s.recordSubdir = naming_->subfolder()->currentIndex();
    if (seconds)
        s.recordLimitTime = int(*seconds);
    if (frames)
        s.recordLimitFrame = int(*frames);
    settings::Put(p, settings::kRecordFolder, folder);
    settings::Put(p, settings::kRecordTitle, s.recordTitle);
    settings::Put(p, settings::kRecordShowRename, s.recordShowRenameDlg);
    settings::Put(p, settings::kRecordNameStyle, s.recordFormat);
    settings::Put(p, settings::kRecordExtension, s.recordExt);
    // Follows the same rule as above: the number is written only if it was read just now, while
    // the on or off state further down is written each time.
    if (frames)
        settings::Put(p, settings::kRecordLimitFrames, s.recordLimitFrame);
    if (seconds)
        settings::Put(p, settings::kRecordLimitSeconds, s.recordLimitTime);
    settings::Put(p, settings::kRecordUseLimitFrames, s.recordUseLimitFrame);
    settings::Put(p, settings::kRecordUseLimitSeconds, s.recordUseLimitTime);
    settings::Put(p, settings::kRecordSubfolder, s.recordSubdir);

    CaptureNaming& naming = TheCaptureNaming();
    // Held until the method returns, so code that takes the same lock sees either all of the old
    // recording values or all of the new ones, never a mixture of the two.
    std::lock_guard lock(naming.lock);
    naming.recordFolder = folder;
    naming.recordTitle = s.recordTitle;
    naming.recordShowRename = s.recordShowRenameDlg;
    naming.recordFormat = s.recordFormat;
    naming.recordExt = s.recordExt;
    naming.recordLimitTimeOn = s.recordUseLimitTime;
    naming.recordLimitFrameOn = s.recordUseLimitFrame;
    // Copied from the settings and not from the entries, so a limit that is off still passes on
    // its last stored number.
    naming.recordLimitTime = s.recordLimitTime;
    naming.recordLimitFrame = s.recordLimitFrame;
    naming.recordSubdir = s.recordSubdir;
    return true;
}

CQuickRecordPage::CQuickRecordPage(QWidget* parent)
    : COptionPage(parent), enable_(new QCheckBox(QStringLiteral("Enable"), this)),
      showRename_(new QCheckBox(QStringLiteral("Show the rename dialog"), this)) {
    setObjectName(QStringLiteral("1482"));
    enable_->setObjectName(QStringLiteral("1066"));
    showRename_->setObjectName(QStringLiteral("1059"));
    enable_->setChecked(Settings().quickRecord);
    showRename_->setChecked(Settings().recordShowRenameDlg);
    auto* tip =
        new QLabel(QStringLiteral("Quick recording starts a recording without the record wizard. The file "
                                  "name and folder follow the File Name Options and Directory Options below. "
                                  "The bit rate is the default bit rate for the width, height and frame "
                                  "rate, scaled as in the last recording; the other settings, such as the "
                                  "codec and time lapse, stay as last used."),
                   this);
    tip->setObjectName(QStringLiteral("1141"));
    tip->setWordWrap(true);
    auto* fileOptions = new QPushButton(QStringLiteral("File Name Options..."), this);
    fileOptions->setObjectName(QStringLiteral("1478"));
    auto* dirOptions = new QPushButton(QStringLiteral("Directory Options..."), this);
    dirOptions->setObjectName(QStringLiteral("1589"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tip);
    layout->addWidget(enable_);
    layout->addWidget(showRename_);
    layout->addWidget(fileOptions, 0, Qt::AlignLeft);
    layout->addWidget(dirOptions, 0, Qt::AlignLeft);
    layout->addStretch(1);
    lngx_dialog(this, "IDD_RECORD");
    // The box was set before its signal was connected, so the starting state is applied by hand;
    // later toggles go through the handler below.
    showRename_->setEnabled(enable_->isChecked());
    connect(enable_, &QCheckBox::toggled, this, [this](bool on) {
        showRename_->setEnabled(on);
        SetModified();
    });
    connect(showRename_, &QCheckBox::toggled, this, [this] { SetModified(); });
    // What the library's dialogs stored names the next quick recordings.
    connect(fileOptions, &QPushButton::clicked, this, [this] {
        // The new title is read back from the profile and made fit for a file name before it is
        // shared. This happens as soon as the dialog reports success, without waiting for OnApply
        // and without marking the page as modified.
        if (vcore_record_file_options(this)) {
            CaptureNaming& naming = TheCaptureNaming();
            std::lock_guard lock(naming.lock);
            naming.recordTitle = SafeFileNamePart(settings::Get(AppProfile(), settings::kRecordTitle));
        }
    });
    connect(dirOptions, &QPushButton::clicked, this, [this] {
        // The folder takes the same path, but is passed on exactly as the profile holds it.
        if (vcore_record_dir_options(this)) {
            CaptureNaming& naming = TheCaptureNaming();
            std::lock_guard lock(naming.lock);
            naming.recordFolder = settings::Get(AppProfile(), settings::kRecordFolder);
        }
    });
}

// There is no text or number to check here, so applying cannot be refused and the result is true
// in every case.
bool CQuickRecordPage::OnApply() {
    Profile& p = AppProfile();
    AppSettings& s = MutableAppSettings();
    s.quickRecord = enable_->isChecked();
    s.recordShowRenameDlg = showRename_->isChecked();
    settings::Put(p, settings::kQuickRecord, s.quickRecord);
    settings::Put(p, settings::kRecordShowRename, s.recordShowRenameDlg);
    // Comes after both values are put into the profile, because the profile is what it is given to
    // load from.
    LoadRecordSettingsFlags(TheRecordSettings(), p, false);
    TheCaptureNaming().recordShowRename = s.recordShowRenameDlg;
    return true;
}
