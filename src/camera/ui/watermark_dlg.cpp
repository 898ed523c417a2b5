/*
 * Shows the watermark's file and transparency, and stores them once both have passed their checks.
 * The file comes from the profile and the transparency from the caller. OK leads to the overridden
 * accept, which either refuses with a message and leaves the dialog open, or writes to the profile
 * and closes. The caller reads the result from the profile, not from the dialog.
 */
#include "camera/ui/watermark_dlg.h"

#include "camera/watermark_choice.h"
#include "controls/ui/num_edit.h"
#include "platform/profile.h"
#include "sdk/lngx/lngx.h"
#include "sdk/lngx/ui/lngx_widgets.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Accepted has no message and gives an empty string. The two-argument arg() fills both places at
// once, so a file name containing "%1" or "%2" is shown as it is.
QString RefusalText(WatermarkFileCheck check, const QString& file) {
    switch (check) {
    case WatermarkFileCheck::Unreadable:
        return QStringLiteral("%1: %2").arg(lngx_string("ids_erropenfile"), file);
    case WatermarkFileCheck::NotTwentyFourBit:
        return lngx_string("ids_watermarkdlg24bit");
    case WatermarkFileCheck::TooLarge:
        return lngx_string("ids_watermarkdlgsize").arg(kLargestWatermarkSide);
    case WatermarkFileCheck::Accepted:
        break;
    }
    return {};
}

} // namespace

CWatermarkDlg::CWatermarkDlg(int transparency, bool liveCamera, QWidget* parent)
    : QDialog(parent), liveCamera_(liveCamera), file_(new QLineEdit), browse_(new QToolButton),
      transparency_(new CNumEdit) {
    setObjectName(QStringLiteral("232"));
    file_->setObjectName(QStringLiteral("1039"));
    file_->setText(LoadWatermarkChoice(AppProfile()).file);
    browse_->setObjectName(QStringLiteral("browse"));
    browse_->setText(QStringLiteral("..."));
    connect(browse_, &QToolButton::clicked, this, &CWatermarkDlg::Browse);
    transparency_->setObjectName(QStringLiteral("1041"));
    transparency_->setMaximumWidth(80);
    // The edit and its spin control get the same range and starting value, so they agree from the
    // start.
    transparency_->SetRange(0, 100);
    transparency_->SetValue(float(transparency));
    auto* spin = new CNumSpinCtrl;
    spin->setObjectName(QStringLiteral("1149"));
    spin->SetBuddy(transparency_);
    spin->SetRange(0, 100);
    spin->SetPos(float(transparency));
    // The arrows sit beside the edit at its height, as a buddy spin does.
    spin->setFixedHeight(transparency_->sizeHint().height());
    // Lets the arrow buttons shrink to fit the fixed height set above.
    for (QToolButton* arrow : spin->findChildren<QToolButton*>())
        arrow->setMinimumHeight(1);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(file_, 1);
    fileRow->addWidget(browse_);
    auto* transparencyRow = new QHBoxLayout;
    transparencyRow->addWidget(transparency_);
    transparencyRow->addWidget(spin);
    transparencyRow->addStretch(1);
    auto* fileLabel = new QLabel(QStringLiteral("Image File:"));
    fileLabel->setObjectName(QStringLiteral("label_file"));
    auto* transparencyLabel = new QLabel(QStringLiteral("Transparent (%):"));
    transparencyLabel->setObjectName(QStringLiteral("label_transparency"));
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    form->addRow(fileLabel, fileRow);
    form->addRow(transparencyLabel, transparencyRow);
    auto* tip =
        new QLabel(QStringLiteral("Use Shift + Up/Down/Left/Right arrow key to move the watermark.\n"
                                  "Use Shift + Ctrl + Left/Right arrow key to rotate the watermark."));
    tip->setObjectName(QStringLiteral("tip"));
    tip->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    // Goes to this class's accept, so OK cannot skip the checks.
    connect(buttons, &QDialogButtonBox::accepted, this, &CWatermarkDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CWatermarkDlg::reject);
    // Installing the layout gives the widgets created without a parent to the dialog, which then
    // owns them.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(tip);
    layout->addWidget(buttons);
    setWindowTitle(QStringLiteral("Video Watermark"));
    lngx_dialog(this, "IDD_WATERMARK");
    // The height is taken last, when all rows are in place.
    resize(440, sizeHint().height());
}

// A cancelled file dialog returns an empty string, and the old name then stays. The chosen file is
// not examined here; accept does that.
void CWatermarkDlg::Browse() {
    const QString chosen =
        browseHook_ ? browseHook_()
                    : QFileDialog::getOpenFileName(this, QString(), file_->text(),
                                                   QStringLiteral("Bitmap Files (*.bmp);;All Files (*)"));
    if (!chosen.isEmpty())
        file_->setText(chosen);
}

void CWatermarkDlg::Refuse(QWidget* field, const QString& text) {
    // Focus moves before the modal box opens, so the user is back at the offending field when it
    // closes.
    field->setFocus();
    if (messageHook_)
        messageHook_(text);
    else
        QMessageBox::information(this, QString(), text);
}

// Both inputs are checked before anything is stored, so a refusal leaves the profile as it was.
// The transparency is checked first; with two bad inputs the user sees that message, and the
// file's on the next OK.
void CWatermarkDlg::accept() {
    const QString file = file_->text().trimmed();
    const std::optional<int> transparency = ParseWatermarkTransparency(transparency_->text());
    if (!transparency) {
        Refuse(transparency_, lngx_string("ids_watermarkdlgtrans"));
        return;
    }
    // An empty name skips the file check because it is a valid choice: it means no watermark.
    // Blanks around the name were trimmed, so a name of spaces counts as empty.
    if (!file.isEmpty())
        if (const WatermarkFileCheck check = CheckWatermarkFile(file);
            check != WatermarkFileCheck::Accepted) {
            Refuse(file_, RefusalText(check, file));
            return;
        }
    // Without live video there is nothing to hand the picture to; the transparency is kept.
    if (liveCamera_)
        StoreWatermarkFile(AppProfile(), file);
    // Stored before the base accept ends the dialog, as the caller loads the choice from the
    // profile right after exec returns.
    StoreWatermarkTransparency(AppProfile(), *transparency);
    QDialog::accept();
}
