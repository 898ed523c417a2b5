/*
 * Shows a USB camera's live histogram and edits its low and high levels. Edits and spins meet in
 * ApplyLevelEntry, which reads the camera's levels, changes them for the graph's channel, writes
 * them back and shows what the camera then reports. Histogram tables arrive by callback, wait in
 * the shared hand-off and reach the graph through a post to the dialog. The members streamingOn_
 * and colourNoticeOn_ remember which camera holds each callback, so that it is set once and
 * removed from the right one; OnCameraDetach must run while that camera still exists.
 */
#include "camera/ui/camera_histogram_dlg.h"

#include "camera/camera_thread_relay.h"
#include "camera/histogram_hand_off.h"
#include "camera/histogram_level_rules.h"
#include "camera/ui/camera_pane_areas.h"
#include "camera/ui/dialog_controls.h"
#include "platform/camera_source_kind.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/lngx/lngx.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>

namespace {

constexpr int kMaxLevelDigits = 3;

template <class Control> Control* Make(QWidget* parent, int id, const QRect& place) {
    return MakeDialogControl<Control>(parent, id, place);
}

// A spin beside its edit: up raises the value.
QScrollBar* MakeSpin(QWidget* parent, int id, const QRect& place) {
    auto* spin = Make<QScrollBar>(parent, id, place);
    spin->setOrientation(Qt::Vertical);
    // The bar clamps to this range, so a level outside 0 to 255 would show at the nearer end.
    spin->setRange(0, 255);
    spin->setInvertedAppearance(true);
    spin->setInvertedControls(true);
    return spin;
}

// Sets the edit to the number unless it shows that number already (no flicker, no lost caret).
void SetEditNumberIfChanged(QLineEdit* edit, unsigned value) {
    const QString text = QString::number(value);
    if (edit->text() != text)
        edit->setText(text);
}

// Without the blocker, showing a level would raise valueChanged, whose handler writes the level to
// the camera and shows it again.
void SetSpin(QScrollBar* spin, int value) {
    const QSignalBlocker quiet(spin);
    spin->setValue(value);
}

} // namespace

// The holder in self_ is shared with the camera callbacks, which copy the shared pointer and not
// the QPointer inside. That QPointer turns null when the dialog is destroyed, while the holder
// lives on for as long as a callback has it.
CCameraHistogramDlg::CCameraHistogramDlg(const CameraContext& context)
    : CCameraBaseDlg(context), graph_(new CHistogramGraph(*this, this)),
      channels_(Make<QComboBox>(this, 1106, {8, 104, 100, 22})),
      scale_(Make<QComboBox>(this, 1072, {8, 130, 100, 22})),
      lowEdit_(Make<QLineEdit>(this, 1039, {158, 104, 38, 22})),
      lowSpin_(MakeSpin(this, 1149, {196, 104, 16, 22})),
      highEdit_(Make<QLineEdit>(this, 1041, {158, 130, 38, 22})),
      highSpin_(MakeSpin(this, 1167, {196, 130, 16, 22})),
      defaults_(Make<QPushButton>(this, 1054, {8, 158, 100, 24})),
      auto_(Make<QPushButton>(this, 1035, {112, 158, 100, 24})),
      handOff_(std::make_shared<HistogramHandOff>()),
      self_(std::make_shared<const QPointer<CCameraHistogramDlg>>(this)) {
    CameraThreadRelay::Instance(); // made here, on the interface thread
    resize(220, 188);
    setFixedHeight(188);
    graph_->setObjectName(QStringLiteral("1060"));
    graph_->setGeometry(8, 4, 204, 96);
    auto* left = Make<QLabel>(this, 1141, {112, 106, 44, 20});
    auto* right = Make<QLabel>(this, 1177, {112, 132, 44, 20});
    left->setText(QStringLiteral("Left:"));
    right->setText(QStringLiteral("Right:"));
    defaults_->setText(QStringLiteral("Defaults"));
    auto_->setText(QStringLiteral("Auto"));
    AddAnchors({{1060, Anchor::Stretch},
                {1106, Anchor::LeftHalf},
                {1072, Anchor::LeftHalf},
                {1054, Anchor::LeftHalf},
                {1035, Anchor::RightHalf},
                {1039, Anchor::Right},
                {1041, Anchor::Right},
                {1141, Anchor::RightOfCentre},
                {1177, Anchor::RightOfCentre},
                {1149, Anchor::Right},
                {1167, Anchor::Right}});

    // What the side bar sets up right after making the window.
    lowEdit_->setMaxLength(kMaxLevelDigits);
    highEdit_->setMaxLength(kMaxLevelDigits);
    scale_->addItem(lngx_string("ids_linear"));
    scale_->addItem(lngx_string("ids_log"));
    const int scale = settings::Get(AppProfile(), settings::kCameraHistogramScale);
    graph_->SetLinear(scale == 0);
    // Entry 1 is chosen for every setting other than 0, matching the graph, which is linear only
    // at 0.
    scale_->setCurrentIndex(scale != 0 ? 1 : 0);

    // Return in an edit is handled after the key press, as a posted message would be.
    connect(
        lowEdit_, &QLineEdit::returnPressed, this, [this] { ApplyLevelEntry(true); }, Qt::QueuedConnection);
    connect(
        highEdit_, &QLineEdit::returnPressed, this, [this] { ApplyLevelEntry(false); }, Qt::QueuedConnection);
    // The edit must be filled first, because ApplyLevelEntry takes its number from the edit's text
    // and not from the spin.
    connect(lowSpin_, &QScrollBar::valueChanged, this, [this](int v) {
        lowEdit_->setText(QString::number(v));
        ApplyLevelEntry(true);
    });
    connect(highSpin_, &QScrollBar::valueChanged, this, [this](int v) {
        highEdit_->setText(QString::number(v));
        ApplyLevelEntry(false);
    });
    connect(defaults_, &QPushButton::clicked, this, &CCameraHistogramDlg::OnDefaults);
    connect(auto_, &QPushButton::clicked, this, &CCameraHistogramDlg::OnAuto);
    // The activated signal comes only from a choice by the user, so filling the list in code does
    // not run the handler.
    connect(channels_, &QComboBox::activated, this, &CCameraHistogramDlg::OnChannelChanged);
    connect(scale_, &QComboBox::activated, this, &CCameraHistogramDlg::OnScaleChanged);
}

// Calls no camera: one may be gone already. A callback left behind only posts work that finds no
// dialog.
CCameraHistogramDlg::~CCameraHistogramDlg() = default;

// A camera handed over while this group was not shown never detached it; it may be gone, so it is
// only forgotten.
void CCameraHistogramDlg::ForgetStaleCamera() {
    // Only the addresses are compared. Clearing a pointer that no longer matches keeps StopStream
    // from calling through it.
    if (streamingOn_ != HistogramCamera())
        streamingOn_ = nullptr;
    if (colourNoticeOn_ != HistogramCamera())
        colourNoticeOn_ = nullptr;
}

NativeCameraInterface* CCameraHistogramDlg::HistogramCamera() const {
    return context().sourceKind == int(CameraSourceKind::UsbCamera) ? context().camera : nullptr;
}

void CCameraHistogramDlg::OnCameraDetach() {
    // The camera that was handed over still exists while the side bar detaches from it.
    StopStream();
    if (colourNoticeOn_)
        colourNoticeOn_->picture().SetColorModeCallback(nullptr);
    colourNoticeOn_ = nullptr;
}

// May run repeatedly for the same camera: the controls and graph are refreshed each time, but the
// two callbacks are set only when the camera is not already the remembered one.
void CCameraHistogramDlg::OnCameraUpdate() {
    ForgetStaleCamera();
    NativeCameraInterface* camera = HistogramCamera();
    for (QWidget* control : std::initializer_list<QWidget*>{lowEdit_, highEdit_, lowSpin_, highSpin_,
                                                            defaults_, auto_, channels_, scale_})
        control->setEnabled(camera != nullptr);
    if (!camera) {
        StopStream();
        graph_->SetActive(false);
        graph_->ClearHistograms();
        return;
    }
    graph_->SetActive(true);
    // The colour state must be known first, since ShowChannelState picks the channel and the list
    // entries from it.
    ReadGrey();
    ShowChannelState();
    if (colourNoticeOn_ != camera) {
        colourNoticeOn_ = camera;
        camera->picture().SetColorModeCallback([self = self_] {
            // The callback touches no widget itself, as widgets may be used on the interface
            // thread only; the work is posted to the dialog.
            CameraThreadRelay::Instance().Post<CCameraHistogramDlg>(
                self, [](CCameraHistogramDlg& dialog) { dialog.OnChromeChanged(); });
        });
    }
    UpdateHistogramStream();
}

// Grey when the side bar knows a monochrome camera, else as the camera says; unchanged when it
// cannot tell.
void CCameraHistogramDlg::ReadGrey() {
    NativeCameraInterface* camera = HistogramCamera();
    if (context().colorMode == 0) {
        grey_ = true;
        return;
    }
    // A failed read keeps the earlier grey_.
    int grey = 0;
    if (camera && camera->picture().GetColorMode(&grey) >= 0)
        grey_ = grey != 0;
}

// Goes back to the grey or the all-colours channel, so a single colour picked by the user does not
// outlast a camera update or a colour mode change. The graph's channel is set before the list and
// the levels are filled, because both read it.
void CCameraHistogramDlg::ShowChannelState() {
    graph_->SetGrey(grey_);
    graph_->SetChannel(grey_ ? HistogramChannel::Grey : HistogramChannel::AllColour);
    graph_->ClearHistograms();
    FillChannelList();
    ShowLevels();
}

void CCameraHistogramDlg::FillChannelList() {
    const QSignalBlocker quiet(channels_);
    channels_->clear();
    if (grey_) {
        channels_->addItem(lngx_string("ids_gray"));
        channels_->setCurrentIndex(0);
        return;
    }
    // The order matters: OnChannelChanged passes the entry's index to ChannelOfEntry, and index 3,
    // the last entry, is the one selected for AllColour.
    for (const char* key : {"ids_blue", "ids_green", "ids_red", "ids_rgb"})
        channels_->addItem(lngx_string(key));
    const int channel = int(graph_->channel());
    channels_->setCurrentIndex(channel == int(HistogramChannel::AllColour) ? 3 : std::min(channel, 3));
}

// Shows what the camera reports, not what was asked for. If the read fails, the edits and spins
// keep their numbers.
void CCameraHistogramDlg::ShowLevels() {
    HistogramLevels levels;
    if (!GetLevels(levels))
        return;
    const auto [low, high] = HistogramShownLevels(levels, graph_->channel());
    SetEditNumberIfChanged(lowEdit_, unsigned(low));
    SetEditNumberIfChanged(highEdit_, unsigned(high));
    SetSpin(lowSpin_, low);
    SetSpin(highSpin_, high);
}

// The camera fills both arrays in place, so the caller may use them only after true.
bool CCameraHistogramDlg::GetLevels(HistogramLevels& levels) {
    NativeCameraInterface* camera = HistogramCamera();
    return camera && camera->levels().GetLevels(levels.low.data(), levels.high.data()) >= 0;
}

// Returns false with the controls untouched when there is no camera or it refuses the levels.
bool CCameraHistogramDlg::SetLevels(const HistogramLevels& levels) {
    NativeCameraInterface* camera = HistogramCamera();
    if (!camera || camera->levels().PutLevels(levels.low.data(), levels.high.data()) < 0)
        return false;
    ShowLevels();
    return true;
}

void CCameraHistogramDlg::ApplyLevelEntry(bool low) {
    if (!HistogramCamera())
        return;
    const std::optional<int> v = ParseLevelEntry((low ? lowEdit_ : highEdit_)->text());
    HistogramLevels before;
    // Text that gives no number, or a failed read, ends here with nothing written. The present
    // levels are needed because the entry alters them for one channel choice and the whole set is
    // written back.
    if (!v || !GetLevels(before))
        return;
    const HistogramLevels after =
        low ? ApplyLowEntry(before, graph_->channel(), *v) : ApplyHighEntry(before, graph_->channel(), *v);
    SetLevels(after);
    // SetLevels refreshes the controls only on success. After a refusal this call replaces the
    // typed number with the level the camera still has.
    ShowLevels();
    if (!(after == before))
        graph_->update();
}

void CCameraHistogramDlg::OnDefaults() {
    if (!HistogramCamera())
        return;
    SetLevels(HistogramLevels{});
    ShowLevels();
    graph_->update();
}

void CCameraHistogramDlg::OnAuto() {
    NativeCameraInterface* camera = HistogramCamera();
    if (!camera)
        return;
    // The camera works out the levels itself, so they are read back for display.
    camera->levels().AutoLevels();
    ShowLevels();
    graph_->update();
}

void CCameraHistogramDlg::OnChannelChanged() {
    if (!HistogramCamera())
        return;
    if (grey_) {
        graph_->SetChannel(HistogramChannel::Grey);
    } else if (channels_->currentIndex() >= 0) {
        graph_->SetChannel(ChannelOfEntry(false, channels_->currentIndex()));
        HistogramLevels levels;
        // Picking all colours can change the camera as well as the view: the levels joined from
        // its present ones are written back. If they cannot be read, nothing is written.
        if (graph_->channel() == HistogramChannel::AllColour && GetLevels(levels))
            SetLevels(JoinColourLevels(levels));
    }
    ShowLevels();
    graph_->update();
}

void CCameraHistogramDlg::OnScaleChanged() {
    const int entry = scale_->currentIndex();
    // The entry index is itself the stored value, 0 for linear and 1 for logarithmic, which the
    // constructor reads back.
    settings::Put(AppProfile(), settings::kCameraHistogramScale, entry);
    graph_->SetLinear(entry == 0);
    update();
    graph_->update();
}

void CCameraHistogramDlg::OnChromeChanged() {
    // This runs from a post, so the camera may have been taken out of the context since the notice
    // was sent.
    if (!HistogramCamera())
        return;
    ReadGrey();
    ShowChannelState();
}

void CCameraHistogramDlg::UpdateHistogramStream() {
    // From here streamingOn_ is either null or the present camera, so the calls below cannot reach
    // an older one.
    ForgetStaleCamera();
    NativeCameraInterface* camera = HistogramCamera();
    // A collapsed group takes no tables; the stream starts when a later call finds it expanded.
    if (!camera || !HistogramGroupExpanded()) {
        StopStream();
        return;
    }
    // The callback is already in place on this camera.
    if (streamingOn_ == camera)
        return;
    StopStream();
    streamingOn_ = camera;
    // The camera travels with each post only as the tables' origin, never to be called.
    camera->levels().SetHistogramCallback([handOff = handOff_, self = self_,
                                           camera](const HistogramTables& tables) {
        // Only the buffer's number is posted, not the tables. A negative number posts nothing.
        const int buffer = handOff->Publish(tables);
        if (buffer >= 0)
            CameraThreadRelay::Instance().Post<CCameraHistogramDlg>(
                self,
                [buffer, camera](CCameraHistogramDlg& dialog) { dialog.OnHistogramReady(buffer, camera); });
    });
}

void CCameraHistogramDlg::StopStream() {
    if (streamingOn_)
        streamingOn_->levels().SetHistogramCallback(nullptr);
    streamingOn_ = nullptr;
}

// A post may still arrive after the stream stopped or moved to another camera. Consume is called
// even then, so the hand-off is told of the buffer, but the graph takes the data only if its
// source is the camera now streaming. For example, tables from camera A that arrive once B is
// streaming are dropped.
void CCameraHistogramDlg::OnHistogramReady(int buffer, const NativeCameraInterface* source) {
    handOff_->Consume(buffer, [&](const HistogramData& data) {
        if (streamingOn_ && streamingOn_ == source)
            graph_->SetHistograms(data);
    });
}

// The mask lets other flags pass unnoticed: bits 4 gives 0 and does nothing, while bits 6 gives 2
// and checks the stream again.
void CCameraHistogramDlg::OnActivityFlags(bool, std::uint32_t bits) {
    // Recording (1) or the live state (2) changed.
    if (HistogramCamera() && (bits & 3u))
        UpdateHistogramStream();
}
