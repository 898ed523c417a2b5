/*
 * Edits the options for what goes into captured images and at which DPI. The constructor fills the
 * controls from the profile, except for the marker choice, which is kept as a flag in the marker
 * store's records. Apply checks the DPI text before it writes anything, so a refused entry leaves
 * all the settings as they were. Once everything is stored, it notifies the main window.
 */
#include "camera/ui/video_capture_page.h"

#include "camera/ui/camera_notice.h"
#include "platform/message_ids.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/capture/marker_store.h"
#include "sdk/lngx/lngx.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

#include <algorithm>
#include <limits>

namespace {

constexpr int kCaptureOptionsApplied = 3;

// The marker records go into captures together: the first geometry and text records.
bool MarkersIntoCaptures() {
    // The geometry record alone decides what the check box shows; if it cannot be read, the answer
    // is no.
    MarkerGeometry geometry;
    return marker_get_markergeo(0, &geometry) && (geometry.flags & MarkerFlag::CaptureAfter) != 0;
}

// Reads each record, changes only its CaptureAfter bit and writes it back, so the other flags and
// fields are kept. A record that cannot be read is skipped, and the other one is still updated.
void SetMarkersIntoCaptures(bool on) {
    const auto apply = [on](std::uint32_t& flags) {
        flags = on ? (flags | MarkerFlag::CaptureAfter) : (flags & ~MarkerFlag::CaptureAfter);
    };
    MarkerGeometry geometry;
    if (marker_get_markergeo(0, &geometry)) {
        apply(geometry.flags);
        marker_set_markergeo(0, geometry);
    }
    MarkerText text;
    if (marker_get_markertxt(0, &text)) {
        apply(text.flags);
        marker_set_markertxt(0, text);
    }
}

} // namespace

CVideoMsicPage::CVideoMsicPage(QWidget* parent)
    : COptionPage(parent), measurements_(new QComboBox(this)),
      markers_(new QCheckBox(QStringLiteral("Capture with Marker and Watermark"), this)),
      grids_(new QCheckBox(QStringLiteral("Capture with grids"), this)), dpi_(new QLineEdit(this)) {
    setObjectName(QStringLiteral("413"));
    measurements_->setObjectName(QStringLiteral("1143"));
    markers_->setObjectName(QStringLiteral("1059"));
    grids_->setObjectName(QStringLiteral("1067"));
    dpi_->setObjectName(QStringLiteral("1041"));
    // The order of the items is the stored number: 0 is merge, 1 is yes and 2 is no. Reordering
    // them would change the meaning of saved settings.
    for (const char* key : {"ids_merge", "ids_yes", "ids_no"})
        measurements_->addItem(lngx_string(key));
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Capture with Measurement:"), measurements_);
    form->addRow(markers_);
    form->addRow(grids_);
    form->addRow(QStringLiteral("Set the DPI of the captured image to:"), dpi_);
    const Profile& profile = AppProfile();
    // Keeps a stored number outside the three items from leaving the box without a choice: 7
    // selects item 2, and -1 selects item 0.
    measurements_->setCurrentIndex(
        std::clamp(settings::Get(profile, settings::kCaptureWithMeasurement), 0, 2));
    markers_->setChecked(MarkersIntoCaptures());
    grids_->setChecked(settings::Get(profile, settings::kCaptureWithGrid));
    dpi_->setText(QString::number(settings::Get(profile, settings::kCaptureDpi)));
    MarkModifiedOnEdits();
}

bool CVideoMsicPage::Apply() {
    bool number = false;
    // Parsed wider than int so that the upper limit can be tested before the cast: 3000000000
    // parses but exceeds 2147483647 and is refused. Empty text and "96.5" fail in the parsing
    // itself.
    const qulonglong dpi = dpi_->text().trimmed().toULongLong(&number);
    if (!number || dpi > qulonglong(std::numeric_limits<int>::max())) {
        // Puts the user back in the field to correct; false reports that nothing was applied.
        dpi_->setFocus();
        ShowCameraNotice(this, QMessageBox::Information, lngx_string("ids_integerinvalid"));
        return false;
    }
    Profile& profile = AppProfile();
    settings::Put(profile, settings::kCaptureDpi, int(dpi));
    SetMarkersIntoCaptures(markers_->isChecked());
    settings::Put(profile, settings::kCaptureWithMeasurement, measurements_->currentIndex());
    settings::Put(profile, settings::kCaptureWithGrid, grids_->isChecked());
    // Posted last, so that the new values are already stored when the main window handles the
    // message.
    PostToCameraMainWindow(msg::MSG_OVERLAY_CHANGED, kCaptureOptionsApplied);
    return true;
}
