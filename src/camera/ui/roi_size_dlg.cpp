/*
 * Asks for one side length and hands back a checked number or nothing. AskRoiSize first looks for
 * an installed replacement and otherwise runs the modal dialog, whose accept passes the typed text
 * through CheckRoiSizeEntry. The dialog's value changes only when that check succeeds.
 */
#include "camera/ui/roi_size_dlg.h"

#include "camera/ui/camera_notice.h"
#include "sdk/lngx/lngx.h"
#include "sdk/lngx/ui/lngx_widgets.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr unsigned kSmallestSide = 32;
constexpr int kEntryDigits = 4;

// The function-local static is built on first use; returning it by reference lets SetRoiSizeAsker
// replace the same object that AskRoiSize reads.
RoiSizeAsker& Asker() {
    static RoiSizeAsker asker;
    return asker;
}

} // namespace

// Parity is tested before the range, so 31 gives NotEven and 30 gives OutOfRange; with a maximum
// of 1080, 1080 passes and 1082 does not. The output is written on acceptance alone.
RoiSizeEntry CheckRoiSizeEntry(const QString& text, unsigned maximum, unsigned* value) {
    bool number = false;
    const unsigned v = text.trimmed().toUInt(&number);
    if (!number || v % 2 != 0)
        return RoiSizeEntry::NotEven;
    if (v < kSmallestSide || v > maximum)
        return RoiSizeEntry::OutOfRange;
    *value = v;
    return RoiSizeEntry::Accepted;
}

CRoiDlg::CRoiDlg(QWidget* parent, unsigned maximum, unsigned value)
    : QDialog(parent), maximum_(maximum), value_(value) {
    setObjectName(QStringLiteral("1571"));
    setWindowTitle(QStringLiteral("ROI"));
    auto* layout = new QVBoxLayout(this);
    // A plain entry: a typed odd or too large side is told, not silently corrected.
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("1039"));
    edit_->setMaxLength(kEntryDigits);
    edit_->setText(QString::number(value));
    layout->addWidget(edit_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CRoiDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CRoiDlg::reject);
    layout->addWidget(buttons);
    lngx_dialog(this, "IDD_ROI");
}

void CRoiDlg::accept() {
    unsigned v = 0;
    switch (CheckRoiSizeEntry(edit_->text(), maximum_, &v)) {
    case RoiSizeEntry::NotEven:
        ShowCameraNotice(this, QMessageBox::Information, lngx_string("ids_even"));
        edit_->setFocus();
        return;
    case RoiSizeEntry::OutOfRange:
        ShowCameraNotice(this, QMessageBox::Information, lngx_string("ids_outofrange"));
        edit_->setFocus();
        return;
    case RoiSizeEntry::Accepted:
        value_ = v;
        QDialog::accept();
        return;
    }
}

// Passing an empty function brings the real dialog back, because AskRoiSize tests the stored
// function before calling it.
void SetRoiSizeAsker(RoiSizeAsker asker) {
    Asker() = std::move(asker);
}

std::optional<unsigned> AskRoiSize(QWidget* parent, unsigned maximum, unsigned value) {
    if (Asker())
        return Asker()(parent, maximum, value);
    CRoiDlg dialog(parent, maximum, value);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.value();
}
