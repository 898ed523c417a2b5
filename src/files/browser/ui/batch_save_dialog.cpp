/*
 * Shows the choices for a batch save as a form and hands them back as a BatchNaming. The
 * constructor fills the widgets from the starting choices, connects their signals only afterwards,
 * and then brings the enabling and the sample up to date once by hand. From then on a changed
 * widget leads to updateSample, which reads the form through Naming(), as RunBatchSaveDialog does
 * for the final answer. OK closes the dialog only after accept() has found folder and prefix
 * usable.
 */
#include "files/browser/ui/batch_save_dialog.h"

#include "config/app_identity.h"
#include "controls/ui/folder_edit.h"
#include "files/auto_names.h"
#include "files/naming_choices.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/lngx/lngx.h"
#include "sdk/lngx/ui/lngx_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Index of the four-digit number in the list from NameStyleLabels; the time stamps take 0 to 5. It
// is also the highest style the constructor lets through, so it must follow that list.
constexpr int kSequenceStyle = 6;

// Takes the label by value because FormatLabelToExt rewrites the string it is given.
QString ExtensionOfLabel(QString label) {
    FormatLabelToExt(label);
    return label;
}

} // namespace

BatchSaveDialog::BatchSaveDialog(const BatchNaming& start, bool astronomyMode, QWidget* parent)
    : QDialog(parent), astronomy_(astronomyMode), folder_(new CFolderEdit(this)),
      subfolder_(new QComboBox(this)), nameStyle_(new QComboBox(this)), prefix_(new QLineEdit(this)),
      type_(new QComboBox(this)), sequence_(new QCheckBox(lngx_string("ids_sequencebegins"), this)),
      start_(new QSpinBox(this)), sample_(new QLabel(this)) {
    setObjectName(QStringLiteral("391"));
    setWindowTitle(lngx_string("ids_batchsave"));
    folder_->setObjectName(QStringLiteral("1039"));
    subfolder_->setObjectName(QStringLiteral("1501"));
    nameStyle_->setObjectName(QStringLiteral("1143"));
    prefix_->setObjectName(QStringLiteral("1012"));
    type_->setObjectName(QStringLiteral("1015"));
    sequence_->setObjectName(QStringLiteral("1059"));
    start_->setObjectName(QStringLiteral("1041"));
    sample_->setObjectName(QStringLiteral("1068"));
    sample_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    sample_->setWordWrap(true);

    folder_->setText(start.folder);
    subfolder_->addItems(SubfolderLabels(astronomyMode));
    // Starting choices outside the list are pulled to its nearest end; for the name style below, 9
    // becomes 6 and -1 becomes 0.
    subfolder_->setCurrentIndex(std::clamp(start.subfolderMode, 0, subfolder_->count() - 1));
    nameStyle_->addItems(NameStyleLabels(lngx_string("ids_nameformatnnnn")));
    nameStyle_->setCurrentIndex(std::clamp(start.nameStyle, 0, kSequenceStyle));
    prefix_->setText(start.prefix);
    // The list of types varies with the mode and a setting, so the starting type is looked up by
    // its extension and not by a stored index.
    const QStringList types =
        SaveFormatLabels(astronomyMode, settings::Get(AppProfile(), settings::kAutoKeepBmp));
    type_->addItems(types);
    type_->setCurrentIndex(LabelIndexForExtension(types, start.extension));
    // The range has to come before the value: a new QSpinBox ends at 99 and would cut a start of
    // 500 down to that.
    start_->setRange(0, 2147483647);
    start_->setValue(start.sequenceStart);
    // The check box stands where the row's label would be, so the number borrows its text for
    // screen readers.
    start_->setAccessibleName(sequence_->text());
    sequence_->setChecked(start.sequence);

    auto* form = new QFormLayout;
    form->addRow(lngx_string("ids_folder"), folder_);
    form->addRow(lngx_string("ids_subfolder"), subfolder_);
    form->addRow(lngx_string("ids_nameformat"), nameStyle_);
    form->addRow(lngx_string("ids_fileprefix"), prefix_);
    form->addRow(lngx_string("ids_filetype"), type_);
    form->addRow(sequence_, start_);
    form->addRow(lngx_string("ids_sample"), sample_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // QDialog::accept is virtual, so OK arrives in the override below with its checks.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    lngx_dialog(this, "IDD_BATCHSAVE");

    for (QLineEdit* edit : {static_cast<QLineEdit*>(folder_), prefix_})
        connect(edit, &QLineEdit::textChanged, this, &BatchSaveDialog::updateSample);
    for (QComboBox* list : {subfolder_, type_})
        connect(list, &QComboBox::currentIndexChanged, this, &BatchSaveDialog::updateSample);
    connect(nameStyle_, &QComboBox::currentIndexChanged, this, [this] {
        updateEnabling();
        updateSample();
    });
    connect(start_, &QSpinBox::valueChanged, this, &BatchSaveDialog::updateSample);
    connect(sequence_, &QCheckBox::toggled, this, &BatchSaveDialog::updateSample);
    updateEnabling();
    updateSample();
}

// The sequence fields are filled even while their widgets are disabled, so they mean something
// only together with the numbered name style.
BatchNaming BatchSaveDialog::Naming() const {
    BatchNaming naming;
    naming.folder = folder_->text().trimmed();
    naming.subfolderMode = subfolder_->currentIndex();
    naming.nameStyle = nameStyle_->currentIndex();
    naming.prefix = prefix_->text().trimmed();
    naming.extension = ExtensionOfLabel(type_->currentText());
    naming.formatId = FormatIdOfLabel(type_->currentText());
    naming.sequence = sequence_->isChecked();
    naming.sequenceStart = start_->value();
    return naming;
}

// Disabling leaves check mark and number as they are, so they are back when the numbered style is
// chosen again.
void BatchSaveDialog::updateEnabling() {
    // Only the four-digit number has a sequence to begin.
    const bool numbered = nameStyle_->currentIndex() == kSequenceStyle;
    sequence_->setEnabled(numbered);
    start_->setEnabled(numbered);
}

void BatchSaveDialog::updateSample() {
    const BatchNaming naming = Naming();
    if (naming.extension.isEmpty() || nameStyle_->currentIndex() < 0) {
        sample_->clear();
        return;
    }
    // A prefix the file system cannot take is named in the sample's place until it is mended.
    if (!IsValidFileNamePart(naming.prefix)) {
        sample_->setText(lngx_string("ids_filenr"));
        return;
    }
    NamingSampleInput in;
    in.folder = naming.folder;
    in.astronomy = astronomy_;
    in.subfolder = naming.subfolderMode;
    const CaptureNaming& state = TheCaptureNaming();
    in.target = state.currentTarget ? state.currentTarget() : QString();
    in.nameStyle = naming.nameStyle;
    // Without the check mark the sample counts from 1, whatever the box shows: 25 unchecked gives
    // 1. The cast loses nothing, as the range starts at 0.
    in.sequenceStart = naming.sequence ? unsigned(naming.sequenceStart) : 1u;
    in.prefix = naming.prefix;
    in.extension = naming.extension;
    in.now = QDateTime::currentDateTime();
    sample_->setText(NamingSamplePath(in));
}

void BatchSaveDialog::accept() {
    QString qualified;
    // On a problem the dialog stays open, with the focus in the field at fault.
    const NamingProblem problem = CheckNaming(folder_->text(), prefix_->text(), &qualified);
    if (problem != NamingProblem::None) {
        (problem == NamingProblem::InvalidPrefix ? static_cast<QWidget*>(prefix_) : folder_)->setFocus();
        QMessageBox::information(this, QString(), lngx_string(NamingProblemKey(problem)));
        return;
    }
    // The absolute path goes back into the field because Naming() reads it from there once exec()
    // has returned.
    folder_->setText(qualified);
    QDialog::accept();
}

std::optional<BatchNaming> RunBatchSaveDialog(const BatchNaming& start, QWidget* parent) {
    BatchSaveDialog dialog(start, Identity().astronomyMode, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Naming();
}
