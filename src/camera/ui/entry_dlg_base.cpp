/*
 * Builds the frame that the entry dialogs have in common: a fixed-size window with a range line on
 * top and OK and Cancel at the bottom. A derived constructor adds its fields and arrows, calls
 * Translate() once they exist and then writes its range line. Refuse() shows a message without
 * closing, so the dialog stays open for another try.
 */
#include "camera/ui/entry_dlg_base.h"

#include "camera/ui/camera_notice.h"
#include "camera/ui/dialog_controls.h"
#include "sdk/lngx/lngx.h"
#include "sdk/lngx/ui/lngx_widgets.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

namespace {

constexpr int kWidth = 280;
constexpr int kArrowsWidth = 16;

} // namespace

QString RangeLine(const QString& interval) {
    return QStringLiteral("%1: %2").arg(lngx_string("ids_range"), interval);
}

CEntryDlgBase::CEntryDlgBase(int templateId, const char* translationName, int height, QWidget* parent)
    : QDialog(parent), translationName_(translationName),
      rangeLine_(MakeDialogControl<QLabel>(this, 1410, {12, 8, kWidth - 24, 20})) {
    setObjectName(QString::number(templateId));
    setFixedSize(kWidth, height);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The buttons hang from the lower edge: a height of 104 puts them at 68.
    buttons->setGeometry(12, height - 36, kWidth - 24, 28);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    // accept() is virtual, so OK reaches the derived dialog's check first, and that decides
    // whether the dialog closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QLineEdit* CEntryDlgBase::AddField(int editId, const QRect& place) {
    auto* field = MakeDialogControl<QLineEdit>(this, editId, place);
    // Control 1039 is the main field that edit() returns; until it is added edit() is null.
    if (editId == 1039)
        edit_ = field;
    return field;
}

QScrollBar* CEntryDlgBase::AddArrows(int id, QLineEdit* buddy, int minimum, int maximum, int position) {
    // QRect::right() is the last column inside the field, so one more is the first free one: a
    // field at 12 that is 120 wide ends at 131 and its arrows start at 132.
    const QRect at = buddy->geometry();
    auto* arrows =
        MakeDialogControl<QScrollBar>(this, id, {at.right() + 1, at.top(), kArrowsWidth, at.height()});
    arrows->setOrientation(Qt::Vertical);
    arrows->setInvertedAppearance(true); // the upper arrow counts up
    // The range must come before the value, because a scroll bar clamps its value to the range it
    // has; with the default 0 to 99, a position of 500 would become 99.
    arrows->setRange(minimum, maximum);
    arrows->setSingleStep(1);
    arrows->setPageStep(1);
    arrows->setValue(position);
    return arrows;
}

void CEntryDlgBase::Refuse(const QString& text, QWidget* focus) {
    if (focus)
        focus->setFocus();
    ShowCameraNotice(this, QMessageBox::Information, text);
}

void CEntryDlgBase::Translate() {
    lngx_dialog(this, translationName_);
}
