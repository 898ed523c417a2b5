/*
 * Edits a compression kind and a JPEG quality, starting from the stored settings, and gives them
 * back through compression() and quality() after OK. The quality is shown in a slider, an edit and
 * a spin box that follow one another; signal blockers stop a change from going round in circles.
 * The edit is the one that counts: accept() reads it and not the other two. Settings are written
 * only in accept(), so Cancel and Defaults store nothing.
 */
#include "files/ui/tft_options_dialog.h"

#include "controls/ui/options_dialog_layout.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/lngx/lngx.h"
#include "sdk/lngx/ui/lngx_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// Position of "ids_tftjpg" in the list filled by the constructor. The list index is also the
// stored compression value, so reordering the entries would change what stored settings mean.
constexpr int kJpegIndex = 2;
} // namespace

CTftDlg::CTftDlg(bool defaultsOnly, Profile& profile, QWidget* parent)
    : QDialog(parent), profile_(profile), defaultsOnly_(defaultsOnly),
      compression_(settings::Get(profile, settings::kTftCompress)),
      quality_(settings::Get(profile, settings::kTftCompressRatio)) {
    setObjectName(QStringLiteral("105"));
    setWindowTitle(QStringLiteral("TFT"));

    list_ = new QComboBox(this);
    list_->setObjectName(QStringLiteral("1036"));
    for (const char* key : {"ids_tftnone", "ids_tftlossless", "ids_tftjpg"})
        list_->addItem(lngx_string(key));
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setObjectName(QStringLiteral("1047"));
    slider_->setRange(0, 100);
    slider_->setTickInterval(10);
    slider_->setTickPosition(QSlider::TicksBelow);
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("1051"));
    edit_->setMaxLength(3);
    edit_->setMaximumWidth(48);
    spin_ = new QSpinBox(this);
    spin_->setObjectName(QStringLiteral("1055"));
    spin_->setRange(0, 100);
    saveDefaults_ = new QCheckBox(QStringLiteral("Save these settings as defaults"), this);
    saveDefaults_->setObjectName(QStringLiteral("1087"));
    auto* defaults = new QPushButton(QStringLiteral("Defaults"), this);
    defaults->setObjectName(QStringLiteral("1019"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto* grid = new QGridLayout;
    auto* compressionLabel = new QLabel(QStringLiteral("Compression:"), this);
    compressionLabel->setObjectName(QStringLiteral("compressionLabel"));
    grid->addWidget(compressionLabel, 0, 0);
    grid->addWidget(list_, 0, 1, 1, 3);
    auto* qualityLabel = new QLabel(QStringLiteral("Image quality"), this);
    qualityLabel->setObjectName(QStringLiteral("qualityLabel"));
    grid->addWidget(qualityLabel, 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Best\ncompression"), this), 2, 0);
    grid->addWidget(slider_, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Best\nquality"), this), 2, 2);
    auto* number = new QHBoxLayout;
    number->addWidget(edit_);
    number->addWidget(spin_);
    grid->addLayout(number, 2, 3);
    LayOutOptionsDialog(*this, grid, saveDefaults_, defaults, buttons);

    lngx_dialog(this, "IDD_IOPT");
    // With defaultsOnly_ set, OK stores the settings in any case, so the box has nothing to offer.
    saveDefaults_->setVisible(!defaultsOnly_);
    list_->setCurrentIndex(compression_);
    SetQuality(quality_);
    // The connections are made further down, so the first state is set by a direct call.
    UpdateEnabling();

    connect(list_, &QComboBox::currentIndexChanged, this, &CTftDlg::UpdateEnabling);
    // Without the block, setting the spin box would call SetQuality, which sets all three again.
    connect(slider_, &QSlider::valueChanged, this, [this](int v) {
        const QSignalBlocker block(spin_);
        edit_->setText(QString::number(v));
        spin_->setValue(v);
    });
    connect(spin_, &QSpinBox::valueChanged, this, [this](int v) { SetQuality(v); });
    // textEdited fires for typing only, not for setText(), so the updates above do not come back
    // here. Typing 150 puts slider and spin box at 100, their upper limit, while the edit keeps
    // 150; text that is no number, such as an empty field, moves nothing.
    connect(edit_, &QLineEdit::textEdited, this, [this](const QString& text) {
        bool ok = false;
        const int v = text.toInt(&ok);
        if (!ok)
            return;
        const QSignalBlocker blockSlider(slider_);
        const QSignalBlocker blockSpin(spin_);
        slider_->setValue(v);
        spin_->setValue(v);
    });
    connect(defaults, &QPushButton::clicked, this, &CTftDlg::RestoreDefaults);
    connect(buttons, &QDialogButtonBox::accepted, this, &CTftDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CTftDlg::reject);
}

// A value outside 0 to 100 is clamped by slider and spin box but shown unchanged in the edit.
void CTftDlg::SetQuality(int value) {
    const QSignalBlocker blockSlider(slider_);
    const QSignalBlocker blockSpin(spin_);
    slider_->setValue(value);
    spin_->setValue(value);
    edit_->setText(QString::number(value));
}

void CTftDlg::UpdateEnabling() {
    const bool jpeg = list_->currentIndex() == kJpegIndex;
    slider_->setEnabled(jpeg);
    edit_->setEnabled(jpeg);
    spin_->setEnabled(jpeg);
}

void CTftDlg::RestoreDefaults() {
    list_->setCurrentIndex(settings::kTftCompress.def);
    SetQuality(settings::kTftCompressRatio.def);
    UpdateEnabling();
}

void CTftDlg::accept() {
    const bool store = defaultsOnly_ || saveDefaults_->isChecked();
    compression_ = list_->currentIndex();
    if (store)
        settings::Put(profile_, settings::kTftCompress, compression_);
    // With another compression the quality controls are disabled, and both quality_ and its stored
    // setting stay as they were.
    if (compression_ == kJpegIndex) {
        bool ok = false;
        const int typed = edit_->text().trimmed().toInt(&ok);
        // The writer clamps; an out-of-range number is kept as typed.
        quality_ = ok ? typed : 0;
        // An empty or unreadable number gives quality 0 for this caller but does not overwrite the
        // stored default.
        if (store && ok)
            settings::Put(profile_, settings::kTftCompressRatio, quality_);
    }
    QDialog::accept();
}
