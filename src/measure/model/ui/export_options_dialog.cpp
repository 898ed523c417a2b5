/*
 * Edits one ExportLabelOptions copy, made for the picture's width. Moving the slider writes the
 * zoom into that copy and redraws the point size computed from it, while the weight stays in its
 * combo box until options() reads it. Nothing reaches the profile before accept() collects both
 * values and stores them.
 */
#include "measure/model/ui/export_options_dialog.h"

#include "controls/ui/options_dialog_layout.h"
#include "sdk/lngx/lngx.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace {
constexpr int kMinZoom = 25, kMaxZoom = 400, kZoomTick = 25;
} // namespace

CExportOptionsDlg::CExportOptionsDlg(int pictureWidth, QWidget* parent)
    : QDialog(parent), options_(ExportLabelOptions::ForWidth(pictureWidth)) {
    setObjectName(QStringLiteral("1555"));
    setWindowTitle(lngx_string("IDD_EXPORTOPTIONS"));
    auto* defaultSize = new QLabel(QString::number(options_.defaultPointSize), this);
    defaultSize->setObjectName(QStringLiteral("1141"));
    zoom_ = new QSlider(Qt::Horizontal, this);
    zoom_->setObjectName(QStringLiteral("1409"));
    zoom_->setRange(kMinZoom, kMaxZoom);
    zoom_->setTickInterval(kZoomTick);
    zoom_->setTickPosition(QSlider::TicksBelow);
    zoom_->setAccessibleName(lngx_string("ids_exportzoom"));
    size_ = new QLabel(this);
    size_->setObjectName(QStringLiteral("1177"));
    weight_ = new QComboBox(this);
    weight_->setObjectName(QStringLiteral("1156"));
    weight_->addItems({lngx_string("ids_fontweightnormal"), lngx_string("ids_fontweightbold"),
                       lngx_string("ids_fontweightheavy")});
    auto* defaults = new QPushButton(lngx_string("ids_exportdefaults"), this);
    defaults->setObjectName(QStringLiteral("1092"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto* zoomRow = new QHBoxLayout;
    zoomRow->addWidget(new QLabel(QStringLiteral("%1%").arg(kMinZoom), this));
    zoomRow->addWidget(zoom_, 1);
    zoomRow->addWidget(new QLabel(QStringLiteral("%1%").arg(kMaxZoom), this));
    auto* form = new QFormLayout;
    form->addRow(lngx_string("ids_exportdefaultsize"), defaultSize);
    form->addRow(lngx_string("ids_exportzoom"), zoomRow);
    form->addRow(lngx_string("ids_exportfontsize"), size_);
    form->addRow(lngx_string("ids_exportweight"), weight_);
    LayOutOptionsDialog(*this, form, nullptr, defaults, buttons);

    // The controls take their starting values before the connections exist, so the slider's signal
    // has no listener yet and ShowSize() has to fill the label by hand.
    zoom_->setValue(options_.zoom);
    weight_->setCurrentIndex(options_.weight);
    ShowSize();
    connect(zoom_, &QSlider::valueChanged, this, [this](int value) {
        options_.zoom = value;
        ShowSize();
    });
    connect(defaults, &QPushButton::clicked, this, &CExportOptionsDlg::RestoreDefaults);
    connect(buttons, &QDialogButtonBox::accepted, this, &CExportOptionsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Starts from the held copy so the fields without a control survive, then lays the slider's and
// the list's values over it.
ExportLabelOptions CExportOptionsDlg::options() const {
    ExportLabelOptions shown = options_;
    shown.zoom = zoom_->value();
    shown.weight = weight_->currentIndex();
    return shown;
}

// The slider's change signal updates options_ and the size label. Index 1 is the bold entry.
// Nothing is stored until OK.
void CExportOptionsDlg::RestoreDefaults() {
    zoom_->setValue(100);
    weight_->setCurrentIndex(1);
}

// The weight has no change handler, so options_ must be refreshed from the controls before
// Store().
void CExportOptionsDlg::accept() {
    options_ = options();
    options_.Store();
    QDialog::accept();
}

// Reads options_, not the slider, so options_.zoom has to be set before the call.
void CExportOptionsDlg::ShowSize() {
    size_->setText(QString::number(options_.PointSize()));
}
