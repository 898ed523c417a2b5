/*
 * Fills the live size, snap size and format lists from the source the context describes, and turns
 * the user's choices into messages posted to the camera main window. OnCameraUpdate resets the
 * per-camera state and rebuilds the lists; OnActivityFlags then refills or greys controls as
 * activities start and stop, and OnPresetLoaded realigns them after a factory preset. The
 * stillMode_ bits decide what the snap list holds and whether it can be chosen from. While code
 * moves a selection, filling_ has to be true, or the change handlers would take it for a user's
 * choice and could post a resolution change.
 */
#include "camera/ui/camera_preview_dlg.h"

#include "camera/capture_format_list.h"
#include "camera/capture_resolutions.h"
#include "camera/side_bar_groups.h"
#include "camera/ui/camera_notice.h"
#include "camera/ui/dialog_controls.h"
#include "document/live_geometry.h"
#include "platform/activity_flags.h"
#include "platform/camera_source_kind.h"
#include "platform/command_ids.h"
#include "platform/message_ids.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/lngx/lngx.h"

#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

namespace {

constexpr int kLiveId = 1143;
constexpr int kSnapId = 1147;
constexpr int kFormatId = 1152;
constexpr int kSnapButtonId = 1092;
constexpr int kRecordButtonId = 1101;
// The live size changed; the activities that hold the lists.
constexpr std::uint32_t kLiveSizeChanged = 0x2;
// The kLiveSizeChanged bit is not in this mask, so a size change on its own refills lists in
// OnActivityFlags and returns before the controls are enabled or disabled there.
constexpr std::uint32_t kWatchedActivity = 0xE1D;
// These lock the live size but leave the format list usable, and the snap list too on a native
// camera with stills.
constexpr std::uint32_t kStreamingActivity =
    ActivityRecording | ActivityBroadcasting | ActivityLiveStacking | ActivityLiveStitching | ActivityLiveEdf;
// These lock the three lists and both buttons, and are tested before the streaming ones.
constexpr std::uint32_t kCaptureActivity = ActivityStillPending | ActivityTimeLapse;

// The text also serves as a key: AddUnique and SelectText look sizes up by it, so a size has to be
// formatted here both when it is listed and when it is searched for.
QString ResolutionText(int width, int height) {
    return QStringLiteral("%1 %2 %3").arg(width).arg(lngx_string("ids_mul")).arg(height);
}

// Snap: a filled circle; record: a red circle; stop: a square.
enum class ButtonPicture { Snap, Record, Stop };
QIcon Picture(ButtonPicture kind, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The shape takes the middle 60 percent: at size 20 it is 12 by 12, starting at 4, 4, and the
    // Snap outline is 2 wide.
    const QRectF r(size * 0.2, size * 0.2, size * 0.6, size * 0.6);
    switch (kind) {
    case ButtonPicture::Snap:
        painter.setPen(QPen(Qt::darkGray, size / 10.0));
        painter.setBrush(Qt::white);
        painter.drawEllipse(r);
        break;
    case ButtonPicture::Record:
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(220, 30, 30));
        painter.drawEllipse(r);
        break;
    case ButtonPicture::Stop:
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(60, 60, 60));
        painter.drawRect(r);
        break;
    }
    return QIcon(pixmap);
}

// The first entry with a given text keeps its data and later ones are dropped, so a position in
// the list can differ from the index stored as its data.
void AddUnique(QComboBox* combo, const QString& text, int data) {
    if (combo->findText(text) < 0)
        combo->addItem(text, data);
}

// Without a match the current selection stays as it is.
void SelectText(QComboBox* combo, const QString& text) {
    const int index = combo->findText(text);
    if (index >= 0)
        combo->setCurrentIndex(index);
}

QLabel* Caption(QWidget* parent, const QString& text, QWidget* control, int top) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(8, top, 54, 22);
    label->setBuddy(control);
    return label;
}

} // namespace

void SelectComboByData(QComboBox* combo, int* value) {
    const int index = combo->findData(*value);
    if (index >= 0) {
        combo->setCurrentIndex(index);
        return;
    }
    // An empty list ends with no selection. The value becomes 0, not the data of item 0, so the
    // two agree when the first entry carries 0.
    combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
    *value = 0;
}

CCameraPreviewDlg::CCameraPreviewDlg(const CameraContext& context)
    : CCameraBaseDlg(context), live_(MakeDialogControl<QComboBox>(this, kLiveId, {64, 4, 118, 22})),
      snap_(MakeDialogControl<QComboBox>(this, kSnapId, {64, 30, 118, 22})),
      format_(MakeDialogControl<QComboBox>(this, kFormatId, {64, 56, 118, 22})),
      snapButton_(MakeDialogControl<QPushButton>(this, kSnapButtonId, {8, 84, 85, 28})),
      record_(MakeDialogControl<QPushButton>(this, kRecordButtonId, {97, 84, 85, 28})) {
    resize(190, 116);
    setFixedHeight(116);
    Caption(this, QStringLiteral("Live:"), live_, 4);
    Caption(this, QStringLiteral("Snap:"), snap_, 30);
    Caption(this, QStringLiteral("Format:"), format_, 56);
    snapButton_->setText(QStringLiteral("Snap"));
    record_->setText(QStringLiteral("Record"));
    // Scales with the screen: 20 at 96 dpi, 25 at 120 dpi.
    const int picture = 20 * logicalDpiX() / 96;
    snapButton_->setIconSize({picture, picture});
    record_->setIconSize({picture, picture});
    snapButton_->setIcon(Picture(ButtonPicture::Snap, picture));
    // Has to follow setIconSize, because it takes the picture's size from the button.
    ShowRecordPicture(false);
    const int stored = settings::Get(AppProfile(), settings::kCameraPreviewCapture);
    // Kept as stored, without a range check; FillCaptureFormats replaces a value that the list
    // does not offer by 0.
    captureFormat_ = stored;
    AddAnchors({{kLiveId, Anchor::Stretch},
                {kSnapId, Anchor::Stretch},
                {kFormatId, Anchor::Stretch},
                {kSnapButtonId, Anchor::LeftHalf},
                {kRecordButtonId, Anchor::RightHalf}});
    // currentIndexChanged also fires when code moves the selection, hence the filling_ test in the
    // handlers. The format list uses activated, which fires for the user's choice alone.
    connect(live_, &QComboBox::currentIndexChanged, this, &CCameraPreviewDlg::OnLiveResolutionChange);
    connect(snap_, &QComboBox::currentIndexChanged, this, &CCameraPreviewDlg::OnSnapResolutionChange);
    connect(format_, &QComboBox::activated, this, &CCameraPreviewDlg::OnFormatChange);
    connect(snapButton_, &QPushButton::clicked, this,
            [] { PostToCameraMainWindow(msg::MSG_SEND_COMMAND, cmd::ID_CAPTURE_IMAGE); });
    connect(record_, &QPushButton::clicked, this, &CCameraPreviewDlg::OnRecord);
}

// Null for a network camera even when the context carries a camera pointer, because the source
// kind is tested first.
NativeCameraInterface* CCameraPreviewDlg::Native() const {
    return context().sourceKind == int(CameraSourceKind::UsbCamera) ? context().camera : nullptr;
}

bool CCameraPreviewDlg::VideoDevice() const {
    return context().sourceKind == int(CameraSourceKind::VideoDevice) && context().capture;
}

void CCameraPreviewDlg::ShowRecordPicture(bool recording) {
    const int size = record_->iconSize().width();
    record_->setIcon(Picture(recording ? ButtonPicture::Stop : ButtonPicture::Record, size));
}

// The order matters: mode bits and remembered choice are cleared, FillSnapResolutions and the fill
// for the source kind set and read the bits, and EnableLists follows because it looks at the bits
// and the item count.
void CCameraPreviewDlg::OnCameraUpdate() {
    duplicateSizes_ = false;
    // Without this, a Record click still unanswered when the camera changes would keep blocking
    // OnRecord.
    recordPending_ = false;
    filling_ = true;
    ShowRecordPicture(false);
    const CameraContext& c = context();
    snapButton_->setEnabled(c.capture != nullptr);
    record_->setEnabled(c.capture != nullptr && c.sourceKind != int(CameraSourceKind::VideoFile));
    stillMode_ = 0;
    rememberedSnap_ = -1;
    rememberedValid_ = false;
    if (NativeCameraInterface* camera = Native()) {
        const CameraModel& model = camera->model();
        if (!model.stills.empty()) {
            stillMode_ |= kHasStills;
            // One still size beside three live sizes sets this bit; two still sizes do not.
            if (model.stills.size() == 1 && model.resolutions.size() > 1)
                stillMode_ |= kSnapListsLive;
        }
        // Compares each pair of live sizes once. Two entries of 1920 by 1080 set the flag, which
        // NeedsStillCapture passes on.
        if ((stillMode_ & kHasStills) && !model.name.empty())
            for (std::size_t i = 0; i < model.resolutions.size(); ++i)
                for (std::size_t j = i + 1; j < model.resolutions.size(); ++j)
                    if (model.resolutions[i].width == model.resolutions[j].width &&
                        model.resolutions[i].height == model.resolutions[j].height)
                        duplicateSizes_ = true;
    }
    // Called whatever the source, since it empties the snap list even when there is no native
    // camera.
    FillSnapResolutions();
    live_->clear();
    if (Native())
        FillNativeLists();
    else if (c.sourceKind == int(CameraSourceKind::NetworkCamera) && c.network)
        FillNetworkLists();
    else if (VideoDevice())
        FillDeviceLists();
    else if (IsPictureStream(c.sourceKind))
        FillStreamSize();
    EnableLists();
    FillCaptureFormats();
    filling_ = false;
}

void CCameraPreviewDlg::FillNativeLists() {
    NativeCameraInterface* camera = Native();
    const CameraModel& model = camera->model();
    // With no still sizes the snap list mirrors the live one; otherwise FillSnapResolutions has
    // already filled it.
    const bool snapToo = stillMode_ == 0;
    for (std::size_t i = 0; i < model.resolutions.size(); ++i) {
        const QString text = ResolutionText(model.resolutions[i].width, model.resolutions[i].height);
        // No entry is skipped, so an item's position equals the camera's resolution index, which
        // OnLiveResolutionChange relies on.
        live_->addItem(text, int(i));
        if (snapToo)
            snap_->addItem(text, int(i));
    }
    // An index out of range leaves the first item current, as Qt selects it when it is added to an
    // empty list.
    const int current = camera->GetResolutionIndex();
    if (current < 0 || current >= live_->count())
        return;
    live_->setCurrentIndex(current);
    if (snapToo)
        snap_->setCurrentIndex(current);
}

void CCameraPreviewDlg::FillNetworkLists() {
    // The network camera's live size is that of the sensor object behind it.
    OrvipanCamera* network = context().network;
    NativeCameraInterface* camera = context().camera ? context().camera
                                    : network        ? &network->camera()
                                                     : nullptr;
    int captureWidth = 0, captureHeight = 0;
    // A capture size counts when the call succeeds and both sides are nonzero; otherwise the snap
    // list falls back to the live size.
    const bool captureRead = Orvipan_get_CapSize(context().network, &captureWidth, &captureHeight) >= 0;
    snap_->clear();
    if (camera) {
        const int index = camera->GetResolutionIndex();
        const auto& sizes = camera->model().resolutions;
        if (index >= 0 && std::size_t(index) < sizes.size()) {
            const QString text =
                ResolutionText(sizes[std::size_t(index)].width, sizes[std::size_t(index)].height);
            live_->addItem(text, index);
            if (!(captureRead && captureWidth != 0 && captureHeight != 0))
                snap_->addItem(text, index);
        }
    }
    if (captureRead && captureWidth != 0 && captureHeight != 0) {
        snap_->addItem(ResolutionText(captureWidth, captureHeight), 0);
        // This bit is what lets EnableLists enable the snap list for a network camera.
        stillMode_ |= kNetworkCapture;
    }
    live_->setCurrentIndex(live_->count() > 0 ? 0 : -1);
    snap_->setCurrentIndex(snap_->count() > 0 ? 0 : -1);
}

// Still sizes go to the snap list if the device has them, else the video sizes serve both lists.
// For sizes A, A, B with indexes 0, 1, 2 the list gets two items whose data are 0 and 2, so
// handlers must read the data and not the position.
void CCameraPreviewDlg::FillDeviceLists() {
    const CaptureResolutions sizes = ReadCaptureResolutions(context().capture);
    snap_->clear();
    if (sizes.hasStillImage) {
        stillMode_ |= kHasStills;
        for (const ListedResolution& r : sizes.still)
            AddUnique(snap_, ResolutionText(r.width, r.height), r.index);
    }
    for (const ListedResolution& r : sizes.video) {
        AddUnique(live_, ResolutionText(r.width, r.height), r.index);
        if (!(stillMode_ & kHasStills))
            AddUnique(snap_, ResolutionText(r.width, r.height), r.index);
    }
    SelectDeviceSizes();
}

// A stream of pictures has one size, its own: shown, not chosen.
void CCameraPreviewDlg::FillStreamSize() {
    live_->clear();
    const CaptureResolutions sizes = ReadCaptureResolutions(context().capture);
    // A size that could not be read, or has a zero side, leaves the list empty, and EnableLists
    // then has nothing to enable.
    if (sizes.videoSizeRead && sizes.videoWidth > 0 && sizes.videoHeight > 0)
        live_->addItem(ResolutionText(sizes.videoWidth, sizes.videoHeight), 0);
    live_->setCurrentIndex(live_->count() > 0 ? 0 : -1);
}

// Reads the sizes again, as it also runs after a live size change. Callers set filling_ first, so
// following the device does not post the size back to it.
void CCameraPreviewDlg::SelectDeviceSizes() {
    const CaptureResolutions sizes = ReadCaptureResolutions(context().capture);
    if (sizes.videoSizeRead) {
        SelectText(live_, ResolutionText(sizes.videoWidth, sizes.videoHeight));
        if (!(stillMode_ & kHasStills))
            SelectText(snap_, ResolutionText(sizes.videoWidth, sizes.videoHeight));
    }
    if ((stillMode_ & kHasStills) && sizes.stillSizeRead)
        SelectText(snap_, ResolutionText(sizes.stillWidth, sizes.stillHeight));
}

void CCameraPreviewDlg::EnableLists() {
    live_->setEnabled(live_->count() > 0 && !IsPictureStream(context().sourceKind));
    // A snap list that merely mirrors the live sizes is greyed: it follows the live choice.
    snap_->setEnabled((stillMode_ & (kHasStills | kNetworkCapture)) != 0);
}

// Leaves filling_ to the caller: OnCameraUpdate, OnActivityFlags and OnPresetLoaded set it first,
// since filling and selecting here would otherwise reach OnSnapResolutionChange.
void CCameraPreviewDlg::FillSnapResolutions() {
    snap_->clear();
    NativeCameraInterface* camera = Native();
    if (!camera)
        return;
    const CameraModel& model = camera->model();
    if (model.stills.empty())
        return;
    stillMode_ |= kHasStills;
    if (model.stills.size() == 1 && model.resolutions.size() > 1)
        stillMode_ |= kSnapListsLive;
    int selected = -1;
    const int liveIndex = camera->GetResolutionIndex();
    const int stillIndex = camera->GetStillResolutionIndex();
    const bool liveRead = liveIndex >= 0 && std::size_t(liveIndex) < model.resolutions.size();
    const bool stillRead = stillIndex >= 0 && std::size_t(stillIndex) < model.stills.size();
    // False as well when either index is out of range, in which case the still sizes are listed.
    const bool sizesDiffer =
        liveRead && stillRead &&
        (model.resolutions[std::size_t(liveIndex)].width != model.stills[std::size_t(stillIndex)].width ||
         model.resolutions[std::size_t(liveIndex)].height != model.stills[std::size_t(stillIndex)].height);
    // The remembered position is checked against the list about to be filled, because the two
    // possible lists differ in length.
    const bool rememberedInside = [&](int count) {
        return rememberedValid_ && rememberedSnap_ >= 0 && rememberedSnap_ < count;
    }(int((stillMode_ & kSnapListsLive) && sizesDiffer ? model.resolutions.size() : model.stills.size()));
    // Take one still of 4000 by 3000 and live sizes of 4000 by 3000 and 2000 by 1500. With the
    // smaller live size running, the snap list offers both live sizes; with the larger one it
    // holds the single still, and a remembered position of 1 no longer fits, so the camera's still
    // index is used.
    if ((stillMode_ & kSnapListsLive) && sizesDiffer) {
        for (std::size_t i = 0; i < model.resolutions.size(); ++i)
            snap_->addItem(ResolutionText(model.resolutions[i].width, model.resolutions[i].height), int(i));
        selected = rememberedInside ? rememberedSnap_ : 0;
    } else {
        for (std::size_t i = 0; i < model.stills.size(); ++i)
            snap_->addItem(ResolutionText(model.stills[i].width, model.stills[i].height), int(i));
        selected = (stillMode_ & kSnapListsLive) && rememberedInside ? rememberedSnap_
                   : stillRead                                       ? stillIndex
                                                                     : -1;
    }
    snap_->setCurrentIndex(selected);
    // A selection of -1 is stored too, but the check for a remembered position rejects negatives.
    rememberedSnap_ = selected;
    rememberedValid_ = true;
}

void CCameraPreviewDlg::FillCaptureFormats() {
    // Restored on the way out instead of cleared, because OnCameraUpdate calls this with filling_
    // already set and must keep it so.
    const bool wasFilling = filling_;
    filling_ = true;
    format_->clear();
    if (!context().capture) {
        format_->setEnabled(false);
        filling_ = wasFilling;
        return;
    }
    format_->setEnabled(true);
    std::optional<RawOutput> raw;
    if (NativeCameraInterface* camera = Native()) {
        RawOutput read;
        // A negative result leaves raw empty, the same as for a source that is not a native
        // camera.
        if (camera->readout().GetRawFormat(&read.fourcc, &read.bitDepth) >= 0)
            raw = read;
    }
    // Indexed by the format value, so a new format needs a name here and a wider range check in
    // OnFormatChange.
    static const char* const kNames[] = {"RGB24", "RAW", "RGB48"};
    for (const int format : CaptureFormatsFor(raw))
        format_->addItem(QString::fromLatin1(kNames[format]), format);
    // May reset captureFormat_ to 0 when the choice is not offered, but does not write that to the
    // settings.
    SelectComboByData(format_, &captureFormat_);
    filling_ = wasFilling;
}

void CCameraPreviewDlg::OnLiveResolutionChange(int index) {
    if (filling_ || index < 0)
        return;
    if (NativeCameraInterface* camera = Native()) {
        // An unreadable index or the size already running posts nothing.
        const int current = camera->GetResolutionIndex();
        if (current < 0 || current == index)
            return;
        // The last argument picks the list: 0 for the live size, 1 for the still size.
        PostToCameraMainWindow(msg::MSG_SET_RESOLUTION, index, 0);
        if (!(stillMode_ & kHasStills)) {
            const bool wasFilling = filling_;
            // The mirrored snap list follows at once; the guard keeps its change signal from being
            // handled as a choice.
            filling_ = true;
            snap_->setCurrentIndex(index);
            filling_ = wasFilling;
        }
    } else if (VideoDevice()) {
        PostToCameraMainWindow(msg::MSG_SET_RESOLUTION, live_->itemData(index).toInt(), 0);
    }
}

void CCameraPreviewDlg::OnSnapResolutionChange(int index) {
    if (filling_ || index < 0)
        return;
    if (NativeCameraInterface* camera = Native()) {
        if (stillMode_ & kSnapListsLive) {
            // The camera is not told here. The choice is kept for the next FillSnapResolutions,
            // and NeedsStillCapture reads the selection from the list.
            rememberedSnap_ = index;
            rememberedValid_ = true;
            return;
        }
        const int current = camera->GetStillResolutionIndex();
        if (current >= 0 && current != index)
            PostToCameraMainWindow(msg::MSG_SET_RESOLUTION, index, 1);
    } else if (VideoDevice() && (stillMode_ & kHasStills)) {
        PostToCameraMainWindow(msg::MSG_SET_RESOLUTION, snap_->itemData(index).toInt(), 1);
    }
}

void CCameraPreviewDlg::OnFormatChange(int index) {
    if (filling_ || index < 0)
        return;
    const int format = format_->itemData(index).toInt();
    // A value outside the three formats falls back to 0 for this session and leaves the stored
    // setting alone.
    if (format < 0 || format > 2) {
        captureFormat_ = 0;
        return;
    }
    captureFormat_ = format;
    settings::Put(AppProfile(), settings::kCameraPreviewCapture, format);
}

void CCameraPreviewDlg::OnRecord() {
    // The command is posted and toggles, so a second click before it is handled could undo the
    // first. OnActivityFlags lifts the block when the recording flag changes.
    if (recordPending_)
        return;
    recordPending_ = true;
    PostToCameraMainWindow(msg::MSG_SEND_COMMAND, cmd::ID_RECORD);
}

void CCameraPreviewDlg::OnActivityFlags(bool, std::uint32_t bits) {
    // The bits say what changed; this word says what is active now, and the enabling below goes by
    // it.
    const std::uint32_t word = context().activityFlags;
    const int kind = context().sourceKind;
    if (bits & kLiveSizeChanged) {
        filling_ = true;
        // A native camera refills here just when its snap list depends on the live size; its other
        // lists stay the same.
        if (stillMode_ & kSnapListsLive)
            FillSnapResolutions();
        else if (VideoDevice())
            SelectDeviceSizes();
        else if (IsPictureStream(kind))
            FillStreamSize();
        filling_ = false;
    }
    if (!(bits & kWatchedActivity))
        return;
    if (context().capture) {
        if (word & kCaptureActivity) {
            EnableControls({live_, snap_, format_}, false);
        } else if (word & kStreamingActivity) {
            live_->setEnabled(false);
            // A video device's still size cannot be changed while streaming, even if it has
            // stills.
            snap_->setEnabled(Native() != nullptr && (stillMode_ & kHasStills));
            format_->setEnabled(true);
        } else {
            EnableLists();
            format_->setEnabled(true);
        }
    }
    if (bits & ActivityRecording) {
        // Cleared for a stop as well as a start, so the next click gets through.
        recordPending_ = false;
        ShowRecordPicture((word & ActivityRecording) != 0);
    }
    const bool recordSource = kind != int(CameraSourceKind::NoSource) &&
                              kind != int(CameraSourceKind::VideoFile) &&
                              kind != int(CameraSourceKind::Broadcast);
    record_->setEnabled(!(word & (kCaptureActivity | ActivityBroadcasting)) && recordSource);
    bool snapOn = !(word & kCaptureActivity);
    // While a video device records or broadcasts, Snap stays usable just as long as the picture
    // needs no still capture.
    if (snapOn && VideoDevice() && (word & (ActivityRecording | ActivityBroadcasting)))
        snapOn = !NeedsStillCapture();
    snapButton_->setEnabled(snapOn);
}

void CCameraPreviewDlg::OnPresetLoaded(bool factory) {
    NativeCameraInterface* camera = Native();
    if (!factory || !camera)
        return;
    filling_ = true;
    const CameraModel& model = camera->model();
    // An unreadable index counts as 0.
    const int liveIndex = std::max(0, camera->GetResolutionIndex());
    live_->setCurrentIndex(liveIndex < live_->count() ? liveIndex : 0);
    // Without still sizes the snap list mirrors the live one, so the live index applies to both.
    int snapIndex = liveIndex;
    if (!model.stills.empty()) {
        if (const int still = camera->GetStillResolutionIndex(); still >= 0)
            snapIndex = still;
        if (model.stills.size() < model.resolutions.size()) {
            // Forgetting the remembered choice makes FillSnapResolutions start from the camera's
            // present sizes; it also sets the mode bits again.
            stillMode_ = 0;
            rememberedSnap_ = -1;
            rememberedValid_ = false;
            FillSnapResolutions();
        }
    }
    snap_->setCurrentIndex(snapIndex < snap_->count() ? snapIndex : -1);
    format_->setCurrentIndex(format_->count() > 0 ? 0 : -1);
    // Set and stored by hand, because selecting an item in code does not emit activated and
    // OnFormatChange does not run.
    captureFormat_ = 0;
    settings::Put(AppProfile(), settings::kCameraPreviewCapture, 0);
    filling_ = false;
}

// Gathers list positions, the mode bits and the current live and still geometry; PreviewNeedsStill
// makes the decision. The answer depends on the selections at the moment of the call, so it should
// not be cached.
bool CCameraPreviewDlg::NeedsStillCapture() const {
    const LiveFrameGeometry& g = LiveGeometry();
    PreviewStillInput in;
    in.snapListsLiveSizes = (stillMode_ & kSnapListsLive) != 0;
    in.snapSelection = snap_->currentIndex();
    in.duplicateSizes = duplicateSizes_;
    in.liveSelection = live_->currentIndex();
    in.stillWidth = g.stillWidth;
    in.stillHeight = g.stillHeight;
    in.videoWidth = g.videoWidth;
    in.videoHeight = g.videoHeight;
    return PreviewNeedsStill(in);
}
