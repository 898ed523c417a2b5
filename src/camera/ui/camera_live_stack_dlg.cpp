/*
 * Runs the live stacking group: the user's choices go from the controls into a LiveStackOptions,
 * the stacker works on the camera's capture, and counts and status come back as text. Whether
 * stack_ is running decides everything else: which controls are enabled, whether the counts are
 * shown and what a click on Enable does. Number, mode, type and alignment are kept in the profile,
 * while Enable always starts unchecked. Status arrives by callback from the stacker's thread, the
 * counts by a timer on the dialog's own thread.
 */
#include "camera/ui/camera_live_stack_dlg.h"

#include "camera/ui/camera_host_services.h"
#include "camera/ui/camera_notice.h"
#include "camera/ui/dialog_controls.h"
#include "camera/ui/integer_entry.h"
#include "platform/activity_flags.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/lngx/lngx.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>

namespace {

constexpr int kEnableId = 1059;
constexpr int kAlignId = 1066;
constexpr int kNumberId = 1039;
constexpr int kNumberSpinId = 1149;
constexpr int kAdditiveId = 1197;
constexpr int kAverageId = 1207;
constexpr int kPlanetId = 1206;
constexpr int kDeepSkyId = 1029;
constexpr int kInputId = 1138;
constexpr int kOutputId = 1336;
constexpr int kStatusId = 1141;
constexpr int kCountIntervalMs = 1000;

// Gives null for a value outside the four cases, which OnStatusChanged shows as an empty text.
const char* StatusKey(LiveStackStatus status) {
    switch (status) {
    case LiveStackStatus::Stacked:
        return "ids_livestacknormal";
    case LiveStackStatus::NotTaken:
        return "ids_livestackvalfail";
    case LiveStackStatus::TooFewStars:
        return "ids_livestacknostars";
    case LiveStackStatus::NoMatches:
        return "ids_livestacknomatches";
    }
    return nullptr;
}

template <class Button> Button* MakeButton(QWidget* parent, int id, const QRect& place, const char* text) {
    auto* button = MakeDialogControl<Button>(parent, id, place);
    button->setText(QString::fromLatin1(text));
    return button;
}

QLabel* MakeText(QWidget* parent, const char* name, const QRect& place, const char* text) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(place);
    return label;
}

QGroupBox* MakeGroup(QWidget* parent, const char* name, const QRect& place, const char* title) {
    auto* group = new QGroupBox(QString::fromLatin1(title), parent);
    group->setObjectName(QString::fromLatin1(name));
    group->setGeometry(place);
    return group;
}

} // namespace

// The callback drops its status argument. OnStatusChanged asks the stacker again when the queued
// call runs, so after several quick changes the text shows the state at that moment and not an
// outdated one.
CCameraLiveStackDlg::CCameraLiveStackDlg(const CameraContext& context)
    : CCameraBaseDlg(context), stack_([this](LiveStackStatus) {
          // The stacker's thread: the text is set on the user-interface thread.
          QMetaObject::invokeMethod(
              this, [this] { OnStatusChanged(); }, Qt::QueuedConnection);
      }) {
    resize(190, 186);
    setFixedHeight(186);
    enable_ = MakeButton<QCheckBox>(this, kEnableId, {8, 4, 80, 20}, "Enable");
    align_ = MakeButton<QCheckBox>(this, kAlignId, {90, 4, 96, 20}, "Align Frames");
    number_ = new IntegerEntry(QString::number(kNumberId), QString::number(kNumberSpinId),
                               kLiveStackMinimumNumber, kLiveStackMaximumNumber, 2, this);
    number_->setGeometry(70, 28, 60, 22);
    number_->edit()->setAccessibleName(QStringLiteral("Number"));
    MakeCaption(this, QStringLiteral("Number:"), number_->edit(), {8, 30, 60, 18})
        ->setObjectName("NumberCaption");
    QGroupBox* mode = MakeGroup(this, "ModeGroup", {8, 54, 85, 62}, "Mode");
    additive_ = MakeButton<QRadioButton>(mode, kAdditiveId, {6, 18, 75, 18}, "Additive");
    average_ = MakeButton<QRadioButton>(mode, kAverageId, {6, 38, 75, 18}, "Average");
    QGroupBox* type = MakeGroup(this, "TypeGroup", {97, 54, 85, 62}, "Type");
    planet_ = MakeButton<QRadioButton>(type, kPlanetId, {6, 18, 75, 18}, "Planet");
    deepSky_ = MakeButton<QRadioButton>(type, kDeepSkyId, {6, 38, 75, 18}, "DeepSky");
    MakeText(this, "InputCaption", {8, 122, 50, 18}, "Input:");
    MakeText(this, "OutputCaption", {8, 142, 50, 18}, "Output:");
    MakeText(this, "StatusCaption", {8, 162, 50, 18}, "Status:");
    input_ = MakeDialogControl<QLabel>(this, kInputId, {60, 122, 122, 18});
    output_ = MakeDialogControl<QLabel>(this, kOutputId, {60, 142, 122, 18});
    status_ = MakeDialogControl<QLabel>(this, kStatusId, {60, 162, 122, 18});
    input_->setAccessibleName(QStringLiteral("Input"));
    output_->setAccessibleName(QStringLiteral("Output"));
    status_->setAccessibleName(QStringLiteral("Status"));
    AddAnchors({{kInputId, Anchor::Stretch}, {kOutputId, Anchor::Stretch}, {kStatusId, Anchor::Stretch}});

    Profile& profile = AppProfile();
    // The stored choices are loaded before the signals are connected. For mode and type, 0 selects
    // the first button of the group and any other value the second.
    number_->SetValue(settings::Get(profile, settings::kLiveStackNumber));
    (settings::Get(profile, settings::kLiveStackMode) != 0 ? average_ : additive_)->setChecked(true);
    (settings::Get(profile, settings::kLiveStackType) != 0 ? deepSky_ : planet_)->setChecked(true);
    align_->setChecked(settings::Get(profile, settings::kLiveStackAlign));

    // The clicked signal comes from the user alone, not from setChecked, so the code can correct a
    // box elsewhere without starting or stopping the stacker again.
    connect(enable_, &QCheckBox::clicked, this, &CCameraLiveStackDlg::OnEnable);
    connect(align_, &QCheckBox::clicked, this, &CCameraLiveStackDlg::OnAlignFrames);
    connect(number_->edit(), &QLineEdit::editingFinished, this, &CCameraLiveStackDlg::OnApplyNumber);
    // The spin's buttons step the edit first (connected before), then the stacker takes the number.
    for (QToolButton* step : number_->spin()->findChildren<QToolButton*>())
        connect(step, &QToolButton::clicked, this, &CCameraLiveStackDlg::OnApplyNumber);
    // Mode and type are stored at the click, but the stacker sees them only when OnEnable reads
    // the buttons at the next start.
    const auto writeKey = [](const settings::IntKey& key, int value) {
        settings::Put(AppProfile(), key, value);
    };
    connect(additive_, &QRadioButton::clicked, this, [=] { writeKey(settings::kLiveStackMode, 0); });
    connect(average_, &QRadioButton::clicked, this, [=] { writeKey(settings::kLiveStackMode, 1); });
    connect(planet_, &QRadioButton::clicked, this, [=] { writeKey(settings::kLiveStackType, 0); });
    connect(deepSky_, &QRadioButton::clicked, this, [=] { writeKey(settings::kLiveStackType, 1); });
    connect(&timer_, &QTimer::timeout, this, &CCameraLiveStackDlg::ShowCounts);
    // The timer runs for the dialog's whole life; ShowCounts returns at once while nothing is
    // stacked.
    timer_.start(kCountIntervalMs);
    UpdateControls();
}

// Stopping here, and not only in the member's own destructor, also clears the live stacking
// activity flag.
CCameraLiveStackDlg::~CCameraLiveStackDlg() {
    StopStacking();
}

// The common way out for Enable, a camera change and destruction. The check for a running stacker
// makes repeated calls harmless and leaves the activity flag alone when there is nothing to stop.
void CCameraLiveStackDlg::StopStacking() {
    if (!stack_.Running())
        return;
    stack_.Stop();
    SetCameraActivityFlags(false, ActivityLiveStacking);
}

void CCameraLiveStackDlg::OnCameraUpdate() {
    // Another camera (or none): the stack of the last one ends with it.
    if (stack_.Running() && stack_.Capture() != context().capture) {
        // The stacker still holds the earlier capture, so it is stopped before the controls are
        // set for the new one. An update that keeps the same capture leaves the stack running.
        StopStacking();
        enable_->setChecked(false);
    }
    if (!context().capture)
        enable_->setChecked(false);
    enable_->setEnabled(context().capture != nullptr);
    UpdateControls();
}

// Must follow each change of the running state or the camera. Number, mode and type are locked
// while stacking, since they are chosen before a start; alignment stays open because SetAlign
// works on a running stack.
void CCameraLiveStackDlg::UpdateControls() {
    const bool camera = context().capture != nullptr;
    const bool idle = !stack_.Running();
    EnableControls({additive_, average_, planet_, deepSky_, number_->edit(), number_->spin()},
                   camera && idle);
    align_->setEnabled(camera);
    // The last counts and status would otherwise stay on view after the stack has ended.
    if (idle) {
        input_->clear();
        output_->clear();
        status_->clear();
    }
}

// Acts as a toggle on the stacker's state, not on the state of the box. Without a capture neither
// branch runs, and the box is unchecked again below.
void CCameraLiveStackDlg::OnEnable() {
    if (stack_.Running()) {
        StopStacking();
    } else if (context().capture) {
        SetCameraActivityFlags(true, ActivityLiveStacking);
        LiveStackOptions options;
        options.mode = average_->isChecked() ? LiveStackMode::Average : LiveStackMode::Additive;
        options.subject = deepSky_->isChecked() ? LiveStackSubject::DeepSky : LiveStackSubject::Planet;
        options.align = align_->isChecked();
        // The stack starts with the stored number, and OnApplyNumber then replaces it with the
        // typed one if that is valid. With 10 stored and unreadable text in the box, the stack
        // runs on with 10 and the user gets the notice.
        options.number = settings::Get(AppProfile(), settings::kLiveStackNumber);
        stack_.Start(context().capture, options);
        OnApplyNumber();
    }
    // The box follows what really happened, so it does not stay checked when the stacker is not
    // running.
    enable_->setChecked(stack_.Running());
    UpdateControls();
}

void CCameraLiveStackDlg::OnAlignFrames(bool on) {
    settings::Put(AppProfile(), settings::kLiveStackAlign, on);
    stack_.SetAlign(on);
}

// Does nothing while idle, so a number typed before the start is checked and stored only when
// OnEnable calls this after starting.
void CCameraLiveStackDlg::OnApplyNumber() {
    if (!stack_.Running())
        return;
    bool ok = false;
    // toUInt clears ok for empty text, letters, a minus sign or a number too large for uint, so
    // these get the same notice as a number out of range.
    const uint number = number_->edit()->text().trimmed().toUInt(&ok);
    if (!ok || number < uint(kLiveStackMinimumNumber) || number > uint(kLiveStackMaximumNumber)) {
        number_->edit()->setFocus();
        ShowCameraNotice(this, QMessageBox::Warning,
                         lngx_format("ids_intminmax", {QString::number(kLiveStackMinimumNumber),
                                                       QString::number(kLiveStackMaximumNumber)}));
        return;
    }
    // Reached only by a number within the limits, so a rejected entry changes neither the profile
    // nor the running stack.
    settings::Put(AppProfile(), settings::kLiveStackNumber, int(number));
    stack_.SetNumber(int(number));
}

// Runs on the dialog's thread. No status yet and a status without a key both leave the text empty.
void CCameraLiveStackDlg::OnStatusChanged() {
    const std::optional<LiveStackStatus> status = stack_.Status();
    const char* key = status ? StatusKey(*status) : nullptr;
    status_->setText(key ? lngx_string(key) : QString());
}

void CCameraLiveStackDlg::ShowCounts() {
    if (!stack_.Running())
        return;
    input_->setText(QString::number(stack_.FramesIn()));
    output_->setText(QString::number(stack_.FramesOut()));
}
