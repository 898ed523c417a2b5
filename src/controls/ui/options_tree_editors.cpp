// The options tree's in-place editors: made when a value item is selected, they hand their value
// back into the item's label when the edit ends. A "..." button opens the file, folder, colour or
// font dialog; a multi-line text is edited in a popup below its item.

#include "controls/ui/options_tree.h"

#include "controls/ui/options_tree_roles.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFontDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

using namespace options_tree_roles;

namespace {

// The kinds whose path can be typed as well as picked; the dialog's answer goes into the line
// edit, not straight into the item.
bool HasTextWithBrowse(OptionKind kind) {
    return kind == OptionKind::FileBrowse || kind == OptionKind::FolderBrowse;
}

// The kinds without a typed value: the button itself serves as the editor, and Browse stores the
// choice at once.
bool IsLoneButton(OptionKind kind) {
    return kind == OptionKind::Colour || kind == OptionKind::Font;
}

QString FontDisplayText(const QFont& font) {
    return QStringLiteral("%1, %2 pt").arg(font.family()).arg(font.pointSize());
}

QIcon ColourSwatch(const QColor& colour) {
    QPixmap swatch(12, 12);
    swatch.fill(colour);
    return QIcon(swatch);
}

// Four numbers of 0 to 255 separated by dots; the address with the first number as top byte.
std::optional<quint32> ParseAddress(const QString& text) {
    // Empty parts are kept, so "1.2.3." also yields four parts and is turned down below, where the
    // empty last part fails to convert.
    const QStringList parts = text.split(u'.');
    if (parts.size() != 4)
        return std::nullopt;
    quint32 address = 0;
    for (const QString& part : parts) {
        bool ok = false;
        const int byte = part.toInt(&ok);
        if (!ok || byte < 0 || byte > 255)
            return std::nullopt;
        address = address << 8 | quint32(byte);
    }
    return address;
}

} // namespace

// The Attach methods only record the kind and its data on the item; OpenEditors builds the widgets
// later from these roles. The list's current value is not set here but read from the label.
void CTreeOptionsCtrl::AttachListEditor(QTreeWidgetItem* item, const QStringList& choices) {
    item->setData(0, kKindRole, int(OptionKind::List));
    item->setData(0, kChoicesRole, choices);
}

void CTreeOptionsCtrl::AttachTextEditor(QTreeWidgetItem* item) {
    item->setData(0, kKindRole, int(OptionKind::Text));
}

void CTreeOptionsCtrl::AttachNumberSpinEditor(QTreeWidgetItem* item, int minimum, int maximum) {
    item->setData(0, kKindRole, int(OptionKind::NumberSpin));
    // The point is just a pair of integers: x holds the minimum and y the maximum, as MakeEditor
    // reads them back.
    item->setData(0, kRangeRole, QPoint(minimum, maximum));
}

void CTreeOptionsCtrl::AttachFileBrowseEditor(QTreeWidgetItem* item) {
    item->setData(0, kKindRole, int(OptionKind::FileBrowse));
}

void CTreeOptionsCtrl::AttachFolderBrowseEditor(QTreeWidgetItem* item) {
    item->setData(0, kKindRole, int(OptionKind::FolderBrowse));
}

// The label can hold only the first line, so the full text lives in the value role, and
// GetMultiLineText and the popup read it from there.
void CTreeOptionsCtrl::AttachMultiLineEditor(QTreeWidgetItem* item, const QString& text) {
    item->setData(0, kKindRole, int(OptionKind::MultiLineText));
    item->setData(0, kValueRole, text);
    SetValueText(item, MultiLineDisplayText(text));
}

void CTreeOptionsCtrl::AttachDateEditor(QTreeWidgetItem* item, const QDate& date) {
    item->setData(0, kKindRole, int(OptionKind::Date));
    item->setData(0, kValueRole, date);
    SetValueText(item, DateDisplayText(date));
}

void CTreeOptionsCtrl::AttachAddressEditor(QTreeWidgetItem* item, quint32 address) {
    item->setData(0, kKindRole, int(OptionKind::Address));
    item->setData(0, kValueRole, address);
    SetValueText(item, AddressDisplayText(address));
}

// SetItemColour fills in the value role, the icon and the label, so attaching and a later choice
// in the dialog take the same path.
void CTreeOptionsCtrl::AttachColourEditor(QTreeWidgetItem* item, const QColor& colour) {
    item->setData(0, kKindRole, int(OptionKind::Colour));
    SetItemColour(item, colour);
}

void CTreeOptionsCtrl::AttachFontEditor(QTreeWidgetItem* item, const QFont& font) {
    item->setData(0, kKindRole, int(OptionKind::Font));
    SetItemFont(item, font);
}

// This getter and the four after it read the typed value role, never the label. An item without
// such a value gives the type's default: an empty text, a null date, address 0, an invalid colour
// or a default font.
QString CTreeOptionsCtrl::GetMultiLineText(const QTreeWidgetItem* item) const {
    return item->data(0, kValueRole).toString();
}

QDate CTreeOptionsCtrl::GetItemDate(const QTreeWidgetItem* item) const {
    return item->data(0, kValueRole).toDate();
}

quint32 CTreeOptionsCtrl::GetItemAddress(const QTreeWidgetItem* item) const {
    return item->data(0, kValueRole).toUInt();
}

QColor CTreeOptionsCtrl::GetItemColour(const QTreeWidgetItem* item) const {
    return item->data(0, kValueRole).value<QColor>();
}

QFont CTreeOptionsCtrl::GetItemFont(const QTreeWidgetItem* item) const {
    return item->data(0, kValueRole).value<QFont>();
}

// Value role, swatch and label must change together: the role is what GetItemColour returns, the
// other two are what the user sees. The label shows #rrggbb without alpha, which only the role
// keeps.
void CTreeOptionsCtrl::SetItemColour(QTreeWidgetItem* item, const QColor& colour) {
    item->setData(0, kValueRole, colour);
    item->setIcon(0, ColourSwatch(colour));
    SetValueText(item, colour.name());
}

void CTreeOptionsCtrl::SetItemFont(QTreeWidgetItem* item, const QFont& font) {
    item->setData(0, kValueRole, font);
    SetValueText(item, FontDisplayText(font));
}

QString CTreeOptionsCtrl::MultiLineDisplayText(const QString& value) {
    // Either character ends the first line, so "a\r\nb" is cut at the carriage return and shows as
    // "a...". A text without a line break is shown whole, with no dots.
    const qsizetype end = value.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    return end < 0 ? value : value.left(end) + QStringLiteral("...");
}

QString CTreeOptionsCtrl::DateDisplayText(const QDate& date) {
    return date.isValid() ? QLocale().toString(date, QLocale::ShortFormat) : QString();
}

QString CTreeOptionsCtrl::AddressDisplayText(quint32 address) {
    // The shift binds tighter than the mask, so each argument is one byte, highest first:
    // 0xC0A80001 gives 192.168.0.1. ParseAddress is the inverse.
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address >> 24 & 0xFF)
        .arg(address >> 16 & 0xFF)
        .arg(address >> 8 & 0xFF)
        .arg(address & 0xFF);
}

// Builds the input widget for a kind, filled from the item's label or roles. The widget has no
// parent yet; OpenEditors puts it into the holder's layout, which gives it one. A null result
// means the kind has no inline input.
QWidget* CTreeOptionsCtrl::MakeEditor(QTreeWidgetItem* item, OptionKind kind) {
    const QString value = GetValueText(item);
    switch (kind) {
    case OptionKind::List: {
        auto* combo = new QComboBox;
        combo->addItems(item->data(0, kChoicesRole).toStringList());
        // The combo box is not editable, so this selects the entry equal to the label's value;
        // when none matches, the first entry stays selected.
        combo->setCurrentText(value);
        return combo;
    }
    case OptionKind::NumberSpin: {
        auto* spin = new QSpinBox;
        const QPoint range = item->data(0, kRangeRole).toPoint();
        // The range has to come before the value, because setValue clamps to the range in force.
        // With the default range of 0 to 99, a value of 250 in a range of 1 to 500 would be cut to
        // 99. A label that is no number counts as 0 and is clamped likewise.
        spin->setRange(range.x(), range.y());
        spin->setValue(value.toInt());
        return spin;
    }
    case OptionKind::Date: {
        auto* date = new QDateEdit(GetItemDate(item));
        date->setCalendarPopup(true);
        return date;
    }
    case OptionKind::Address: {
        auto* edit = new QLineEdit(value);
        // The pattern limits each number to 255 but also accepts unfinished input such as "10.0.",
        // so that the user can type step by step. TakeEditorValue therefore parses the text again
        // before storing it.
        static const QRegularExpression quad(
            QStringLiteral(R"(^((25[0-5]|2[0-4]\d|1?\d?\d)\.){0,3}(25[0-5]|2[0-4]\d|1?\d?\d)?$)"));
        edit->setValidator(new QRegularExpressionValidator(quad, edit));
        return edit;
    }
    case OptionKind::Text:
    case OptionKind::FileBrowse:
    case OptionKind::FolderBrowse:
        return new QLineEdit(value);
    default:
        return nullptr; // the lone button of a colour or font item, or the multi-line popup
    }
}

// Expects editor_ to be set already, and in the same row, when the kind has a text field: the tab
// order can only link widgets of one window. For a lone button editor_ is null here and no order
// is needed.
void CTreeOptionsCtrl::AddBrowseButton(QHBoxLayout* row, OptionKind kind) {
    browse_ = new QToolButton;
    browse_->setText(QStringLiteral("..."));
    browse_->setFocusPolicy(Qt::StrongFocus);
    row->addWidget(browse_);
    if (editor_)
        QWidget::setTabOrder(editor_, browse_); // Tab goes from the text to its button
    connect(browse_, &QToolButton::clicked, this, [this, kind] { Browse(kind); });
}

// Two different paths: a file or folder choice only fills the line edit and is stored when the
// edit ends, while a colour or font is written to the item and reported right here.
void CTreeOptionsCtrl::Browse(OptionKind kind) {
    if (HasTextWithBrowse(kind)) {
        auto* edit = qobject_cast<QLineEdit*>(editor_.data());
        if (!edit)
            return;
        QString chosen;
        if (browseHook_)
            chosen = browseHook_(edit->text());
        else if (kind == OptionKind::FolderBrowse)
            chosen = QFileDialog::getExistingDirectory(this, QString(), edit->text());
        else
            chosen = QFileDialog::getOpenFileName(this, QString(), edit->text());
        // A cancelled dialog returns an empty string, which leaves the typed path as it was.
        if (!chosen.isEmpty())
            edit->setText(chosen);
        // The dialog and the button had the focus; giving it back to the text lets the user go on
        // editing the chosen path.
        edit->setFocus();
        return;
    }
    QTreeWidgetItem* item = edited_;
    if (!item)
        return;
    if (kind == OptionKind::Colour) {
        const QColor start = GetItemColour(item);
        const QColor chosen = colourHook_ ? colourHook_(start) : QColorDialog::getColor(start, this);
        // A cancelled colour dialog returns an invalid colour. Choosing the same colour again is
        // no change either, so nothing is stored or reported.
        if (!chosen.isValid() || chosen == start)
            return;
        SetItemColour(item, chosen);
    } else if (kind == OptionKind::Font) {
        const QFont start = GetItemFont(item);
        // With a hook, an empty optional stands for a cancelled dialog; the real dialog below runs
        // only when there is no hook, and reports a cancel through ok.
        std::optional<QFont> chosen = fontHook_ ? fontHook_(start) : std::nullopt;
        if (!fontHook_) {
            bool ok = false;
            const QFont picked = QFontDialog::getFont(&ok, start, this);
            if (ok)
                chosen = picked;
        }
        if (!chosen || *chosen == start)
            return;
        SetItemFont(item, *chosen);
    } else {
        return;
    }
    emit NotifyOptionChanged(kValueChanged, item);
    // The editors show the new value; the button that runs this handler goes later.
    QMetaObject::invokeMethod(
        this,
        [this, item] {
            // Before this queued call runs, another item may have been chosen or the editor
            // closed. The pointer is only compared until it is known to be the edited item still.
            if (edited_ != item)
                return;
            CommitAndCloseEditor();
            OpenEditors(item);
        },
        Qt::QueuedConnection);
}

// Opens the full text in a frame below the row and makes its text field the current editor, so
// that TakeEditorValue reads it like an inline one.
void CTreeOptionsCtrl::OpenPopup(QTreeWidgetItem* item) {
    // A window of its own, so that the focus moving into it does not end the edit.
    auto* frame = new QFrame(this, Qt::Tool | Qt::FramelessWindowHint);
    frame->setFrameShape(QFrame::Box);
    auto* text = new QPlainTextEdit(GetMultiLineText(item));
    // Tab moves the focus on, as in the other editors, instead of typing a tab character into the
    // text.
    text->setTabChangesFocus(true);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(text);
    // The row's rectangle is in viewport coordinates, but the frame is a window and needs screen
    // coordinates. It is as wide as the row and six rows high, so a row of 20 pixels gives a popup
    // of 120.
    const QRect row = visualItemRect(item);
    frame->setGeometry(
        QRect(viewport()->mapToGlobal(row.bottomLeft()), QSize(row.width(), 6 * row.height())));
    frame->show();
    popup_ = frame;
    editor_ = text;
    text->setFocus();
}

// Lays a holder over the item's row with the caption, the input and, where the kind has one, the
// browse button. It overwrites holder_, editor_ and edited_ without closing what they refer to, so
// an earlier editor must be closed first, as Browse does.
void CTreeOptionsCtrl::OpenEditors(QTreeWidgetItem* item) {
    const OptionKind kind = Kind(item);
    // This relies on the order of OptionKind: Plain, Group, Check and Radio come before List and
    // open nothing. A new kind with an editor must be placed after them.
    if (kind < OptionKind::List)
        return;
    holder_ = new QWidget(viewport());
    holder_->setAutoFillBackground(true); // covers the label the row paints beneath
    auto* row = new QHBoxLayout(holder_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    // The caption stays in view beside its editor.
    QString caption = item->text(0);
    // The separator stays with the caption: "Size: 12" leaves "Size: " beside the editor. The
    // first separator counts, and a label without one is shown whole.
    if (const qsizetype at = caption.indexOf(separator_); at >= 0)
        caption.truncate(at + separator_.size());
    row->addWidget(new QLabel(caption));
    editor_ = MakeEditor(item, kind);
    if (editor_)
        row->addWidget(editor_, 1);
    else
        row->addWidget(new QLabel(GetValueText(item)), 1);
    if (HasTextWithBrowse(kind) || IsLoneButton(kind))
        AddBrowseButton(row, kind);
    // The button takes the editor's place, so the focus call below has a target. This has to wait
    // until AddBrowseButton has made it.
    if (IsLoneButton(kind))
        editor_ = browse_.data();
    edited_ = item;
    setItemWidget(item, 0, holder_);
    // MakeEditor returned null for a multi-line item, so editor_ is first set in OpenPopup, which
    // also moves the focus.
    if (kind == OptionKind::MultiLineText)
        OpenPopup(item);
    else
        editor_->setFocus();
}

// Finds out what to read from the editor's widget class, stores the typed value if the kind has
// one, and reports only a real change. It closes nothing and does nothing when no editor is open.
void CTreeOptionsCtrl::TakeEditorValue() {
    if (!edited_ || !editor_)
        return;
    const OptionKind kind = Kind(edited_);
    QString value;
    if (auto* combo = qobject_cast<QComboBox*>(editor_.data())) {
        value = combo->currentText();
    } else if (auto* date = qobject_cast<QDateEdit*>(editor_.data())) {
        edited_->setData(0, kValueRole, date->date());
        value = DateDisplayText(date->date());
    } else if (auto* spin = qobject_cast<QSpinBox*>(editor_.data())) {
        value = QString::number(spin->value());
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(editor_.data())) {
        // The full texts are compared, not the labels: changing "a\nb" to "a\nc" leaves the label
        // at "a..." and would otherwise be missed.
        if (text->toPlainText() == GetMultiLineText(edited_))
            return;
        edited_->setData(0, kValueRole, text->toPlainText());
        SetValueText(edited_, MultiLineDisplayText(text->toPlainText()));
        emit NotifyOptionChanged(kValueChanged, edited_);
        return;
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor_.data())) {
        value = edit->text();
        if (kind == OptionKind::Address) {
            const std::optional<quint32> address = ParseAddress(value);
            if (!address)
                return; // an incomplete address leaves the old one
            edited_->setData(0, kValueRole, *address);
            value = AddressDisplayText(*address);
        }
    } else {
        return; // a lone button stores its choice at once
    }
    // Selecting an item and leaving it unchanged ends here without a signal.
    if (value != GetValueText(edited_)) {
        SetValueText(edited_, value);
        emit NotifyOptionChanged(kValueChanged, edited_);
    }
}
