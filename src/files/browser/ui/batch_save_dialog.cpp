#include "files/browser/ui/batch_save_dialog.h"

#include "config/app_identity.h"
#include "files/image_file_formats.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/lngx/lngx.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>

BatchSaveDialog::BatchSaveDialog(QWidget* parent)
    : QDialog(parent), folder_(new QLineEdit(this)), prefix_(new QLineEdit(this)), type_(new QComboBox(this)),
      sequence_(new QCheckBox(lngx_string("ids_sequencebegins"), this)), start_(new QSpinBox(this)),
      sample_(new QLabel(this)) {
    setObjectName(QStringLiteral("391"));
    setWindowTitle(lngx_string("ids_batchsave"));
    folder_->setObjectName(QStringLiteral("1039"));
    prefix_->setObjectName(QStringLiteral("1012"));
    type_->setObjectName(QStringLiteral("1015"));
    sequence_->setObjectName(QStringLiteral("1059"));
    start_->setObjectName(QStringLiteral("1041"));
    sample_->setObjectName(QStringLiteral("1068"));
    folder_->setText(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    for (const ImageFileFormat& format : ListImageFileFormats())
        type_->addItem(QStringLiteral("%1 (*.%2)").arg(format.formatText, format.extension),
                       format.extension);
    if (!Identity().astronomyMode)
        type_->addItem(QStringLiteral("TFT (*.tft)"), QStringLiteral("tft"));
    if (const int png = type_->findData(QStringLiteral("png")); png >= 0)
        type_->setCurrentIndex(png);
    start_->setRange(0, 2147483647);
    start_->setValue(settings::Get(AppProfile(), settings::kTimeLapseSequenceStart));
    sequence_->setChecked(settings::Get(AppProfile(), settings::kTimeLapseSequenceEnable));
    start_->setEnabled(sequence_->isChecked());

    auto* browse = new QPushButton(QStringLiteral("..."), this);
    browse->setAccessibleName(lngx_string("ids_browse"));
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString chosen = QFileDialog::getExistingDirectory(this, QString(), folder_->text());
        if (!chosen.isEmpty())
            folder_->setText(chosen);
    });
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(folder_);
    folderRow->addWidget(browse);
    auto* form = new QFormLayout;
    form->addRow(lngx_string("ids_folder"), folderRow);
    form->addRow(lngx_string("ids_fileprefix"), prefix_);
    form->addRow(lngx_string("ids_filetype"), type_);
    form->addRow(sequence_, start_);
    form->addRow(lngx_string("ids_sample"), sample_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    for (QLineEdit* edit : {folder_, prefix_})
        connect(edit, &QLineEdit::textChanged, this, &BatchSaveDialog::updateSample);
    connect(type_, &QComboBox::currentIndexChanged, this, &BatchSaveDialog::updateSample);
    connect(start_, &QSpinBox::valueChanged, this, &BatchSaveDialog::updateSample);
    connect(sequence_, &QCheckBox::toggled, this, [this](bool on) {
        start_->setEnabled(on);
        updateSample();
    });
    updateSample();
}

BatchNaming BatchSaveDialog::Naming() const {
    BatchNaming naming;
    naming.folder = folder_->text().trimmed();
    naming.prefix = prefix_->text().trimmed();
    naming.extension = type_->currentData().toString();
    naming.sequence = sequence_->isChecked();
    naming.sequenceStart = start_->value();
    return naming;
}

void BatchSaveDialog::updateSample() {
    const BatchNaming naming = Naming();
    sample_->setText(
        IsValidBatchPrefix(naming.prefix)
            ? QDir::toNativeSeparators(BatchFileName(naming, naming.sequence ? naming.sequenceStart : 1))
            : QString());
}

void BatchSaveDialog::accept() {
    const BatchNaming naming = Naming();
    if (naming.folder.isEmpty()) {
        folder_->setFocus();
        QMessageBox::information(this, QString(), lngx_string("ids_emptydir"));
        return;
    }
    if (!QDir().mkpath(naming.folder)) {
        folder_->setFocus();
        QMessageBox::information(this, QString(), lngx_string("ids_invaliddir"));
        return;
    }
    if (!IsValidBatchPrefix(naming.prefix)) {
        prefix_->setFocus();
        QMessageBox::information(this, QString(), lngx_string("ids_filenr"));
        return;
    }
    settings::Put(AppProfile(), settings::kTimeLapseSequenceEnable, naming.sequence);
    if (naming.sequence)
        settings::Put(AppProfile(), settings::kTimeLapseSequenceStart, naming.sequenceStart);
    QDialog::accept();
}

std::optional<BatchNaming> RunBatchSaveDialog(QWidget* parent) {
    BatchSaveDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Naming();
}
