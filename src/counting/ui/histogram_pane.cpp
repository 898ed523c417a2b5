/*
 * Keeps a callback on the camera while the pane is shown, not paused and has a camera of the
 * native kind. Show, hide, pause and camera changes each update a flag or pointer and then call
 * UpdateDelivery, which compares what is wanted with installedOn_ and sets or withdraws the
 * callback. A histogram then travels from the camera's thread, where its counts are copied,
 * through a queued call to OnHistogram, which splits it into channels for the control. The scale
 * buttons act on the control and the stored setting alone.
 */
#include "counting/ui/histogram_pane.h"

#include "counting/ui/histogram_ctrl.h"
#include "platform/camera_source_kind.h"
#include "platform/command_ids.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/camera/native_camera.h"
#include "sdk/lngx/lngx.h"

#include <QAction>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QToolBar>

namespace {

// The info word holds the exponent of the bin count in its low five bits and the one-channel flag
// in bit 15. For example, 0x800C means 2^12 = 4096 bins in one channel, and 0x000C the same bins
// in three.
constexpr std::uint32_t kBinBits = 0x1F;
constexpr std::uint32_t kGreyBit = 0x8000;
constexpr std::uint32_t kMostBinBits = 16;

} // namespace

// Five bits can hold exponents up to 31, so this has to pass before the word is used to size a
// copy. With it, a histogram is at most 3 * 65536 counts.
bool AcceptedHistogramInfo(std::uint32_t info) {
    return (info & kBinBits) <= kMostBinBits;
}

int HistogramInfoChannels(std::uint32_t info) {
    return info & kGreyBit ? 1 : 3;
}

CHistogramPane::CHistogramPane(QWidget* parent)
    : QWidget(parent), toolbar_(new QToolBar(this)), control_(new CHistogramCtrl(this)),
      self_(std::make_shared<const QPointer<CHistogramPane>>(this)) {
    setObjectName(QStringLiteral("CHistogramPane"));
    toolbar_->setObjectName(QStringLiteral("histogramPaneToolbar"));
    toolbar_->setOrientation(Qt::Vertical);
    toolbar_->setIconSize(QSize(16, 16));
    control_->setObjectName(QStringLiteral("1"));
    const struct {
        unsigned id;
        const char* key;
        const char* icon;
    } buttons[] = {{cmd::ID_HISTOGRAM_PAUSE, "ids_pause", "media-playback-pause"},
                   {0, nullptr, nullptr},
                   {cmd::ID_HISTOGRAM_LINEAR, "ids_linear", "view-object-histogram-linear"},
                   {cmd::ID_HISTOGRAM_LOG, "ids_log", "view-object-histogram-logarithmic"}};
    for (const auto& b : buttons) {
        if (!b.id) {
            toolbar_->addSeparator();
            continue;
        }
        QAction* a = toolbar_->addAction(QIcon::fromTheme(QString::fromLatin1(b.icon)), lngx_string(b.key));
        // The command id doubles as the object name, which is how action() finds the button again.
        a->setObjectName(QString::number(b.id));
        a->setCheckable(true);
        a->setToolTip(lngx_string(b.key));
    }
    // These use triggered, which setChecked does not emit, so SetPaused and SetLinear can correct
    // the check marks without being called again.
    connect(action(cmd::ID_HISTOGRAM_PAUSE), &QAction::triggered, this, [this] { SetPaused(!paused_); });
    connect(action(cmd::ID_HISTOGRAM_LINEAR), &QAction::triggered, this, [this] { SetLinear(true); });
    connect(action(cmd::ID_HISTOGRAM_LOG), &QAction::triggered, this, [this] { SetLinear(false); });
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(1);
    layout->addWidget(toolbar_);
    layout->addWidget(control_, 1);
    const bool linear = settings::Get(AppProfile(), settings::kHistogramPaneLinear);
    // The control and check marks are set directly, since SetLinear would write the value just
    // read back to the profile.
    control_->SetLinear(linear);
    action(cmd::ID_HISTOGRAM_LINEAR)->setChecked(linear);
    action(cmd::ID_HISTOGRAM_LOG)->setChecked(!linear);
    setMinimumSize(160, 100);
}

// Withdraws a callback still set: the camera outlives the pane only while a window streams.
CHistogramPane::~CHistogramPane() {
    if (installedOn_ && installedOn_ == camera_)
        installedOn_->levels().SetBinHistogramCallback(nullptr);
}

// Gives null for an id without a button. The callers here use the result unchecked, so they must
// pass an id from the constructor's list.
QAction* CHistogramPane::action(unsigned id) const {
    return toolbar_->findChild<QAction*>(QString::number(id));
}

// When a callback is set and the camera changes, the old camera is still called here, so it must
// be alive until this returns. Clearing installedOn_ makes UpdateDelivery set the callback afresh.
void CHistogramPane::SetCamera(NativeCameraInterface* camera, int sourceKind) {
    if (installedOn_ && installedOn_ != camera && installedOn_ == camera_)
        installedOn_->levels().SetBinHistogramCallback(nullptr);
    installedOn_ = nullptr;
    camera_ = camera;
    sourceKind_ = sourceKind;
    if (!camera_ || sourceKind_ != int(CameraSourceKind::UsbCamera))
        control_->Clear();
    UpdateDelivery();
}

void CHistogramPane::UpdateDelivery() {
    if (!camera_ || sourceKind_ != int(CameraSourceKind::UsbCamera))
        return;
    const bool want = shown_ && !paused_;
    if (want && !installedOn_) {
        // Runs on the camera's thread: copies the counts and posts them; touches nothing of the pane.
        auto self = self_;
        const int result = camera_->levels().SetBinHistogramCallback(
            [self](const std::uint32_t* counts, std::uint32_t info) {
                if (!AcceptedHistogramInfo(info))
                    return;
                // With info 0x000C this is 4096 * 3 = 12288 counts.
                const std::size_t n =
                    (std::size_t(1) << (info & kBinBits)) * std::size_t(HistogramInfoChannels(info));
                std::vector<std::uint32_t> copy(counts, counts + n);
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [self, copy = std::move(copy), info]() mutable {
                        // Runs on the application object's thread, so the pane pointer is tested
                        // where the pane itself is destroyed; it is null once the pane has gone.
                        if (CHistogramPane* pane = *self)
                            pane->OnHistogram(std::move(copy), info);
                    },
                    Qt::QueuedConnection);
            });
        // A negative result leaves installedOn_ null, so the next show, resume or camera change
        // tries again.
        if (result >= 0)
            installedOn_ = camera_;
    } else if (!want && installedOn_) {
        installedOn_->levels().SetBinHistogramCallback(nullptr);
        installedOn_ = nullptr;
    }
}

void CHistogramPane::OnHistogram(std::vector<std::uint32_t> counts, std::uint32_t info) {
    // A histogram posted before the camera left is dropped.
    if (!camera_ || !AcceptedHistogramInfo(info))
        return;
    const std::size_t bins = std::size_t(1) << (info & kBinBits);
    // The slices below rely on this exact size.
    if (counts.size() != bins * std::size_t(HistogramInfoChannels(info)))
        return;
    if (HistogramInfoChannels(info) == 1) {
        control_->SetChannels(std::move(counts), {}, {});
        return;
    }
    // The channels lie one after another: with 4096 bins, green starts at 4096 and blue at 8192.
    // The first channel keeps the original buffer, which may be cut to size only after the other
    // two are copied out.
    std::vector<std::uint32_t> green(counts.begin() + std::ptrdiff_t(bins),
                                     counts.begin() + std::ptrdiff_t(2 * bins));
    std::vector<std::uint32_t> blue(counts.begin() + std::ptrdiff_t(2 * bins), counts.end());
    counts.resize(bins);
    control_->SetChannels(std::move(counts), std::move(green), std::move(blue));
}

void CHistogramPane::SetPaused(bool paused) {
    paused_ = paused;
    action(cmd::ID_HISTOGRAM_PAUSE)->setChecked(paused_);
    UpdateDelivery();
}

void CHistogramPane::SetLinear(bool linear) {
    control_->SetLinear(linear);
    settings::Put(AppProfile(), settings::kHistogramPaneLinear, linear);
    action(cmd::ID_HISTOGRAM_LINEAR)->setChecked(linear);
    action(cmd::ID_HISTOGRAM_LOG)->setChecked(!linear);
}

void CHistogramPane::showEvent(QShowEvent*) {
    shown_ = true;
    UpdateDelivery();
}

void CHistogramPane::hideEvent(QHideEvent*) {
    shown_ = false;
    UpdateDelivery();
}
