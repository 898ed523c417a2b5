/*
 * Offers the pixel formats of a capture source with the frame sizes of each, and sets the chosen
 * pair on OK. The choices are read once at construction, and each size item carries its index into
 * that list, which is how Chosen finds the full choice again. A change of pixel format rebuilds
 * the sizes and keeps the selected one where the new format has it too.
 */
#include "sdk/capture/ui/device_format_dialog.h"

#include "sdk/capture/vcore_video_format.h"
#include "sdk/lngx/lngx.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QMessageBox>
#include <QVBoxLayout>

DeviceFormatDialog::DeviceFormatDialog(HVCORE capture, QWidget* parent)
    : QDialog(parent), capture_(capture), choices_(vcore_get_video_formats(capture)), formats_(new QComboBox),
      sizes_(new QComboBox) {
    setObjectName(QStringLiteral("DeviceFormatDialog"));
    setWindowTitle(lngx_string("ids_devformat"));
    formats_->setObjectName(QStringLiteral("pixelFormat"));
    sizes_->setObjectName(QStringLiteral("frameSize"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(lngx_string("ids_vdp_pixelformat"), formats_);
    form->addRow(lngx_string("ids_vdp_framesize"), sizes_);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &DeviceFormatDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    const VideoFormatChoice current = vcore_get_video_format(capture);
    // The list has one entry for each pair of format and size, so a pixel format is added only
    // when first met: A 1280 x 960, A 640 x 480 and B 640 x 480 give the items A and B.
    for (const VideoFormatChoice& c : choices_)
        if (formats_->findData(c.fourcc) < 0)
            formats_->addItem(FourccText(c.fourcc), c.fourcc);
    // findData returns -1 when the current format is not listed, and the first item is then
    // selected.
    formats_->setCurrentIndex(std::max(0, formats_->findData(current.fourcc)));
    FillSizes(formats_->currentData().toUInt(), current);
    // Connected after the first fill, so the set-up above does not trigger it. Chosen() is
    // evaluated before FillSizes clears the box and returns a copy, so the earlier size is still
    // known.
    connect(formats_, &QComboBox::currentIndexChanged, this,
            [this] { FillSizes(formats_->currentData().toUInt(), Chosen()); });
}

void DeviceFormatDialog::FillSizes(std::uint32_t fourcc, const VideoFormatChoice& keep) {
    sizes_->clear();
    for (std::size_t i = 0; i < choices_.size(); ++i) {
        const VideoFormatChoice& c = choices_[i];
        if (c.fourcc != fourcc)
            continue;
        // The stored number is the position in choices_, not in the box: if entries 0 and 1 belong
        // to another format, the first item here carries 2.
        sizes_->addItem(QStringLiteral("%1 x %2").arg(c.width).arg(c.height), int(i));
        // The size streaming now, or the one chosen before the pixel format changed, stays chosen.
        if (c.width == keep.width && c.height == keep.height)
            sizes_->setCurrentIndex(sizes_->count() - 1);
    }
}

// An empty size box has no valid data, which gives -1 and so a default choice.
VideoFormatChoice DeviceFormatDialog::Chosen() const {
    const int index = sizes_->currentData().isValid() ? sizes_->currentData().toInt() : -1;
    return index >= 0 && std::size_t(index) < choices_.size() ? choices_[std::size_t(index)]
                                                              : VideoFormatChoice{};
}

bool DeviceFormatDialog::ApplyChoice() {
    const VideoFormatChoice chosen = Chosen();
    if (chosen.width <= 0)
        return false;
    // Pressing OK on the format already in use succeeds without setting it again.
    if (chosen == vcore_get_video_format(capture_))
        return true;
    return vcore_set_video_format(capture_, chosen) >= 0;
}

// Overrides the accept step, so the dialog closes only once the choice is applied; after a refusal
// the user can pick another.
void DeviceFormatDialog::accept() {
    if (!ApplyChoice()) {
        QMessageBox::information(this, windowTitle(), lngx_string("ids_vdp_formatrefused"));
        return;
    }
    QDialog::accept();
}
