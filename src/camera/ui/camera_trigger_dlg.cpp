/*
 * Switches a native camera between live video and triggered frames and drives the trigger runs.
 * User actions change the shared CurrentTriggerState(), ApplyModeToCamera hands it to the camera,
 * and UpdateModeControls derives from it which controls can be used. Software runs belong to
 * runs_: the buttons start them, arriving frames and the watchdog timer feed it, and OnRunEnded
 * restores the captions. Video and trigger exposure are separate values on the camera, so the
 * video one is saved before leaving video mode. OnCameraUpdate rebuilds all of this for each new
 * camera.
 */
#include "camera/ui/camera_trigger_dlg.h"

#include "camera/camera_io_state.h"
#include "camera/exposure_scale.h"
#include "camera/ui/camera_dialogs.h"
#include "camera/ui/camera_host_services.h"
#include "camera/ui/camera_pane_state.h"
#include "camera/ui/camera_side_bar_view.h"
#include "camera/ui/camera_window.h"
#include "camera/ui/dialog_controls.h"
#include "camera/ui/io_control_sheet.h"
#include "config/app_identity.h"
#include "image/packed_dib.h"
#include "platform/camera_source_kind.h"
#include "platform/command_ids.h"
#include "platform/message_ids.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/lngx/lngx.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>

#include <tuple>
#include <utility>

namespace {

// Must match the place of ids_sw in the I/O list of FillSources, where five line entries, 0 to 4,
// come before it.
constexpr int kSoftwareIoSource = 5; // the software entry of the I/O-line source list
constexpr int kWatchdogMs = 500;
// The nested exposure group's controls that only video mode uses (auto exposure, its target, the
// exposure slider and time, Defaults); the gain also serves the trigger runs.
constexpr int kVideoExposureIds[] = {1129, 1132, 1137, 1144, 1316};
constexpr std::uint32_t kBusyBits = 0x1 | 0x4 | 0x8 | 0x10 | 0x200 | 0x400 | 0x800;

// The clock handed to runs_, counting from its first call. QElapsedTimer uses a monotonic clock
// where the system has one, so setting the system time does not shift the run timing.
std::int64_t MonotonicMs() {
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}

// Without a main window the command is dropped silently.
void RunMainCommand(unsigned command) {
    if (QWidget* main = CameraMainWindowWidget())
        PostScopeMessage(main, msg::MSG_SEND_COMMAND, command);
}

QLabel* MakeLabel(QWidget* parent, const QString& text, const QRect& place) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(place);
    return label;
}

struct ButtonText {
    int id;
    const char* text;
};

// Two buttons sharing a row.
std::pair<QPushButton*, QPushButton*> MakeButtonPair(QWidget* parent, ButtonText left, ButtonText right,
                                                     int y) {
    // Two buttons of 100 pixels at 8 and 112 end at 212, inside the group's width of 220.
    auto* first = MakeDialogControl<QPushButton>(parent, left.id, {8, y, 100, 26});
    first->setText(QString::fromLatin1(left.text));
    auto* second = MakeDialogControl<QPushButton>(parent, right.id, {112, y, 100, 26});
    second->setText(QString::fromLatin1(right.text));
    return {first, second};
}

} // namespace

CCameraTriggerDlg::CCameraTriggerDlg(const CameraContext& context, bool withStills)
    : CCameraBaseDlg(context), withStills_(withStills), runs_(&MonotonicMs) {
    // The controls come first because OnRunEnded, connected next, works on their captions and
    // states. The timer is only created here; OnCameraUpdate starts it once there is a camera.
    BuildControls();
    runs_.onRunEnded = [this](TriggerRun run) { OnRunEnded(run); };
    watchdog_ = new QTimer(this);
    connect(watchdog_, &QTimer::timeout, this, &CCameraTriggerDlg::OnWatchdog);
}

CCameraTriggerDlg::~CCameraTriggerDlg() = default;

void CCameraTriggerDlg::BuildControls() {
    // y is the top of the next row and each block advances it. The extra Snap row of withStills_
    // therefore moves all that follows down by 26 and makes the group that much taller.
    int y = 4;
    video_ = MakeDialogControl<QRadioButton>(this, 1162, {8, y, 100, 20});
    video_->setText(QStringLiteral("Video Mode"));
    trigger_ = MakeDialogControl<QRadioButton>(this, 1461, {112, y, 104, 20});
    trigger_->setText(QStringLiteral("Trigger Mode"));
    y += 26;
    MakeLabel(this, withStills_ ? QStringLiteral("Live:") : QStringLiteral("Resolution:"), {8, y, 70, 22});
    resolutions_ = MakeDialogControl<QComboBox>(this, 1147, {80, y, 132, 22});
    // The still list exists only in this form of the group, which is why the other methods test
    // stills_ before using it.
    if (withStills_) {
        y += 26;
        MakeLabel(this, QStringLiteral("Snap:"), {8, y, 70, 22});
        stills_ = MakeDialogControl<QComboBox>(this, 1148, {80, y, 132, 22});
    }
    y += 26;
    MakeLabel(this, QStringLiteral("Format:"), {8, y, 70, 22});
    formats_ = MakeDialogControl<QComboBox>(this, 1166, {80, y, 132, 22});
    y += 28;
    std::tie(snap_, record_) = MakeButtonPair(this, {1092, "Snap"}, {1101, "Record"}, y);
    y += 30;

    // The video mode's exposure and gain are the exposure group's own controls.
    exposure_ = MakeCameraDialog(CameraDialog::ExposureNtv, context());
    exposure_->setParent(this);
    // Kept for Relayout, which widens the nested group but leaves it at this height in the column.
    exposureTop_ = y;
    exposure_->move(0, y);
    // Watched so that eventFilter can switch these controls off again in trigger mode; an id that
    // the nested group does not have is skipped.
    for (int id : kVideoExposureIds)
        if (QWidget* control = exposure_->Control(id))
            control->installEventFilter(this);
    y += exposure_->height() + 4;

    MakeLabel(this, QStringLiteral("Trigger Source:"), {8, y, 92, 22});
    source_ = MakeDialogControl<QComboBox>(this, 1496, {100, y, 112, 22});
    y += 26;
    MakeLabel(this, QStringLiteral("Trigger Time:"), {8, y, 160, 18});
    y += 18;
    const int editIds[4] = {1433, 1434, 1480, 1435};
    const int labelIds[4] = {1484, 1486, 1488, 1490};
    const char* units[4] = {"m", "s", "ms", "us"};
    for (int i = 0; i < 4; ++i) {
        // Four edits with their units fit the narrowest pane.
        const int x = 8 + i * 48;
        // The edits start at 8, 56, 104 and 152, and the last unit label ends at 152 + 29 + 18 =
        // 199.
        exposureEdits_[i] = MakeDialogControl<QLineEdit>(this, editIds[i], {x, y, 28, 22});
        // Three digits are enough for the microseconds below one millisecond, 0 to 999; the larger
        // units may take up to six.
        exposureEdits_[i]->setMaxLength(i == 3 ? 3 : 6);
        exposureEdits_[i]->setAccessibleName(QString::fromLatin1(units[i]));
        QLabel* unit = MakeLabel(this, lngx_string(i == 3 ? "ids_us" : units[i]), {x + 29, y, 18, 22});
        unit->setObjectName(QString::number(labelIds[i]));
        // textEdited reports typing only, not setText, so ShowTriggerExposure can fill the fields
        // without sending the time back to the camera.
        connect(exposureEdits_[i], &QLineEdit::textEdited, this, [this] {
            // In external mode a typed time goes to the camera at once; otherwise a run sends it.
            if (CurrentTriggerState().mode == TriggerMode::External)
                if (const unsigned us = ReadTriggerExposureTyped(false))
                    WriteTriggerExposure(us);
        });
    }
    y += 28;
    std::tie(single_, loop_) = MakeButtonPair(this, {1467, "Single"}, {1468, "Loop"}, y);
    y += 30;
    sequence_ = MakeDialogControl<QPushButton>(this, 1471, {8, y, 72, 26});
    sequence_->setText(QStringLiteral("Sequence"));
    count_ = MakeDialogControl<QLineEdit>(this, 1474, {84, y + 2, 60, 22});
    count_->setMaxLength(5);
    count_->setAccessibleName(QStringLiteral("Frames"));
    count_->setText(QString::number(settings::Get(AppProfile(), settings::kTriggerSequenceCount)));
    options_ = MakeDialogControl<QPushButton>(this, 1478, {148, y, 64, 26});
    options_->setText(QStringLiteral("Options..."));
    y += 30;
    resize(220, y);
    setFixedHeight(y);
    // Remembered because the button of a running run reads Stop; RestoreCaptions puts these texts
    // back.
    singleText_ = single_->text();
    loopText_ = loop_->text();
    sequenceText_ = sequence_->text();

    AddAnchors({{1162, Anchor::LeftHalf},
                {1461, Anchor::RightHalf},
                {1147, Anchor::Stretch},
                {1148, Anchor::Stretch},
                {1166, Anchor::Stretch},
                {1496, Anchor::Stretch},
                {1092, Anchor::LeftHalf},
                {1101, Anchor::RightHalf},
                {1467, Anchor::LeftHalf},
                {1468, Anchor::RightHalf},
                {1474, Anchor::Stretch},
                {1478, Anchor::Right}});

    // clicked and activated come from user actions only. The setChecked and setCurrentIndex calls
    // made while a camera is loaded therefore do not start these handlers.
    connect(video_, &QRadioButton::clicked, this, &CCameraTriggerDlg::OnVideoMode);
    connect(trigger_, &QRadioButton::clicked, this, &CCameraTriggerDlg::OnTriggerModeClicked);
    connect(source_, &QComboBox::activated, this, &CCameraTriggerDlg::OnTriggerSource);
    connect(single_, &QPushButton::clicked, this, [this] { OnRunButton(TriggerRun::Single); });
    connect(loop_, &QPushButton::clicked, this, [this] { OnRunButton(TriggerRun::Loop); });
    connect(sequence_, &QPushButton::clicked, this, &CCameraTriggerDlg::OnSequence);
    connect(options_, &QPushButton::clicked, this, [this] {
        ShowTriggerOptions(Camera(), CurrentTriggerState().sequencerAvailable,
                           {captureFormat_, Identity().astronomyMode}, this);
        UpdateModeControls(); // the sheet may have changed the trigger mix
    });
    connect(snap_, &QPushButton::clicked, this, [] { RunMainCommand(cmd::ID_CAPTURE_IMAGE); });
    connect(record_, &QPushButton::clicked, this, [this] {
        // In video mode recording is a plain command, given after the present exposure has been
        // saved. In trigger mode it is a run of its own, whose triggers supply the frames.
        if (CurrentTriggerState().mode == TriggerMode::Video) {
            WriteVideoExposure();
            RunMainCommand(cmd::ID_RECORD);
        } else {
            OnRunButton(TriggerRun::Record);
        }
    });
    connect(resolutions_, &QComboBox::activated, this, &CCameraTriggerDlg::OnResolutionChange);
    if (stills_)
        connect(stills_, &QComboBox::activated, this, [this](int index) {
            NativeCameraInterface* camera = Camera();
            // Nothing is sent while the list is being refilled, nor when the chosen entry is the
            // one already in force.
            if (filling_ || !camera || camera->GetStillResolutionIndex() == index)
                return;
            if (QWidget* main = CameraMainWindowWidget())
                PostScopeMessage(main, msg::MSG_SET_RESOLUTION, index, 1); // 1: the still resolution
        });
    connect(formats_, &QComboBox::activated, this, &CCameraTriggerDlg::OnFormatChange);
}

NativeCameraInterface* CCameraTriggerDlg::Camera() const {
    return context().sourceKind == int(CameraSourceKind::UsbCamera) ? context().camera : nullptr;
}

bool CCameraTriggerDlg::HasCapability(std::uint64_t caps) const {
    // One matching bit is enough, so a caller that passes two capabilities joined by | asks for
    // either of them.
    return Camera() && (Camera()->model().flags & caps);
}

void CCameraTriggerDlg::Relayout() {
    CCameraBaseDlg::Relayout();
    // The nested group is not in the anchor list, so it is stretched here after the base class has
    // placed the rest. Its height stays as built.
    exposure_->setGeometry(0, exposureTop_, width(), exposure_->height());
}

// The exposure group enables its controls by its own rules (auto exposure may report at any time);
// in trigger mode the video exposure stays off whatever it decides.
bool CCameraTriggerDlg::eventFilter(QObject* watched, QEvent* event) {
    // Only a control that has just become enabled is switched off. Doing so raises another
    // EnabledChange, which stops here because the control is then disabled.
    if (event->type() == QEvent::EnabledChange && CurrentTriggerState().mode != TriggerMode::Video)
        if (auto* control = qobject_cast<QWidget*>(watched); control && control->isEnabled())
            control->setEnabled(false);
    return CCameraBaseDlg::eventFilter(watched, event);
}

// ---- camera changes -------------------------------------------------------------------------------

void CCameraTriggerDlg::OnCameraUpdate() {
    exposure_->OnCameraUpdate();
    NativeCameraInterface* camera = Camera();
    TriggerState& state = CurrentTriggerState();
    // state is a reference, so this resets the trigger state that all users of
    // CurrentTriggerState() share, not a local copy.
    state = TriggerState{};
    // Bound before the null check, so that a missing camera also replaces the pointer to the
    // previous one.
    runs_.Bind(camera);
    RestoreCaptions();
    if (!camera) {
        // Labels keep their look, and the nested exposure group is left out because it has just
        // handled the update itself.
        for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (w != exposure_.get() && !qobject_cast<QLabel*>(w))
                w->setEnabled(false);
        resolutions_->clear();
        watchdog_->stop();
        return;
    }
    int sequencer = 0;
    // The option serves as a probe: a read that succeeds means the camera has a sequencer, and the
    // value read is not used.
    state.sequencerAvailable = camera->GetOption(CameraOption::Sequencer, &sequencer) >= 0;
    ResetCameraIoState();
    // Every trigger camera has its sequence options; I/O pages join them where the camera has them.
    options_->setEnabled(true);
    // The range must be known before ShowTriggerExposure below, which splits the time into fields
    // according to maxExposure_. The later check of typed times uses the same limits.
    camera->exposure().GetExposureRange(&minExposure_, &maxExposure_, &defExposure_);
    camera->trigger().GetTriggerExposure(TriggerExposureKind::Video, &videoExposureUs_);
    unsigned triggerUs = defExposure_;
    camera->trigger().GetTriggerExposure(TriggerExposureKind::Trigger, &triggerUs);
    triggerSentUs_ = triggerUs;
    ShowTriggerExposure(triggerUs);
    FillSources();
    source_->setEnabled(HasCapability(CameraCaps::TriggerExternal));
    video_->setChecked(true);
    trigger_->setChecked(false);
    EnableControls({video_, trigger_, snap_, record_}, true);
    // This also fills the format list, through FillCaptureFormats at its end.
    FillResolutions();
    UpdateModeControls();
    // Starting a QTimer that already runs restarts it, so a change from one camera to another
    // needs no stop in between.
    watchdog_->start(kWatchdogMs);
}

void CCameraTriggerDlg::OnCameraDetach() {
    exposure_->OnCameraDetach();
    // The timer does not go on feeding runs_ for a camera that is leaving; the next OnCameraUpdate
    // with a camera starts it again.
    watchdog_->stop();
}

void CCameraTriggerDlg::OnPresetLoaded(bool factory) {
    exposure_->OnPresetLoaded(factory);
    NativeCameraInterface* camera = Camera();
    // The nested group has seen every preset by now, but only the factory defaults reset the
    // trigger part; after other presets its mode, format and typed time stay as they are.
    if (!factory || !camera)
        return;
    // The factory defaults put the group back into video mode with RGB24.
    CurrentTriggerState().mode = TriggerMode::Video;
    CurrentTriggerState().runState = 0;
    CurrentTriggerState().mix = false;
    video_->setChecked(true);
    trigger_->setChecked(false);
    captureFormat_ = 0;
    // Stored before FillResolutions, because FillCaptureFormats reads the format back from the
    // settings and would otherwise bring the earlier one back.
    settings::Put(AppProfile(), settings::kTriggerCaptureFormat, 0);
    FillResolutions();
    camera->trigger().GetTriggerExposure(TriggerExposureKind::Trigger, &triggerSentUs_);
    camera->trigger().GetTriggerExposure(TriggerExposureKind::Video, &videoExposureUs_);
    ShowTriggerExposure(triggerSentUs_);
    UpdateModeControls();
}

void CCameraTriggerDlg::OnActivityFlags(bool set, std::uint32_t bits) {
    (void)set;
    // word is the complete present state, while bits names the flags that have just changed. The
    // bits decide whether to react, the word decides how.
    const std::uint32_t word = context().activityFlags;
    constexpr std::uint32_t kWindowCloses = 64;
    if (Camera() && (bits & kWindowCloses)) {
        // A closing window leaves the shared state in video mode and its present exposure on the
        // camera as the video exposure.
        CurrentTriggerState().mode = TriggerMode::Video;
        CurrentTriggerState().runState = 0;
        CurrentTriggerState().mix = false;
        WriteVideoExposure();
    }
    if (bits & kBusyBits) {
        // Bit 0x4 belongs to kBusyBits but is missing here: while it alone is set the mode buttons
        // are locked, yet another resolution can still be chosen.
        resolutions_->setEnabled(resolutions_->count() > 0 &&
                                 !(word & (0x1 | 0x8 | 0x10 | 0x200 | 0x400 | 0x800)));
        snap_->setEnabled(!(word & 0x8));
        EnableControls({video_, trigger_}, Camera() && !(word & kBusyBits));
        // The caption follows the flag and not the button, so it is right whichever way the
        // recording was started or ended.
        if (bits & 1)
            record_->setText(word & 1 ? lngx_string("ids_stop") : QStringLiteral("Record"));
        UpdateRecordButton();
    }
}

// Needs a camera, as Camera() is dereferenced below without a test; OnCameraUpdate calls this only
// after its null check.
void CCameraTriggerDlg::FillSources() {
    const QSignalBlocker quiet(source_);
    source_->clear();
    const bool ioLines = Camera()->model().ioLineCount > 0;
    if (ioLines)
        for (const char* key :
             {"ids_ioctrlii", "ids_ioctrlg0", "ids_ioctrlg1", "ids_ioctrlco", "ids_ioctrlpw", "ids_sw"})
            source_->addItem(lngx_string(key));
    else
        for (const char* key : {"ids_sw", "ids_extrigger"})
            source_->addItem(lngx_string(key));
    // The two lists number their entries differently, so each has a key of its own: index 0 is an
    // I/O line in the long list but the software trigger in the short one.
    const int stored =
        settings::Get(AppProfile(), ioLines ? settings::kTriggerIoSource : settings::kTriggerSource);
    // A stored index beyond the list is brought back into it, so 7 becomes 1 in the list of two
    // entries.
    source_->setCurrentIndex(std::clamp(stored, 0, source_->count() - 1));
}

void CCameraTriggerDlg::FillResolutions() {
    // While filling_ is set the change handlers return at once, so that rebuilding a list cannot
    // ask the camera for another resolution or format.
    filling_ = true;
    resolutions_->clear();
    if (stills_)
        stills_->clear();
    if (NativeCameraInterface* camera = Camera()) {
        const QString times = lngx_string("ids_mul");
        for (const Resolution& r : camera->model().resolutions)
            resolutions_->addItem(QStringLiteral("%1 %2 %3").arg(r.width).arg(times).arg(r.height));
        if (stills_)
            for (const Resolution& r : camera->model().stills)
                stills_->addItem(QStringLiteral("%1 %2 %3").arg(r.width).arg(times).arg(r.height));
        // The entries were added in the order of the model's list, so the camera's index is the
        // row to select.
        resolutions_->setCurrentIndex(camera->GetResolutionIndex());
        if (stills_)
            stills_->setCurrentIndex(camera->GetStillResolutionIndex());
    }
    resolutions_->setEnabled(resolutions_->count() > 0);
    if (stills_)
        stills_->setEnabled(stills_->count() > 0);
    // Cleared before the call below, which sets and clears the same flag for the format list.
    filling_ = false;
    FillCaptureFormats();
}

void CCameraTriggerDlg::FillCaptureFormats() {
    filling_ = true;
    formats_->clear();
    NativeCameraInterface* camera = Camera();
    formats_->setEnabled(camera != nullptr);
    if (camera) {
        // The item data is the number kept in captureFormat_ and in the settings; lookups go by it
        // and not by the row.
        formats_->addItem(QStringLiteral("RGB24"), 0);
        std::uint32_t fourcc = 0;
        int bits = 0;
        if (camera->readout().GetRawFormat(&fourcc, &bits) >= 0) {
            // RAW needs a Bayer or YYYY readout, and RGB48 in addition at least 9 bits. An 8-bit
            // Bayer camera is thus offered RGB24 and RAW, a 12-bit one all three formats, and a
            // camera with another readout RGB24 alone.
            const bool raw = dib_is_bayer_fourcc(fourcc) || fourcc == MakeFourCC('Y', 'Y', 'Y', 'Y');
            if (raw)
                formats_->addItem(QStringLiteral("RAW"), 1);
            if (raw && bits >= 9)
                formats_->addItem(QStringLiteral("RGB48"), 2);
        }
        captureFormat_ = settings::Get(AppProfile(), settings::kTriggerCaptureFormat);
        // A stored format that this camera does not offer falls back to RGB24 in captureFormat_
        // only. The setting is not overwritten, so a camera that does offer it gets it back.
        const int index = formats_->findData(captureFormat_);
        formats_->setCurrentIndex(std::max(index, 0));
        if (index < 0)
            captureFormat_ = 0;
    }
    filling_ = false;
}

void CCameraTriggerDlg::OnFormatChange() {
    if (filling_)
        return;
    captureFormat_ = formats_->currentData().toInt();
    settings::Put(AppProfile(), settings::kTriggerCaptureFormat, captureFormat_);
}

void CCameraTriggerDlg::OnResolutionChange() {
    NativeCameraInterface* camera = Camera();
    // Choosing the present resolution again, or a signal during the refill, must not send a
    // change.
    if (filling_ || !camera || camera->GetResolutionIndex() == resolutions_->currentIndex())
        return;
    WriteVideoExposure();
    if (QWidget* main = CameraMainWindowWidget())
        PostScopeMessage(main, msg::MSG_SET_RESOLUTION, resolutions_->currentIndex(), 0);
}

// ---- exposures ------------------------------------------------------------------------------------

void CCameraTriggerDlg::Inform(QWidget* focus, const QString& text) {
    // The focus is set before the message opens, so that the user is back in the field concerned
    // once it is closed.
    focus->setFocus();
    QMessageBox::information(this, QString(), text);
}

// Returns the typed time in microseconds, or 0 when it is refused, so callers take 0 to mean that
// nothing may be sent or started. With quiet set, a refusal shows no message and leaves the fields
// alone.
unsigned CCameraTriggerDlg::ReadTriggerExposureTyped(bool quiet) {
    TriggerExposureTexts texts{
        exposureEdits_[0]->text().toStdString(), exposureEdits_[1]->text().toStdString(),
        exposureEdits_[2]->text().toStdString(), exposureEdits_[3]->text().toStdString()};
    const TriggerExposureResult r = ReadTriggerExposure(texts, minExposure_, maxExposure_);
    if (r.check == TypedValue::Ok)
        return r.microseconds;
    if (quiet)
        return 0;
    if (r.check == TypedValue::NotANumber) {
        Inform(exposureEdits_[r.badField], lngx_string("ids_exptimeinvalid"));
        return 0;
    }
    // In external mode this runs on each keystroke, so a time with a field still empty is refused
    // without a range message. The minutes are left out of the test because that field is cleared
    // for cameras that cannot expose for a minute.
    const bool partEmpty = texts.seconds.empty() || texts.milliseconds.empty() || texts.microseconds.empty();
    if (partEmpty)
        return 0;
    const QString text = lngx_string("ids_exptimeoutofrange")
                             .arg(FormatExposureCompact(minExposure_), FormatExposureCompact(maxExposure_));
    // OK fills in the limit that was passed: the minimum for a time that is too short, the maximum
    // for one that is too long. Cancel is the default button and leaves the typed text.
    if (QMessageBox::information(this, QString(), text, QMessageBox::Ok | QMessageBox::Cancel,
                                 QMessageBox::Cancel) == QMessageBox::Ok)
        ShowTriggerExposure(r.belowRange ? minExposure_ : maxExposure_);
    // Still 0 after a limit has been filled in, so the action does not go on with a time the user
    // did not type; it has to be started again.
    return 0;
}

void CCameraTriggerDlg::ShowTriggerExposure(unsigned us) {
    const TriggerExposureTexts f = TriggerExposureFields(us, maxExposure_);
    const std::string* parts[4] = {&f.minutes, &f.seconds, &f.milliseconds, &f.microseconds};
    for (int i = 0; i < 4; ++i)
        exposureEdits_[i]->setText(QString::fromStdString(*parts[i]));
}

void CCameraTriggerDlg::WriteTriggerExposure(unsigned us) {
    if (NativeCameraInterface* camera = Camera()) {
        camera->trigger().PutTriggerExposure(TriggerExposureKind::Trigger, us);
        // Remembers the time last handed to the camera; without a camera the old value stays.
        triggerSentUs_ = us;
    }
}

void CCameraTriggerDlg::WriteVideoExposure() {
    NativeCameraInterface* camera = Camera();
    if (!camera)
        return;
    // The video exposure may have moved (auto exposure, the exposure controls): keep what it is now.
    camera->exposure().GetExposureTime(&videoExposureUs_);
    // The value just read goes back as the camera's video-mode exposure, separate from the trigger
    // exposure that WriteTriggerExposure sets.
    camera->trigger().PutTriggerExposure(TriggerExposureKind::Video, videoExposureUs_);
}

// ---- modes and sources ----------------------------------------------------------------------------

void CCameraTriggerDlg::ApplyModeToCamera() {
    // The mode is taken from the shared state as it stands now, together with the sequencer switch
    // and its steps. Callers must therefore finish changing CurrentTriggerState() before they call
    // this.
    if (NativeCameraInterface* camera = Camera())
        ApplyTriggerMode(*camera, CurrentTriggerState(), CurrentCameraIoState().sequencerOn,
                         CurrentCameraIoState().steps);
    SetCameraActivityFlags(false, 128); // tells every group the run state may have changed
}

void CCameraTriggerDlg::OnVideoMode() {
    TriggerState& state = CurrentTriggerState();
    // A click on the mode already in force must not stop anything or write to the camera again.
    if (state.mode == TriggerMode::Video)
        return;
    if (state.runState != 0)
        runs_.Stop();
    state.mode = TriggerMode::Video;
    state.runState = 0;
    state.mix = false;
    RestoreCaptions();
    ApplyModeToCamera();
    WriteVideoExposure();
    UpdateModeControls();
    // WriteVideoExposure has just refreshed videoExposureUs_, so the progress starts with the
    // exposure now in use.
    BeginExposureProgress(videoExposureUs_);
}

void CCameraTriggerDlg::OnTriggerModeClicked() {
    TriggerState& state = CurrentTriggerState();
    if (state.mode != TriggerMode::Video)
        return;
    // Must come while the camera is still in video mode, because it reads the exposure time in use
    // and saves it as the video one.
    WriteVideoExposure();
    state.runState = 0;
    const bool ioLines = Camera() && Camera()->model().ioLineCount > 0;
    // Software is the sixth entry of the I/O list but the first of the short list, hence the two
    // comparisons.
    const bool softwareChosen =
        ioLines ? source_->currentIndex() == kSoftwareIoSource : source_->currentIndex() == 0;
    // An external source is left to OnTriggerSource, which sets the mode, applies it and prepares
    // the frame count. A camera without external triggering takes the software branch even when
    // the restored source entry names an external one.
    if (HasCapability(CameraCaps::TriggerExternal) && !softwareChosen) {
        OnTriggerSource();
    } else {
        state.mode = TriggerMode::Software;
        state.mix = false;
        // A refused time does not keep the mode from changing. The camera keeps its earlier
        // trigger exposure, and PrepareRun checks the fields again before a run.
        if (const unsigned us = ReadTriggerExposureTyped(false))
            WriteTriggerExposure(us);
        ApplyModeToCamera();
    }
    UpdateModeControls();
    BeginExposureProgress(0);
}

void CCameraTriggerDlg::OnTriggerSource() {
    NativeCameraInterface* camera = Camera();
    if (!camera)
        return;
    TriggerState& state = CurrentTriggerState();
    const int index = source_->currentIndex();
    const bool ioLines = camera->model().ioLineCount > 0;
    // The list decides what an index means: in the I/O list all but index 5 are external, in the
    // short list all but index 0. The choice is stored under the key of the same list, where
    // FillSources looks for it.
    if (ioLines) {
        settings::Put(AppProfile(), settings::kTriggerIoSource, index);
        state.mode = index == kSoftwareIoSource ? TriggerMode::Software : TriggerMode::External;
    } else {
        settings::Put(AppProfile(), settings::kTriggerSource, index);
        state.mode = index != 0 ? TriggerMode::External : TriggerMode::Software;
    }
    if (state.runState != 0)
        runs_.Stop();
    // Cleared before UpdateModeControls below, which takes any other value for a run in progress
    // and would lock the controls.
    state.runState = 0;
    if (state.mode == TriggerMode::External) {
        // Mixing software triggers into external mode needs both a sequencer and the user's
        // setting. UpdateTriggerButtons offers Single and Loop in external mode only when this is
        // set.
        state.mix = state.sequencerAvailable && settings::Get(AppProfile(), settings::kTriggerMix);
        RestoreCaptions();
        if (HasCapability(CameraCaps::TriggerSingleFrame))
            count_->setText(QStringLiteral("1"));
    } else {
        state.mix = false;
    }
    ApplyModeToCamera();
    // The row index itself goes to the camera as the source, so the order of the I/O entries in
    // FillSources must not be changed.
    if (ioLines)
        camera->trigger().IoControl(0, CameraIo::TriggerSource, index, nullptr);
    if (state.mode == TriggerMode::External) {
        // External frames are counted against the typed count (sent to the camera as its burst).
        unsigned count = 1;
        // A count that cannot be used is passed over without a message here, and no frames are
        // requested; OnSequence reports it when its button is pressed.
        if (ParseSequenceCount(count_->text().toStdString(),
                               SequenceCountLimit(state.mode, camera->model().ioLineCount),
                               &count) == TypedValue::Ok) {
            if (ioLines)
                camera->trigger().IoControl(0, CameraIo::BurstCount, int(count), nullptr);
            runs_.RequestExternalFrames(count);
        }
        if (const unsigned us = ReadTriggerExposureTyped(false))
            WriteTriggerExposure(us);
    }
    UpdateModeControls();
}

// ---- runs -----------------------------------------------------------------------------------------

void CCameraTriggerDlg::OnRunButton(TriggerRun run) {
    NativeCameraInterface* camera = Camera();
    TriggerState& state = CurrentTriggerState();
    // Runs are made of software triggers, so there is nothing to start or stop when runs_ cannot
    // send them.
    if (!camera || !runs_.SoftwareTriggers())
        return;
    // runState is compared with the number of the run, so one button both starts and stops its own
    // run, while a different run in progress does not match.
    if (state.runState == int(run)) { // pressed again: stop
        runs_.Stop();
        if (run == TriggerRun::Record) // the recording ends with its triggers
            RunMainCommand(cmd::ID_RECORD);
        OnRunEnded(run);
        return;
    }
    // The time is checked before anything starts; for Record this keeps a refused exposure from
    // opening a recording that would get no triggers.
    const unsigned us = PrepareRun();
    if (!us)
        return;
    // The recording is asked for ahead of the first trigger, the reverse of the stop above, where
    // the triggers end first.
    if (run == TriggerRun::Record)
        RunMainCommand(cmd::ID_RECORD);
    if (!runs_.Start(run, us))
        return;
    if (run == TriggerRun::Single)
        single_->setText(lngx_string("ids_stop"));
    else if (run == TriggerRun::Loop)
        loop_->setText(lngx_string("ids_stop"));
    const bool software = state.mode == TriggerMode::Software;
    BeginExposureProgress(run == TriggerRun::Single && !software ? 0 : us);
    UpdateTriggerControls();
}

// A run takes the gain slider's gain and the typed trigger exposure; 0 when the time is refused.
unsigned CCameraTriggerDlg::PrepareRun() {
    // Both callers have made sure of the camera, which is used below without a test. The time is
    // checked before the gain is written, so a refused one leaves the gain on the camera unchanged
    // too.
    const unsigned us = ReadTriggerExposureTyped(false);
    if (!us)
        return 0;
    if (auto* slider = qobject_cast<QSlider*>(exposure_->Control(1142)))
        Camera()->exposure().PutGain(slider->value());
    WriteTriggerExposure(us);
    return us;
}

void CCameraTriggerDlg::OnSequence() {
    NativeCameraInterface* camera = Camera();
    TriggerState& state = CurrentTriggerState();
    if (!camera || state.mode == TriggerMode::Video)
        return;
    // Only a software-triggered sequence is stopped by a second press. With purely external
    // triggers, a further press goes on below and requests a new number of frames.
    if (state.runState == int(TriggerRun::Sequence) && runs_.SoftwareTriggers()) {
        runs_.Stop();
        OnRunEnded(TriggerRun::Sequence);
        return;
    }
    // The highest count depends on the mode and on the camera's I/O lines, so it is worked out
    // anew at each press and named in the range message.
    const unsigned limit = SequenceCountLimit(state.mode, camera->model().ioLineCount);
    unsigned count = 0;
    // Both refusals return before anything is stored or sent, with the focus back in the count
    // field.
    switch (ParseSequenceCount(count_->text().toStdString(), limit, &count)) {
    case TypedValue::NotANumber:
        Inform(count_, lngx_string("ids_integerinvalid"));
        return;
    case TypedValue::OutOfRange:
        Inform(count_, lngx_string("ids_intminmax").arg(1).arg(limit));
        return;
    case TypedValue::Ok:
        break;
    }
    // A single-frame trigger camera takes one external frame per pulse.
    if (count > 1 && state.mode == TriggerMode::External && HasCapability(CameraCaps::TriggerSingleFrame))
        return;
    // Stored before the exposure is checked, so the count is there next time even if this run does
    // not start.
    settings::Put(AppProfile(), settings::kTriggerSequenceCount, int(count));
    // A camera with I/O lines is told the burst length before the run is prepared; others only
    // have their frames counted on this side.
    if (state.mode == TriggerMode::External && camera->model().ioLineCount > 0)
        camera->trigger().IoControl(0, CameraIo::BurstCount, int(count), nullptr);
    const unsigned us = PrepareRun();
    if (!us)
        return;
    // Here the pulses come from outside. Only the expected number is handed over, no run is
    // started, and the button keeps its caption.
    if (!runs_.SoftwareTriggers()) {
        runs_.RequestExternalFrames(count);
        return;
    }
    if (!runs_.Start(TriggerRun::Sequence, us, count))
        return;
    sequence_->setText(lngx_string("ids_stop"));
    BeginExposureProgress(state.mode == TriggerMode::Software ? us : 0);
    UpdateTriggerControls();
}

void CCameraTriggerDlg::OnRunEnded(TriggerRun run) {
    (void)run;
    // Reached through runs_.onRunEnded and also directly from the button handlers after they stop
    // a run, so captions and controls come back by the same steps in both cases.
    RestoreCaptions();
    BeginExposureProgress(0);
    UpdateTriggerControls();
    if (CameraWindowController* window = CameraWindowController::Current())
        window->UpdateFrameRateStatus();
}

void CCameraTriggerDlg::OnTriggerFrame() {
    // Frames of live video do not belong to a run and must not be counted as triggered ones.
    if (Camera() && CurrentTriggerState().mode != TriggerMode::Video)
        runs_.OnFrame();
}

void CCameraTriggerDlg::OnWatchdog() {
    // The side bar may hold two of these groups, with and without stills, and each has its own
    // timer. Both look at the same trigger state, so only the group of the current variant may
    // act.
    if (CurrentTriggerGroup() == this)
        runs_.OnWatchdog();
}

// ---- control states -------------------------------------------------------------------------------

void CCameraTriggerDlg::RestoreCaptions() {
    single_->setText(singleText_);
    loop_->setText(loopText_);
    sequence_->setText(sequenceText_);
}

void CCameraTriggerDlg::UpdateModeControls() {
    // Derives the controls from the shared state, so it has to follow each change of mode. Trigger
    // mode is finished in UpdateTriggerControls; what comes after that call applies to video mode
    // alone.
    snap_->setEnabled(Camera() != nullptr);
    const bool triggerMode = CurrentTriggerState().mode != TriggerMode::Video;
    // The video exposure belongs to video mode; the gain also serves the trigger runs.
    for (int id : kVideoExposureIds)
        if (QWidget* control = exposure_->Control(id))
            control->setEnabled(Camera() && !triggerMode);
    if (triggerMode) {
        UpdateTriggerControls();
        return;
    }
    for (QLineEdit* edit : exposureEdits_)
        edit->setEnabled(false);
    EnableControls({count_, source_}, false);
    UpdateTriggerButtons();
    RestoreCaptions();
    resolutions_->setEnabled(resolutions_->count() > 0);
    // Comes after the loop that enabled the video controls, so that the nested group's own rules
    // have the last word on them.
    if (auto* ntv = exposure_.get())
        ntv->OnPresetLoaded(false); // re-reads the auto-exposure state into its controls
}

void CCameraTriggerDlg::UpdateTriggerControls() {
    const TriggerState& state = CurrentTriggerState();
    const bool idle = state.runState == 0;
    // 60,000,000 microseconds are one minute: with a maximum of 15 s the minutes field is cleared
    // and locked, with 120 s it can be used while no run is active.
    const bool minutes = maxExposure_ >= 60'000'000u;
    exposureEdits_[0]->setEnabled(minutes && idle);
    if (!minutes)
        exposureEdits_[0]->clear();
    const bool external = state.mode == TriggerMode::External;
    const bool anyTrigger = HasCapability(CameraCaps::TriggerSoftware | CameraCaps::TriggerExternal);
    if (anyTrigger) {
        // In external mode a typed time reaches the camera at once, so these fields stay open
        // whatever the run state. In software mode the time is read when a run starts, so they
        // open only between runs.
        for (int i = 1; i < 4; ++i)
            exposureEdits_[i]->setEnabled(idle || external);
        const bool singleFrame = HasCapability(CameraCaps::TriggerSingleFrame);
        // Three cases: external with one frame per pulse locks the count at 1, other external
        // cameras leave it open, and software mode opens it only between runs.
        count_->setEnabled(external ? !singleFrame : idle);
        if (external && singleFrame)
            count_->setText(QStringLiteral("1"));
        if (QWidget* gain = exposure_->Control(1142))
            gain->setEnabled(idle || external);
    }
    source_->setEnabled(HasCapability(CameraCaps::TriggerExternal) && idle);
    resolutions_->setEnabled(resolutions_->count() > 0 && (idle || external));
    UpdateTriggerButtons();
    // Bit 128 is neither in kBusyBits nor the closing bit, so this group's own OnActivityFlags
    // does nothing for it and the notice cannot lead back here.
    SetCameraActivityFlags(false, 128);
}

void CCameraTriggerDlg::UpdateTriggerButtons() {
    UpdateRecordButton();
    const TriggerState& state = CurrentTriggerState();
    // Video mode has no runs, so all three run buttons are off.
    if (state.mode == TriggerMode::Video || !Camera()) {
        EnableControls({single_, loop_, sequence_}, false);
        return;
    }
    if (state.mode == TriggerMode::External) {
        // Single and Loop send software triggers, which external mode accepts only when mixed.
        // Sequence can also count plain external pulses, unless the camera is limited to single
        // frames.
        single_->setEnabled(state.mix);
        loop_->setEnabled(state.mix);
        sequence_->setEnabled(state.mix || !HasCapability(CameraCaps::TriggerSingleFrame));
        return;
    }
    const int s = state.runState;
    // With no run active all three can start one. During a run only its own button stays enabled,
    // as the Stop button: state 2 leaves Loop alone usable.
    single_->setEnabled(s == 0 || s == 1);
    loop_->setEnabled(s == 0 || s == 2);
    sequence_->setEnabled(s == 0 || s == 4);
}

void CCameraTriggerDlg::UpdateRecordButton() {
    const std::uint32_t word = context().activityFlags;
    const TriggerState& state = CurrentTriggerState();
    bool on = Camera() != nullptr;
    // A recording in progress is tested first, so that its button remains available as Stop
    // whatever other flags or runs are active. After that the busy flags lock it, and in trigger
    // mode it needs a mode that takes software triggers and no run other than Record.
    if (word & 1)
        on = on && true;
    else if (word & (0x4 | 0x8 | 0x10))
        on = false;
    else if (state.mode != TriggerMode::Video)
        on = on && !(state.mode == TriggerMode::External && !state.mix) &&
             (state.runState == 0 || state.runState == int(TriggerRun::Record));
    record_->setEnabled(on);
}

CCameraTriggerDlg* CurrentTriggerGroup() {
    // The side-bar variant decides which of the two trigger dialogs counts as current. The result
    // is null without a side bar or in any other variant, and also when the dialog was not made,
    // since qobject_cast passes null through; callers must test it.
    CameraSideBarView* view = CameraPaneView();
    if (!view)
        return nullptr;
    const int variant = CameraPane().flags.variant;
    const CameraDialog dialog = variant == SideBarVariant::TriggerWithStills ? CameraDialog::TriggerWithStills
                                                                             : CameraDialog::Trigger;
    if (variant != SideBarVariant::Trigger && variant != SideBarVariant::TriggerWithStills)
        return nullptr;
    return qobject_cast<CCameraTriggerDlg*>(view->Dialog(dialog));
}
