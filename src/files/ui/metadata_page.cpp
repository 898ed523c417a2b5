/*
 * Shows the metadata fields as a list and edits them in edited_, which OnApply assigns to the
 * shared list and saves. A row carries an id that says what it stands for: 0 for the add row, 1 to
 * kMaxCustomFields for a user field by position, and a larger value for the key pointer of a
 * built-in field. Clicks, double clicks and the Delete key lead to a row, RowId turns it into an
 * id, and the id picks the branch. As user ids are positions, the rows are rebuilt after a field
 * is added or removed.
 */
#include "files/ui/metadata_page.h"

#include "controls/ui/centered_check_delegate.h"
#include "files/ui/metadata_value_dialog.h"
#include "sdk/lngx/lngx.h"
#include "sdk/lngx/ui/lngx_widgets.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The id sits on column 0 of a row, whichever column was clicked.
constexpr int kIdRole = Qt::UserRole + 1;

// Leading spaces stay, and text made of spaces only becomes empty.
QString TrimmedRight(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

} // namespace

CMetadataPage::CMetadataPage(bool astronomy, QWidget* parent)
    : COptionPage(parent), astronomy_(astronomy), edited_(TheMetadataFieldList()),
      list_(new QTreeWidget(this)) {
    setObjectName(QStringLiteral("1551"));
    list_->setObjectName(QStringLiteral("1136"));
    list_->setAccessibleName(lngx_string("ids_meta"));
    list_->setRootIsDecorated(false);
    list_->setAllColumnsShowFocus(true);
    QStringList captions;
    std::vector<int> widths;
    if (astronomy) {
        captions = {lngx_string("ids_fits"), lngx_string("ids_exif"), lngx_string("ids_en"),
                    lngx_string("ids_value"), lngx_string("ids_desc")};
        widths = {15, 20, 10, 50, 80};
    } else {
        captions = {lngx_string("ids_exif"), lngx_string("ids_en"), lngx_string("ids_value"),
                    lngx_string("ids_desc")};
        widths = {20, 10, 60, 80};
    }
    list_->setColumnCount(int(captions.size()));
    list_->setHeaderLabels(captions);
    const int client = 560; // the page's list width at 96 dpi, less the insets
    // Widths are percentages of 560 pixels: 15 gives 84. They add up to 175, or 170 without the
    // FITS column, so together they are wider than the list.
    for (std::size_t i = 0; i < widths.size(); ++i)
        list_->header()->resizeSection(int(i), client * widths[i] / 100);
    list_->headerItem()->setTextAlignment(enabledColumn(), Qt::AlignCenter);
    list_->setItemDelegateForColumn(enabledColumn(), new CenteredCheckDelegate(list_));
    auto* description = new QLabel(lngx_string(astronomy ? "ids_metadescascom" : "ids_metadescmicro"), this);
    description->setObjectName(QStringLiteral("1141"));
    description->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addWidget(description);
    lngx_dialog(this, "IDD_METADATA");
    list_->installEventFilter(this);
    FillRows();

    // The two signals share out the columns: a click toggles in the enabled column, a double click
    // edits in the others, so a fast double click on a tick does not open the editor.
    connect(list_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int column) {
        if (column == enabledColumn())
            ToggleEnabled(list_->indexOfTopLevelItem(item));
    });
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int column) {
        if (column != enabledColumn())
            EditRow(list_->indexOfTopLevelItem(item));
    });
}

// A row outside the list, such as -1 from indexOfTopLevelItem, gives 0, the same id as the add
// row. Code that acts on 0 must therefore check the row as well.
std::uintptr_t CMetadataPage::RowId(int row) const {
    const QTreeWidgetItem* item = list_->topLevelItem(row);
    return item ? item->data(0, kIdRole).value<quintptr>() : 0;
}

void CMetadataPage::FillRows() {
    list_->clear();
    for (const MetadataField& field : edited_.builtIn()) {
        if (!astronomy_ && !field.microscope)
            continue;
        auto* item = new QTreeWidgetItem(list_);
        // The key's address is the id, not its text, so the key must stay where it is while the
        // rows exist.
        item->setData(0, kIdRole, quintptr(reinterpret_cast<std::uintptr_t>(field.key)));
    }
    if (astronomy_) {
        for (std::size_t i = 0; i < edited_.custom().size(); ++i) {
            auto* item = new QTreeWidgetItem(list_);
            // Stored as position plus one, which keeps 0 free for the add row: the first user
            // field is 1.
            item->setData(0, kIdRole, quintptr(i + 1));
        }
        auto* add = new QTreeWidgetItem(list_);
        add->setData(0, kIdRole, quintptr(0));
    }
    // ShowRow finds its field through the stored id, so the ids must be set before this pass.
    for (int row = 0; row < list_->topLevelItemCount(); ++row)
        ShowRow(row);
}

// Only reads edited_, so it can refresh a row after an edit that keeps the positions. The id may
// be cast to a pointer only once the two small ranges are ruled out.
void CMetadataPage::ShowRow(int row) {
    QTreeWidgetItem* item = list_->topLevelItem(row);
    const std::uintptr_t id = RowId(row);
    const int first = astronomy_ ? 1 : 0; // the EXIF column
    // FillRows makes this row only in astronomy mode, where column 4 is the description.
    if (id == 0) {
        item->setText(0, QStringLiteral("[%1]").arg(lngx_string("ids_add")));
        item->setText(4, lngx_string("ids_fitsadd"));
        return;
    }
    if (id <= std::uintptr_t(MetadataFieldList::kMaxCustomFields)) {
        const CustomMetadataField& field = edited_.custom()[id - 1];
        item->setText(0, TrimmedRight(field.name));
        item->setCheckState(enabledColumn(), field.enabled ? Qt::Checked : Qt::Unchecked);
        item->setText(valueColumn(), field.value);
        return;
    }
    const MetadataField& field = edited_.FindField(reinterpret_cast<const char*>(id));
    if (astronomy_)
        item->setText(0, TrimmedRight(field.fitsKeyword));
    item->setText(first, field.exifName);
    item->setCheckState(enabledColumn(), field.enabled ? Qt::Checked : Qt::Unchecked);
    item->setText(valueColumn(),
                  field.IsAutomatic() ? QStringLiteral("[%1]").arg(lngx_string("ids_auto")) : field.value);
    if (!field.labelKey.isEmpty())
        item->setText(valueColumn() + 1, lngx_string(field.labelKey));
}

// A user position is checked against the current size, and a built-in field found without a key is
// left alone, so a stale row changes nothing.
void CMetadataPage::ToggleEnabled(int row) {
    const std::uintptr_t id = RowId(row);
    if (row < 0 || id == 0)
        return;
    if (id <= std::uintptr_t(MetadataFieldList::kMaxCustomFields)) {
        if (id > edited_.custom().size())
            return;
        bool& enabled = edited_.custom()[id - 1].enabled;
        enabled = !enabled;
    } else {
        MetadataField& field = edited_.FindField(reinterpret_cast<const char*>(id));
        if (!field.key)
            return;
        field.enabled = !field.enabled;
    }
    ShowRow(row);
    SetModified();
}

// Cancel gives nullopt, which keeps an empty string usable as a real value. The hook, when set,
// replaces the dialog and is not told the limits.
std::optional<QString> CMetadataPage::AskValue(const QString& value, const QString& type,
                                               const QString& minimum, const QString& maximum) {
    if (editHook_)
        return editHook_(value, type);
    CEditDlg dialog(this);
    dialog.setValue(value);
    dialog.type = type;
    dialog.minimum = minimum;
    dialog.maximum = maximum;
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.value();
}

void CMetadataPage::AddKeyword() {
    // Positions 1..254 tell user fields from built-in ones: a 255th would be taken for a built-in key.
    if (int(edited_.custom().size()) >= MetadataFieldList::kMaxCustomFields) {
        ShowMessage(lngx_format("ids_metafull", {QString::number(MetadataFieldList::kMaxCustomFields)}),
                    QMessageBox::Warning);
        return;
    }
    std::optional<NewMetadataKeyword> added;
    if (addHook_) {
        added = addHook_();
    } else {
        CFitsAddDlg dialog(this);
        for (const CustomMetadataField& field : edited_.custom())
            dialog.existingNames << field.name;
        if (dialog.exec() == QDialog::Accepted)
            added = NewMetadataKeyword{dialog.name(), dialog.value(), dialog.typeName()};
    }
    if (!added)
        return;
    const QString type = added->typeName;
    // These are string literals, so the pointer stays valid after the dialog's text is gone. A
    // type other than int or real becomes str.
    const char* typeName = type == QLatin1String("int")    ? "int"
                           : type == QLatin1String("real") ? "real"
                                                           : "str";
    // A refused keyword leaves the rows and the modified state as they were.
    if (!edited_.AddCustomField(added->name, added->value, typeName, true))
        return;
    SetModified();
    FillRows();
    // The last row is the add row; the new field is just above it.
    list_->scrollToItem(list_->topLevelItem(list_->topLevelItemCount() - 1));
}

void CMetadataPage::EditRow(int row) {
    const std::uintptr_t id = RowId(row);
    if (row < 0)
        return;
    if (id == 0) {
        // Id 0 alone does not prove that this is the add row, so the mode and the last position
        // are checked too.
        if (astronomy_ && row == list_->topLevelItemCount() - 1)
            AddKeyword();
        return;
    }
    if (id <= std::uintptr_t(MetadataFieldList::kMaxCustomFields)) {
        if (id > edited_.custom().size())
            return;
        CustomMetadataField& field = edited_.custom()[id - 1];
        if (const std::optional<QString> value =
                AskValue(field.value, QString::fromLatin1(field.typeName), {}, {})) {
            edited_.SetValue(id, &*value);
            ShowRow(row);
            SetModified();
        }
        return;
    }
    const MetadataField& field = edited_.FindField(reinterpret_cast<const char*>(id));
    // The value of an automatic field is not typed in, so only its tick can be changed.
    if (!field.key || field.IsAutomatic())
        return;
    if (const std::optional<QString> value =
            AskValue(field.value, QString::fromLatin1(field.valueKind ? field.valueKind : ""),
                     QString::fromLatin1(field.minimum ? field.minimum : ""),
                     QString::fromLatin1(field.maximum ? field.maximum : ""))) {
        edited_.SetValue(field.key, &*value);
        ShowRow(row);
        SetModified();
    }
}

void CMetadataPage::DeleteSelected() {
    const QList<QTreeWidgetItem*> selected = list_->selectedItems();
    if (!astronomy_ || selected.size() != 1)
        return;
    const int row = list_->indexOfTopLevelItem(selected.front());
    const std::uintptr_t id = RowId(row);
    // Only user fields pass: the add row is last with id 0, and built-in ids lie above
    // kMaxCustomFields.
    if (row <= 0 || row == list_->topLevelItemCount() - 1 || id == 0 ||
        id > std::uintptr_t(MetadataFieldList::kMaxCustomFields) || id > edited_.custom().size())
        return;
    if (!AskYesNo(lngx_string("ids_deleteitem")))
        return;
    // Id 3 erases index 2, and the former fourth field then becomes id 3. FillRows must follow
    // before a row is used again, or the old ids would point at the wrong fields.
    edited_.custom().erase(edited_.custom().begin() + std::ptrdiff_t(id - 1));
    FillRows();
    // The row is above 0 here, so there is a row before it to scroll to.
    list_->scrollToItem(list_->topLevelItem(row - 1));
    SetModified();
}

// The Delete key is consumed even when nothing can be deleted, so the list itself does not receive
// it.
bool CMetadataPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        DeleteSelected();
        return true;
    }
    return COptionPage::eventFilter(watched, event);
}

// The assignment comes first because the save calls run on the shared list and would otherwise
// write its old contents. Until then edits stay in this page.
bool CMetadataPage::OnApply() {
    TheMetadataFieldList() = edited_;
    TheMetadataFieldList().SaveFieldStates(astronomy_);
    TheMetadataFieldList().SaveCustomFields();
    return true;
}
