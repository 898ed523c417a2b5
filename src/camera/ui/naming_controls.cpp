/*
 * Builds the shared block of naming controls and keeps a sample path in step with them. A
 * NamingControlsSetup carries the starting values in, either from CaptureNamingSetup or filled by
 * the page itself. Each edit runs UpdateSample first and then emits changed, so a listener finds
 * the sample already current. The owner calls CheckFolder and CheckPrefix before it stores what
 * the controls hold, since nothing here writes a setting.
 */
#include "camera/ui/naming_controls.h"

#include "controls/ui/folder_edit.h"
#include "controls/ui/option_page.h"
#include "files/auto_names.h"
#include "files/naming_choices.h"
#include "sdk/lngx/lngx.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// The buddy ties the caption to its control, so accessibility tools can name the control by it.
// The control must therefore exist before its caption.
QLabel* Caption(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

} // namespace

// Only the folder depends on the caller's key. The other values come from the one shared capture
// naming, so pages built from this setup start with the same style, prefix and type. The astronomy
// flag keeps its default of false.
NamingControlsSetup CaptureNamingSetup(const settings::StringKey& folderKey, QStringList fileTypes) {
    const CaptureNaming& naming = TheCaptureNaming();
    NamingControlsSetup setup;
    setup.fileTypes = std::move(fileTypes);
    setup.folder = SaveDirectoryPath(folderKey);
    setup.subfolder = naming.subdirMode;
    setup.nameStyle = naming.nameStyle;
    setup.prefix = naming.prefix;
    setup.extension = naming.extension;
    return setup;
}

NamingControls::NamingControls(const NamingControlsSetup& setup, QWidget* parent)
    : QWidget(parent), astronomy_(setup.astronomy), folder_(new CFolderEdit(this)),
      subfolder_(new QComboBox(this)), nameStyle_(new QComboBox(this)), prefix_(new QLineEdit(this)),
      fileType_(new QComboBox(this)), sample_(new QLabel(this)), form_(new QFormLayout(this)) {
    folder_->setObjectName(QStringLiteral("1039"));
    subfolder_->setObjectName(QStringLiteral("1501"));
    nameStyle_->setObjectName(QStringLiteral("1143"));
    prefix_->setObjectName(QStringLiteral("1012"));
    fileType_->setObjectName(QStringLiteral("1015"));
    sample_->setObjectName(QStringLiteral("1068"));
    sample_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    sample_->setWordWrap(true);
    form_->setContentsMargins(0, 0, 0, 0);

    folder_->setText(setup.folder);
    subfolder_->addItems(SubfolderLabels(setup.astronomy));
    // A stored index outside the list is pulled to the nearest entry: with four labels, 9 selects
    // index 3 and -2 selects index 0.
    subfolder_->setCurrentIndex(std::clamp(setup.subfolder, 0, subfolder_->count() - 1));
    nameStyle_->addItems(NameStyleLabels(lngx_string("ids_nameformatnnnn")));
    nameStyle_->setCurrentIndex(std::clamp(setup.nameStyle, 0, 6));
    prefix_->setText(setup.prefix);
    fileType_->addItems(setup.fileTypes);
    fileType_->setCurrentIndex(LabelIndexForExtension(setup.fileTypes, setup.extension));

    form_->addRow(Caption(QStringLiteral("Folder:"), folder_, this), folder_);
    form_->addRow(Caption(QStringLiteral("Subfolder:"), subfolder_, this), subfolder_);
    form_->addRow(Caption(QStringLiteral("Name format:"), nameStyle_, this), nameStyle_);
    form_->addRow(Caption(QStringLiteral("Prefix:"), prefix_, this), prefix_);
    form_->addRow(Caption(QStringLiteral("File type:"), fileType_, this), fileType_);
    form_->addRow(Caption(QStringLiteral("Sample:"), sample_, this), sample_);

    // The connections come after the controls are filled, so setting the starting values emits no
    // changed signal. That is also why the first sample needs the direct call at the end.
    const auto changedNow = [this] {
        UpdateSample();
        emit changed();
    };
    connect(folder_, &QLineEdit::textChanged, this, changedNow);
    connect(prefix_, &QLineEdit::textChanged, this, changedNow);
    connect(subfolder_, &QComboBox::currentIndexChanged, this, changedNow);
    connect(nameStyle_, &QComboBox::currentIndexChanged, this, changedNow);
    connect(fileType_, &QComboBox::currentIndexChanged, this, changedNow);
    UpdateSample();
}

// Both rules are replaced together, and an empty function brings back the default. They are kept
// and called at each sample update, the first time right here, so whatever they read must already
// exist and must live as long as this widget uses them.
void NamingControls::SetSampleRules(std::function<std::optional<QString>()> extension,
                                    std::function<unsigned()> sequence) {
    extensionRule_ = std::move(extension);
    sequenceRule_ = std::move(sequence);
    UpdateSample();
}

// FormatLabelToExt cuts the text in place, so it works on a copy and the label in the box stays
// whole.
QString NamingControls::SelectedExtension() const {
    QString label = fileType_->currentText();
    FormatLabelToExt(label);
    return label;
}

int NamingControls::SelectedFormatId() const {
    return FormatIdOfLabel(fileType_->currentText());
}

void NamingControls::UpdateSample() {
    // A prefix the file system cannot take is named in the sample's place until it is mended.
    if (!IsValidFileNamePart(prefix_->text().trimmed())) {
        sample_->setText(lngx_string("ids_filenr"));
        return;
    }
    // No value from the rule means the selected type decides. A value that is present but empty is
    // kept and clears the sample below.
    const std::optional<QString> ruled = extensionRule_ ? extensionRule_() : std::nullopt;
    NamingSampleInput in;
    in.extension = ruled ? *ruled : SelectedExtension();
    if (in.extension.isEmpty()) {
        sample_->clear();
        return;
    }
    in.folder = folder_->text();
    in.astronomy = astronomy_;
    in.subfolder = subfolder_->currentIndex();
    in.nameStyle = nameStyle_->currentIndex();
    in.sequenceStart = sequenceRule_ ? sequenceRule_() : 1;
    in.prefix = prefix_->text();
    in.now = QDateTime::currentDateTime();
    sample_->setText(NamingSamplePath(in));
}

// Leaves the prefix to CheckPrefix, so that a page can check its numbers between the two, as
// CRecordPage does. On failure the caller must stop, because the message has been shown and the
// focus moved already.
bool NamingControls::CheckFolder(QString* folder) {
    const NamingProblem problem = CheckNaming(folder_->text(), QString(), folder);
    if (problem == NamingProblem::None)
        return true;
    ShowPreferenceMessage(this, lngx_string(NamingProblemKey(problem)));
    folder_->setFocus();
    return false;
}

bool NamingControls::CheckPrefix() {
    if (IsValidFileNamePart(prefix_->text().trimmed()))
        return true;
    ShowPreferenceMessage(this, lngx_string("ids_filenr"));
    prefix_->setFocus();
    return false;
}
