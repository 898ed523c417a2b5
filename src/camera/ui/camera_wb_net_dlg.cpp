/*
 * Shows white-balance parameters of a network camera as slider rows and writes the user's changes
 * back. The base group owns the rows and their traffic with the camera, while the two derived
 * dialogs add their own sliders and the control for automatic balance. Network() is the gate: it
 * yields the camera only for the matching family, and every write takes the camera from it.
 * ReadSliders refreshes range, default and adjustability of the rows, so OnCameraUpdate calls it
 * before enabling anything. Notices from the camera arrive in OnNetParam, which leaves a dragged
 * row alone.
 */
#include "camera/ui/camera_wb_net_dlg.h"

#include "camera/ui/camera_pane_areas.h"
#include "camera/ui/dialog_radio_row.h"
#include "platform/camera_source_kind.h"
#include "sdk/camera/net_camera.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <algorithm>
#include <cstring>

namespace {

// Device-record flags of the white-balance families.
constexpr std::uint32_t kCheckFlag = 0x10, kGainFlag = 0x40, kFourKFlag = 0x800;
constexpr int kOnePushId = 1158, kAutomaticId = 1347;
constexpr int kTempTintDefaultsId = 1164, kFourKDefaultsId = 1460;
constexpr int kGlobalAutoId = 1162, kManualId = 1461, kRoiId = 1463;
constexpr int kManualMode = 0;

} // namespace

// Shows a camera value or a default. The text is set directly and not through OnMoved, because
// that would also write the number to the camera.
void NetParamSlider::Show(int value) const {
    SetSliderQuietly(slider, value);
    text->setText(QString::number(value));
}

CCameraNetWBGroup::CCameraNetWBGroup(const CameraContext& context, bool gains)
    : CCameraBaseDlg(context), gains_(gains) {}

void CCameraNetWBGroup::AddSlider(int param, const char* caption, int sliderId, int textId, int minimum,
                                  int maximum, int y) {
    NetParamSlider row;
    row.param = param;
    // A long caption takes a line of its own above the slider.
    const bool above = std::strlen(caption) > 10;
    // "Color Temperature:" has 18 characters, so with y 4 its slider goes to 22 and the next free
    // line is 48. "Tint:" shares its line with the slider.
    const int sliderY = above ? y + 18 : y;
    row.slider = MakeDialogSlider(this, sliderId, {above ? 6 : 80, sliderY, above ? 164 : 98, 20});
    MakeCaption(this, QString::fromLatin1(caption), row.slider, {6, y, above ? 160 : 72, 18});
    row.text = MakeDialogControl<QLabel>(this, textId, {172, sliderY, 42, 20});
    row.text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SetSliderRangeQuietly(row.slider, minimum, maximum);
    row.slider->setEnabled(false);
    AddAnchors({{sliderId, Anchor::Stretch}, {textId, Anchor::Right}});
    // The handlers keep the index and not a pointer, because a later push_back may move the rows
    // in memory. Rows must therefore not be removed or reordered.
    const std::size_t index = rows_.size();
    rows_.push_back(row);
    connect(row.slider, &QSlider::valueChanged, this,
            [this, index](int value) { OnMoved(rows_[index], value); });
    connect(row.slider, &QSlider::sliderReleased, this, [this, index] { OnReleased(rows_[index]); });
    // Rows may be added in any order of y; the lowest one decides where the buttons start.
    bottom_ = std::max(bottom_, sliderY + 26);
}

// Gives null for other sources, without a connected camera or when colorMode is 0, which the
// callers take as "do nothing" or "disable".
OrvipanCamera* CCameraNetWBGroup::Network() const {
    const CameraContext& c = context();
    if (c.sourceKind != int(CameraSourceKind::NetworkCamera) || !c.network || !c.colorMode)
        return nullptr;
    // The 4k cameras balance by gains whether or not they carry the gain flag.
    const std::uint32_t flags = c.networkDevice.Flags();
    // The two families exclude each other: flags 0x50 give the camera to a gain group and null to
    // a temperature group, and flags 0x10 do the reverse.
    const bool gainFamily = (flags & (kGainFlag | kFourKFlag)) != 0;
    return gainFamily == gains_ ? c.network : nullptr;
}

bool CCameraNetWBGroup::Fixed(int param) const {
    // Looks only at the device record, so it also answers when Network() is null.
    return !context().networkDevice.ParamEntry(param).available;
}

bool CCameraNetWBGroup::AnyAdjustable() const {
    // Valid only after ReadSliders; until then no row is adjustable.
    return std::any_of(rows_.begin(), rows_.end(), [](const NetParamSlider& row) { return row.adjustable; });
}

// Runs through the rows even without a camera, so that `adjustable` and `dragging` do not survive
// from the previous one.
void CCameraNetWBGroup::ReadSliders() {
    OrvipanCamera* network = Network();
    for (NetParamSlider& row : rows_) {
        const NetCameraDevice::Param entry = context().networkDevice.ParamEntry(row.param);
        row.adjustable = network && entry.available;
        row.dragging = false;
        row.defaultValue = entry.defaultValue;
        if (!network)
            continue;
        // The range goes first, because a QSlider clamps its value to the current range. An
        // unavailable parameter keeps the range it had.
        if (entry.available)
            SetSliderRangeQuietly(row.slider, entry.minimum, entry.maximum);
        // A row that cannot be adjusted still shows the camera's value; after a failed read the
        // old number stays.
        if (int value = 0; Orvipan_get_Para(network, row.param, &value) >= 0)
            row.Show(value);
    }
}

void CCameraNetWBGroup::WriteDefaults() {
    OrvipanCamera* network = Network();
    // Uses the defaults stored by the last ReadSliders and skips the rows which that call found
    // not adjustable.
    for (const NetParamSlider& row : rows_) {
        if (!network || !row.adjustable)
            continue;
        Orvipan_put_Para(network, row.param, row.defaultValue);
        row.Show(row.defaultValue);
    }
}

void CCameraNetWBGroup::OnMoved(NetParamSlider& row, int value) {
    row.text->setText(QString::number(value));
    OrvipanCamera* network = Network();
    if (!network || !row.adjustable)
        return;
    // Set before the write, so that a notice caused by this write already finds the row held.
    // Moves by key or wheel do not press the slider down, so notices for them are shown.
    row.dragging = row.slider->isSliderDown();
    Orvipan_put_Para(network, row.param, value);
}

void CCameraNetWBGroup::OnReleased(NetParamSlider& row) {
    // Cleared first, and also without a camera: left set, it would keep OnNetParam from updating
    // this row.
    row.dragging = false;
    if (OrvipanCamera* network = Network())
        if (int value = 0; Orvipan_get_Para(network, row.param, &value) >= 0 && !row.dragging)
            row.Show(value);
}

void CCameraNetWBGroup::OnNetParam(int id, long long value) {
    if (!Network())
        return;
    // A notice for a parameter without a row, such as the automatic white balance, changes nothing
    // here.
    for (const NetParamSlider& row : rows_)
        if (row.param == id && !row.dragging)
            row.Show(int(value));
}

// ---- colour temperature and tint ------------------------------------------------------------------

CCameraNetTempTintWBDlg::CCameraNetTempTintWBDlg(const CameraContext& context, bool check)
    : CCameraNetWBGroup(context, false), check_(check) {
    // These limits serve until ReadSliders brings the camera's own. The first row ends at 48,
    // which becomes the line of the tint row, and that one ends at 74.
    AddSlider(NetParam::WbTemperature, "Color Temperature:", 1170, 1180, 2000, 15000, 4);
    AddSlider(NetParam::WbTint, "Tint:", 1183, 1188, 200, 2500, SlidersBottom());
    // Relies on the order of the two AddSlider calls: row 0 is temperature, row 1 is tint.
    rows_[0].Show(6503);
    rows_[1].Show(1000);
    int y = SlidersBottom();
    if (check_) {
        automatic_ = MakeDialogControl<QCheckBox>(this, kAutomaticId, {6, y, 170, 22});
        automatic_->setText(QStringLiteral("Auto White Balance"));
        // clicked comes only from the user and not from setChecked, so OnCameraUpdate can set the
        // box without writing to the camera.
        connect(automatic_, &QCheckBox::clicked, this, &CCameraNetTempTintWBDlg::OnAutomatic);
        automatic_->setEnabled(false);
        y += 26;
    } else {
        onePush_ = MakeDialogControl<QPushButton>(this, kOnePushId, {6, y, 100, 24});
        onePush_->setText(QStringLiteral("White Balance"));
        connect(onePush_, &QPushButton::clicked, this, &CCameraNetTempTintWBDlg::OnOnePush);
        onePush_->setEnabled(false);
        AddAnchors({{kOnePushId, Anchor::LeftHalf}});
    }
    // With the check box the button has a line of its own and is centred; otherwise it stands to
    // the right of the one push.
    defaults_ = MakeDialogControl<QPushButton>(this, kTempTintDefaultsId, {check_ ? 70 : 112, y, 100, 24});
    defaults_->setText(QStringLiteral("Defaults"));
    defaults_->setEnabled(false);
    AddAnchors({{kTempTintDefaultsId, check_ ? Anchor::Center : Anchor::RightHalf}});
    connect(defaults_, &QPushButton::clicked, this, &CCameraNetTempTintWBDlg::OnDefaults);
    resize(220, y + 30);
    setFixedHeight(y + 30);
}

// Temperature and tint can be set, and the white balance is not permanently automatic.
bool CCameraNetTempTintWBDlg::Supported() const {
    const NetCameraDevice::Param automatic = context().networkDevice.ParamEntry(NetParam::AutoWhiteBalance);
    // An unavailable automatic parameter is judged by its default: 0 still allows the sliders, any
    // other value rules them out.
    return !Fixed(NetParam::WbTemperature) && !Fixed(NetParam::WbTint) &&
           (automatic.available || automatic.defaultValue == 0);
}

void CCameraNetTempTintWBDlg::OnCameraUpdate() {
    OrvipanCamera* network = Network();
    const std::uint32_t flags = context().networkDevice.Flags();
    const bool usable = network && Supported();
    // Called even when the group is not usable, so that the rows drop the state of an earlier
    // camera.
    ReadSliders();
    const bool automaticFree = !Fixed(NetParam::AutoWhiteBalance);
    bool automaticOn = false;
    if (check_) {
        int value = 0;
        // A failed read counts as off, which leaves the sliders open to the user.
        automaticOn =
            usable && Orvipan_get_Para(network, NetParam::AutoWhiteBalance, &value) >= 0 && value != 0;
        automatic_->setChecked(automaticOn);
        automatic_->setEnabled(usable && (flags & kCheckFlag) && automaticFree);
    } else {
        // The check flag decides between the two controls: the box needs it set, the one push
        // needs it clear.
        onePush_->setEnabled(usable && !(flags & kCheckFlag) && automaticFree);
    }
    for (const NetParamSlider& row : rows_)
        row.slider->setEnabled(usable && !automaticOn);
    defaults_->setEnabled(usable);
}

void CCameraNetTempTintWBDlg::OnAutomatic(bool on) {
    OrvipanCamera* network = Network();
    if (!network || Fixed(NetParam::AutoWhiteBalance))
        return;
    Orvipan_put_Para(network, NetParam::AutoWhiteBalance, on ? 1 : 0);
    // The sliders are locked or freed at once, without waiting for another OnCameraUpdate.
    for (const NetParamSlider& row : rows_)
        row.slider->setEnabled(!on && Supported());
}

void CCameraNetTempTintWBDlg::OnOnePush() {
    OrvipanCamera* network = Network();
    // The same value 1 switches lasting automatic balance on where the check flag is set, so the
    // flag is tested again before writing.
    if (network && !Fixed(NetParam::AutoWhiteBalance) && !(context().networkDevice.Flags() & kCheckFlag))
        Orvipan_put_Para(network, NetParam::AutoWhiteBalance, 1);
}

void CCameraNetTempTintWBDlg::OnDefaults() {
    // WriteDefaults tests each row by itself; Supported adds the case where the balance is
    // permanently automatic.
    if (Network() && Supported())
        WriteDefaults();
}

// ---- channel gains --------------------------------------------------------------------------------

CCameraNetGainWBDlg::CCameraNetGainWBDlg(const CameraContext& context, Kind kind)
    : CCameraNetWBGroup(context, true), kind_(kind) {
    // The captions are short enough to share a line with their sliders, so rows 26 apart end at
    // 82.
    AddSlider(NetParam::WbRed, "Red:", 1451, 1454, -127, 127, 4);
    AddSlider(NetParam::WbGreen, "Green:", 1452, 1455, -127, 127, 30);
    AddSlider(NetParam::WbBlue, "Blue:", 1453, 1456, -127, 127, 56);
    for (const NetParamSlider& row : rows_)
        row.Show(0);
    int y = SlidersBottom();
    int defaultsId = kTempTintDefaultsId;
    // Only the control of this kind is created. The others stay null or empty, so OnCameraUpdate
    // must branch on the same kind before using them.
    switch (kind_) {
    case Kind::OnePush:
        onePush_ = MakeDialogControl<QPushButton>(this, kOnePushId, {6, y, 100, 24});
        onePush_->setText(QStringLiteral("White Balance"));
        onePush_->setEnabled(false);
        AddAnchors({{kOnePushId, Anchor::LeftHalf}});
        connect(onePush_, &QPushButton::clicked, this, [this] {
            if (OrvipanCamera* network = Network(); network && !Fixed(NetParam::AutoWhiteBalance))
                Orvipan_put_Para(network, NetParam::AutoWhiteBalance, 1);
        });
        break;
    case Kind::Check:
        automatic_ = MakeDialogControl<QCheckBox>(this, kAutomaticId, {6, y, 170, 22});
        automatic_->setText(QStringLiteral("Auto White Balance"));
        automatic_->setEnabled(false);
        y += 26;
        connect(automatic_, &QCheckBox::clicked, this, [this](bool on) {
            if (OrvipanCamera* network = Network(); network && !Fixed(NetParam::AutoWhiteBalance))
                Orvipan_put_Para(network, NetParam::AutoWhiteBalance, on ? 1 : 0);
        });
        break;
    case Kind::FourK:
        // Radio order: the mode numbers' order (Manual 0, Global Auto 1, ROI 2).
        modes_ = MakeRadioRow(
            this,
            {{kManualId, QStringLiteral("Manual")},
             {kGlobalAutoId, QStringLiteral("Global Auto")},
             {kRoiId, QStringLiteral("ROI")}},
            6, y, 96, [this](int mode) { OnMode(mode); }, 2);
        EnableRadios(modes_, false);
        y += 50;
        // This kind uses another id for its Defaults button; creation and anchoring below both
        // take it from the variable.
        defaultsId = kFourKDefaultsId;
        break;
    }
    defaults_ =
        MakeDialogControl<QPushButton>(this, defaultsId, {kind_ == Kind::OnePush ? 112 : 70, y, 100, 24});
    defaults_->setText(QStringLiteral("Defaults"));
    defaults_->setEnabled(false);
    AddAnchors({{defaultsId, kind_ == Kind::OnePush ? Anchor::RightHalf : Anchor::Center}});
    connect(defaults_, &QPushButton::clicked, this, [this] { WriteDefaults(); });
    resize(220, y + 30);
    setFixedHeight(y + 30);
}

// Network() has already tested for a gain camera; this tells the kinds apart. Flags 0x40 fit
// OnePush and 0x50 fit Check. The kinds can overlap: 0x840 fits both OnePush and FourK.
bool CCameraNetGainWBDlg::FamilyMatches() const {
    const std::uint32_t flags = context().networkDevice.Flags();
    switch (kind_) {
    case Kind::OnePush:
        return !(flags & kCheckFlag);
    case Kind::Check:
        return flags & kCheckFlag;
    case Kind::FourK:
        return flags & kFourKFlag;
    }
    return false;
}

// With `manualOnly` false the mode is ignored and only the row's own adjustability counts.
void CCameraNetGainWBDlg::EnableSliders(bool manualOnly, int mode) {
    for (const NetParamSlider& row : rows_)
        row.slider->setEnabled(row.adjustable && (!manualOnly || mode == kManualMode));
}

void CCameraNetGainWBDlg::OnCameraUpdate() {
    // Must come first, because EnableSliders and AnyAdjustable use the flags it sets.
    ReadSliders();
    OrvipanCamera* network = Network();
    const bool family = network && FamilyMatches();
    const bool automaticFree = !Fixed(NetParam::AutoWhiteBalance);
    int mode = kManualMode;
    // True only for the 4k kind with a mode actually read. Otherwise the sliders are not tied to a
    // mode, and no radio is checked from an unread value.
    const bool modeRead =
        kind_ == Kind::FourK && family && Orvipan_get_Para(network, NetParam::AutoWhiteBalance, &mode) >= 0;
    if (modeRead)
        CheckRadio(modes_, mode);
    EnableSliders(modeRead, mode);
    defaults_->setEnabled(AnyAdjustable());
    switch (kind_) {
    case Kind::OnePush:
        onePush_->setEnabled(family && automaticFree && AnyAdjustable());
        break;
    case Kind::Check: {
        int on = 0;
        // `on` is tested last, after the read has filled it; without the family or after a failed
        // read the box is cleared.
        automatic_->setChecked(family && Orvipan_get_Para(network, NetParam::AutoWhiteBalance, &on) >= 0 &&
                               on);
        automatic_->setEnabled(family && automaticFree && AnyAdjustable());
        break;
    }
    case Kind::FourK:
        EnableRadios(modes_, family);
        SyncAreaOverlays();
        break;
    }
}

void CCameraNetGainWBDlg::OnMode(int mode) {
    if (OrvipanCamera* network = Network(); network && FamilyMatches())
        Orvipan_put_Para(network, NetParam::AutoWhiteBalance, mode);
    // Mode 0 frees the adjustable sliders, while 1 and 2 lock them, without reading the mode back.
    EnableSliders(true, mode);
    SyncAreaOverlays();
}
