/*
 * Lets the user pick a name, a format and the format's options for saving an image, and copies the
 * choices into the image's record. ShowSaveAsDialog drives it: it builds the type list, makes the
 * dialog, calls SelectInitialType and only then runs it, because that call does the first
 * OnTypeChange. A type change sets formatId, encoderOptions, the name and the default suffix
 * together, and OnOptions then edits the values of that format. labels_ and entries_ run in
 * parallel, so a filter's position in one is the index into the other.
 */
#include "files/ui/save_dialog.h"

#include "files/image_save.h"
#include "files/ui/fits_options_dialog.h"
#include "files/ui/tft_options_dialog.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/imagefile/ui/encoder_options_dialog.h"
#include "sdk/lngx/lngx.h"
#include "sdk/lngx/ui/lngx_widgets.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <cstring>

namespace {

// The option buttons open the TFT and FITS dialogs for this one save.
SaveOptionDialogs RealOptionDialogs() {
    SaveOptionDialogs d;
    d.tft = [](QWidget* parent, int* compression, int* ratio) {
        CTftDlg dialog(false, AppProfile(), parent);
        // The outputs are written only after OK, so a cancelled dialog leaves the caller's values
        // alone.
        if (dialog.exec() != QDialog::Accepted)
            return false;
        *compression = dialog.compression();
        *ratio = dialog.quality();
        return true;
    };
    d.fits = [](QWidget* parent, int bitsPerChannel, int* compression, int* stretch) {
        CFitsDlg dialog(false, bitsPerChannel, AppProfile(), parent);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        *compression = dialog.compression();
        *stretch = dialog.stretch() ? 1 : 0;
        return true;
    };
    return d;
}

} // namespace

// One shared set, built from the real dialogs on first use. The reference is mutable, so a
// callback replaced through it holds for later saves too; OnOptions skips an empty one.
SaveOptionDialogs& TheSaveOptionDialogs() {
    static SaveOptionDialogs dialogs = RealOptionDialogs();
    return dialogs;
}

// A non-zero first option lets the save go ahead without the question, even when the file exists.
bool NeedsReplaceQuestion(const QString& path, const EncoderOptionRecord& options) {
    return options[0] == 0 && QFileInfo::exists(path);
}

CSaveDlg::CSaveDlg(int bits, const QString& initialName, std::vector<SaveTypeEntry> entries, bool astro,
                   QWidget* parent)
    : QFileDialog(parent), bits_(bits), astro_(astro), entries_(std::move(entries)) {
    setObjectName(QStringLiteral("IDD_SAVEDLG"));
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    // Our own dialog, so that the Option button can sit in it and the replace question is ours.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setOption(QFileDialog::DontConfirmOverwrite, true);
    // Qt's filters separate patterns by blanks, not by ";".
    for (const SaveTypeEntry& e : entries_) {
        // A label "Name (*.a;*.b)" is cut at the bracket and becomes "Name (*.a *.b)" with the
        // entry's own patterns; a label without a bracket is used whole.
        const int open = e.label.indexOf(QStringLiteral(" ("));
        const QString description = open < 0 ? e.label : e.label.left(open);
        labels_ << description + QStringLiteral(" (") + e.patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    setNameFilters(labels_);
    const Profile& p = AppProfile();
    // Only these settings are read from the profile; the other option members keep their initial
    // values from the header.
    if (astro) {
        fitsStretch = settings::Get(p, settings::kFitsStretch);
    } else {
        tftCompress = settings::Get(p, settings::kTftCompress);
        tftCompressRatio = settings::Get(p, settings::kTftCompressRatio);
    }
    option_ = new QPushButton(QStringLiteral("Option"), this);
    option_->setObjectName(QStringLiteral("1010"));
    // rowCount() is one past the last row, so the button gets a new row at the bottom, in the last
    // column.
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(option_, grid->rowCount(), grid->columnCount() - 1);
    connect(option_, &QPushButton::clicked, this, &CSaveDlg::OnOptions);
    connect(this, &QFileDialog::filterSelected, this, [this] { OnTypeChange(); });
    if (!initialName.isEmpty())
        selectFile(initialName);
    // The type-change step runs once SelectInitialType has chosen the type.
    lngx_dialog(this, "IDD_SAVEDLG");
}

// Gives -1 when the chosen filter is none of labels_; callers test for that before indexing
// entries_.
int CSaveDlg::SelectedIndex() const {
    return int(labels_.indexOf(selectedNameFilter()));
}

QString CSaveDlg::currentName() const {
    // The line edit of Qt's own dialog holds the name as typed; selectedFiles() stands in when the
    // edit cannot be found.
    if (auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        return edit->text();
    const QStringList files = selectedFiles();
    return files.isEmpty() ? QString() : QFileInfo(files.front()).fileName();
}

int CSaveDlg::GetSelectedFormat() const {
    const int i = SelectedIndex();
    return i < 0 ? 0 : FormatOfEntry(entries_[std::size_t(i)], astro_);
}

QString CSaveDlg::RenameForType() const {
    const int i = SelectedIndex();
    return i < 0 ? currentName() : ::RenameForType(currentName(), entries_[std::size_t(i)]);
}

void CSaveDlg::OnTypeChange() {
    formatId = GetSelectedFormat();
    option_->setEnabled(formatId == kFormatTft || formatId == kFormatFits || iopt_bDlg(formatId));
    // Options chosen with the button for the previous type are replaced by the new format's
    // defaults.
    encoderOptions = iopt_get_default(formatId);
    const QString name = RenameForType();
    if (!name.isEmpty()) {
        if (auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            edit->setText(name);
        else
            selectFile(name);
    }
    const int i = SelectedIndex();
    if (i >= 0 && !entries_[std::size_t(i)].patterns.isEmpty()) {
        const QString first = entries_[std::size_t(i)].patterns.front();
        // "*.TIF" gives "tif"; "*.*" gives an empty suffix once the star is removed.
        setDefaultSuffix(first.mid(first.indexOf(QLatin1Char('.')) + 1).toLower().remove(QLatin1Char('*')));
    }
}

void CSaveDlg::SelectInitialType(const QString& defaultExtension) {
    const QString last = settings::Get(AppProfile(), settings::kLastSaveExtension);
    const int i = ::SelectInitialType(entries_, currentName(), defaultExtension, last);
    if (i >= 0 && i < labels_.size())
        selectNameFilter(labels_[i]);
    // Called directly, even when no type matched, so that formatId, the options and the suffix are
    // set before the dialog is shown.
    OnTypeChange();
}

void CSaveDlg::OnOptions() {
    SaveOptionDialogs& dialogs = TheSaveOptionDialogs();
    if (formatId == kFormatTft) {
        int c = tftCompress, r = tftCompressRatio;
        if (dialogs.tft && dialogs.tft(this, &c, &r)) {
            tftCompress = c;
            tftCompressRatio = r;
        }
    } else if (formatId == kFormatFits) {
        int c = fitsCompression, s = fitsStretch;
        if (dialogs.fits && dialogs.fits(this, bits_, &c, &s)) {
            fitsCompression = c;
            fitsStretch = s;
        }
    } else {
        encoderOptions = iopt_Dlg(encoderOptions, formatId, this, 0);
    }
}

void CSaveDlg::accept() {
    const QStringList files = selectedFiles();
    if (!files.isEmpty() && NeedsReplaceQuestion(files.front(), encoderOptions)) {
        const auto answer =
            QMessageBox::warning(this, windowTitle(), FormatLngx("ids_savedlgreplace", files.front()),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        // Any answer but Yes keeps the dialog open for another name; No is also the default
        // button.
        if (answer != QMessageBox::Yes)
            return;
    }
    QFileDialog::accept();
}

int ShowSaveAsDialog(QWidget* parent, const PackedDib& image, QString& path, ImageFileInfo& record,
                     bool astro) {
    const std::size_t probe = record.MeasurementDataLength;
    bool kept = false;
    const QString initial = ProposeSaveName(path, probe, astro, &kept);
    CSaveDlg dialog(SaveDialogBitsPerChannel(image), initial, BuildSaveFilter(image, probe, astro), astro,
                    parent);
    if (path.contains(QLatin1Char('/')))
        dialog.setDirectory(QFileInfo(path).absolutePath());
    QString defaultExt;
    // An extension is suggested only for an image with measurement data whose name was not kept;
    // mid(1) drops its first character.
    if (probe && !kept)
        defaultExt = ChooseMeasurementExt(probe, true, astro).mid(1);
    dialog.SelectInitialType(defaultExt);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return 0;
    // The TFT and FITS values are copied whichever format was chosen; a cancel has returned above,
    // before these writes.
    record.FormatId = dialog.formatId;
    SetInfoEncoderOptions(record, dialog.encoderOptions);
    record.TftCompress = dialog.tftCompress;
    record.TftCompressRatio = dialog.tftCompressRatio;
    record.RecordBuilt = dialog.valueOne;
    record.FitsCompression = dialog.fitsCompression;
    record.FitsStretch = dialog.fitsStretch;
    path = dialog.selectedFiles().front();
    const QString ext = ExtensionToRemember(path);
    if (!ext.isEmpty())
        settings::Put(AppProfile(), settings::kLastSaveExtension, ext);
    return 1;
}
