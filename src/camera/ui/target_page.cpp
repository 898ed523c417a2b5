/*
 * Edits a private list of target names and shows it as numbered rows in a tree. The editing
 * methods change names_ first and then refill the whole tree through FillRows, which also sets the
 * selection and refreshes the buttons. A row's position in the tree is its index in names_, so a
 * selected row can index the vector directly. The service sees the result only when OnApply hands
 * it the list.
 */
#include "camera/ui/target_page.h"

#include "camera/astronomy_targets.h"
#include "camera/target_file.h"
#include "sdk/lngx/lngx.h"
#include "sdk/lngx/ui/lngx_widgets.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Each id is set as a button's object name, which is how button() finds it again.
constexpr int kAdd = 1175, kRemove = 1343, kUp = 1346, kDown = 1350, kImport = 1334, kExport = 1329;
const QString kFilter = QStringLiteral("Target Files (*.tgt);;All Files (*)");

} // namespace

CTargetNameDlg::CTargetNameDlg(QWidget* parent) : QDialog(parent), edit_(new QLineEdit(this)) {
    setObjectName(QStringLiteral("524"));
    edit_->setObjectName(QStringLiteral("1039"));
    edit_->setAccessibleName(lngx_string("ids_name"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edit_);
    layout->addWidget(buttons);
    lngx_dialog(this, "IDD_NAME");
    setWindowTitle(lngx_string("ids_target"));
    // The edit starts empty and sends no textChanged for that, so the first state of OK is set by
    // hand.
    ok_->setEnabled(false);
    // Blanks alone do not count as a name: after three typed spaces name() is still empty and OK
    // stays disabled.
    connect(edit_, &QLineEdit::textChanged, this, [this] { ok_->setEnabled(!name().isEmpty()); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QString CTargetNameDlg::name() const {
    return edit_->text().trimmed();
}

CTargetPage::CTargetPage(AstronomyTargets* targets, QWidget* parent)
    : COptionPage(parent), targets_(targets), list_(new QTreeWidget(this)) {
    setObjectName(QStringLiteral("1387"));
    if (targets_)
        names_ = targets_->Names();
    list_->setObjectName(QStringLiteral("1136"));
    list_->setAccessibleName(lngx_string("ids_target"));
    list_->setColumnCount(2);
    list_->setHeaderLabels({lngx_string("ids_index"), lngx_string("ids_name")});
    list_->setRootIsDecorated(false);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // 50 pixels at 96 dpi, scaled to the screen: at 144 dpi the column gets 50 * 144 / 96 = 75.
    list_->header()->resizeSection(0, 50 * logicalDpiX() / 96);
    list_->header()->setStretchLastSection(true);

    auto* layout = new QGridLayout(this);
    // The list spans rows 0 to 6, while the six buttons take rows 0 to 5. The stretch on row 6
    // takes up the spare height, so the buttons stay together at the top.
    layout->addWidget(list_, 0, 0, 7, 1);
    const std::pair<int, QString> buttons[] = {{kAdd, QStringLiteral("&Add...")},
                                               {kRemove, QStringLiteral("&Remove")},
                                               {kUp, QStringLiteral("&Up")},
                                               {kDown, QStringLiteral("&Down")},
                                               {kImport, QStringLiteral("&Import...")},
                                               {kExport, QStringLiteral("&Export...")}};
    int row = 0;
    for (const auto& [id, text] : buttons) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::number(id));
        layout->addWidget(b, row++, 1);
        buttons_.push_back(b);
    }
    layout->setRowStretch(6, 1);
    lngx_dialog(this, "IDD_TARGET");

    connect(button(kAdd), &QPushButton::clicked, this, [this] {
        QString name;
        if (nameHook_) {
            name = nameHook_().trimmed();
        } else {
            CTargetNameDlg dialog(this);
            if (dialog.exec() == QDialog::Accepted)
                name = dialog.name();
        }
        // An empty name means Cancel, from the hook and from the dialog alike.
        if (!name.isEmpty())
            Add(name);
    });
    connect(button(kRemove), &QPushButton::clicked, this, &CTargetPage::RemoveSelected);
    connect(button(kUp), &QPushButton::clicked, this, [this] { MoveSelected(-1); });
    connect(button(kDown), &QPushButton::clicked, this, [this] { MoveSelected(1); });
    connect(button(kImport), &QPushButton::clicked, this, [this] {
        if (const QString path = AskFile(false); !path.isEmpty())
            Import(path);
    });
    connect(button(kExport), &QPushButton::clicked, this, [this] {
        if (const QString path = AskFile(true); !path.isEmpty())
            Export(path);
    });
    connect(list_, &QTreeWidget::itemSelectionChanged, this, &CTargetPage::UpdateButtons);
    // Comes after the buttons are made, because FillRows ends in UpdateButtons, which uses them
    // without a null check. The -1 leaves no row selected.
    FillRows(-1);
}

// Gives null for an id that belongs to no button of the page.
QPushButton* CTargetPage::button(int id) const {
    for (QPushButton* b : buttons_)
        if (b->objectName() == QString::number(id))
            return b;
    return nullptr;
}

void CTargetPage::FillRows(int selected) {
    // Holds back the list's signals, so that clearing and selecting do not run UpdateButtons on a
    // half-filled list; it runs once at the end.
    const QSignalBlocker block(list_);
    list_->clear();
    // The tree owns the new items. The shown number counts from 1, so index 0 appears as "1".
    for (std::size_t i = 0; i < names_.size(); ++i)
        new QTreeWidgetItem(list_, {QString::number(i + 1), names_[i]});
    // topLevelItem gives null for an index out of range, so -1 simply selects nothing.
    if (QTreeWidgetItem* item = list_->topLevelItem(selected)) {
        item->setSelected(true);
        list_->setCurrentItem(item);
    }
    UpdateButtons();
}

// Only a single selected row counts. The list allows several to be selected, but then the result
// is -1, as with none, and the commands that need a row are off.
int CTargetPage::SelectedRow() const {
    const QList<QTreeWidgetItem*> selected = list_->selectedItems();
    return selected.size() == 1 ? list_->indexOfTopLevelItem(selected.front()) : -1;
}

void CTargetPage::UpdateButtons() {
    const bool one = SelectedRow() >= 0;
    button(kRemove)->setEnabled(one);
    // Moving needs a second name to swap with. On the first or last row both buttons stay enabled,
    // and MoveSelected ignores a step past the end.
    button(kUp)->setEnabled(one && names_.size() >= 2);
    button(kDown)->setEnabled(one && names_.size() >= 2);
}

void CTargetPage::Add(const QString& name) {
    // The comparison is exact and case-sensitive, so "Vega" and "vega" can stand side by side,
    // while a second "Vega" is refused with a message.
    if (std::find(names_.begin(), names_.end(), name) != names_.end()) {
        ShowMessage(lngx_format("ids_sametarget", {name}));
        return;
    }
    names_.push_back(name);
    SetModified();
    FillRows(-1);
}

void CTargetPage::MoveSelected(int direction) {
    const int row = SelectedRow();
    const int other = row + direction;
    // The row needs its own test: with nothing selected it is -1, and a step down would give other
    // = 0, which looks like a valid index.
    if (row < 0 || other < 0 || other >= int(names_.size()))
        return;
    std::swap(names_[std::size_t(row)], names_[std::size_t(other)]);
    // Selects the name at its new place, so repeated clicks carry the same name on: from row 2, Up
    // swaps it with row 1 and leaves row 1 selected.
    FillRows(other);
    SetModified();
}

void CTargetPage::RemoveSelected() {
    const int row = SelectedRow();
    if (row < 0)
        return;
    names_.erase(names_.begin() + row);
    FillRows(-1);
    SetModified();
}

void CTargetPage::Import(const QString& path) {
    // Reads into a separate vector, so names_ is touched only after success. The names read then
    // replace the whole list rather than being added to it.
    std::vector<QString> read;
    if (!ReadTargetFile(path, &read)) {
        ShowMessage(lngx_format("ids_targetimportfailed", {path}), QMessageBox::Warning);
        return;
    }
    names_ = std::move(read);
    FillRows(-1);
}

// Writes the names as the page shows them now, including edits that have not been applied yet.
void CTargetPage::Export(const QString& path) {
    QString error;
    if (!WriteTargetFile(path, names_, &error))
        ShowMessage(lngx_format("ids_targetexportfailed", {path, error}), QMessageBox::Warning);
}

QString CTargetPage::AskFile(bool save) {
    // A hook replaces the dialog entirely; an empty path means Cancel in both cases, and the
    // callers then do nothing.
    if (fileHook_)
        return fileHook_(save);
    QFileDialog dialog(this, QString(), QString(), kFilter);
    // Completes a name typed without an extension: saving as "stars" gives "stars.tgt".
    dialog.setDefaultSuffix(QStringLiteral("tgt"));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
               ? dialog.selectedFiles().front()
               : QString();
}

// Hands over the whole list, not the single edits. Without a service there is nothing to store,
// and the page still reports success.
bool CTargetPage::OnApply() {
    if (targets_)
        targets_->Apply(names_);
    return true;
}
