/*
 * Asks for a set name that no other set has, and edits the list of saved sets. The manager loads
 * the sets into its own copy, where table row i stands for sets_[i]; Rename and Remove change that
 * copy, and accept alone writes it back, so Cancel drops the edits.
 */
#include "counting/ui/manual_count_set_dialogs.h"

#include "platform/profile.h"
#include "sdk/lngx/lngx.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

// Keeps a reference to the sets, not a copy, so the caller's vector must outlive the dialog and
// stay unchanged while it runs.
CCountManualNameDlg::CCountManualNameDlg(const QString& name, const std::vector<CountSet>& sets,
                                         QWidget* parent)
    : CNameDlg(name, kMaxCountSetName + 1, parent), original_(name), sets_(sets) {
    setWindowTitle(lngx_string("IDD_NAME"));
}

void CCountManualNameDlg::accept() {
    // Runs before name() is read, so the checks below compare the name as validation leaves it.
    ValidateName();
    // An unchanged name must pass before the loop, because the set being renamed is itself in
    // sets_ and would be refused as its own duplicate. An empty original skips this shortcut, so a
    // new name is checked against all sets.
    if (!original_.isEmpty() && name() == original_) {
        QDialog::accept();
        return;
    }
    for (const CountSet& set : sets_)
        if (set.name == name()) {
            // Returning without QDialog::accept keeps the dialog open for another name.
            QMessageBox::information(this, windowTitle(), lngx_string("ids_errsamename"));
            return;
        }
    QDialog::accept();
}

CCountManualManDlg::CCountManualManDlg(QWidget* parent)
    : QDialog(parent), list_(new QTableWidget(this)),
      rename_(new QPushButton(lngx_string("ids_countrename"), this)),
      remove_(new QPushButton(lngx_string("ids_countremove"), this)) {
    setObjectName(QStringLiteral("CountManualMan"));
    setWindowTitle(lngx_string("IDD_COUNT_MANUAL_MAN"));
    LoadCountSets(AppProfile(), sets_);
    list_->setObjectName(QStringLiteral("1136"));
    list_->setAccessibleName(lngx_string("IDD_COUNT_MANUAL_MAN"));
    list_->setColumnCount(2);
    list_->setHorizontalHeaderLabels({lngx_string("ids_index"), lngx_string("ids_name")});
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    // In-place editing is off so that names change through the rename button, whose dialog checks
    // for duplicates.
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->verticalHeader()->hide();
    list_->setColumnWidth(0, 50);
    list_->horizontalHeader()->setStretchLastSection(true);
    rename_->setObjectName(QStringLiteral("1340"));
    remove_->setObjectName(QStringLiteral("1343"));
    connect(list_, &QTableWidget::itemSelectionChanged, this, [this] {
        const bool one = SelectedRow() >= 0;
        rename_->setEnabled(one);
        remove_->setEnabled(one);
    });
    connect(rename_, &QPushButton::clicked, this, [this] {
        const int row = SelectedRow();
        if (row < 0)
            return;
        CCountManualNameDlg dialog(sets_[std::size_t(row)].name, sets_, this);
        if (dialog.exec() == QDialog::Accepted)
            Rename(row, dialog.name());
    });
    connect(remove_, &QPushButton::clicked, this, [this] { Remove(SelectedRow()); });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CCountManualManDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* side = new QVBoxLayout;
    side->addWidget(rename_);
    side->addWidget(remove_);
    side->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(list_, 1);
    top->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
    resize(420, 300);
    Fill();
}

// Gives -1 unless exactly one row is selected; the rename handler and Remove both treat that as
// nothing to do.
int CCountManualManDlg::SelectedRow() const {
    const QList<QTableWidgetSelectionRange> ranges = list_->selectedRanges();
    if (ranges.size() != 1 || ranges[0].rowCount() != 1)
        return -1;
    return ranges[0].topRow();
}

// Rebuilds the table from sets_. The shown number is the position plus one, so after the second of
// three sets is removed, the former third is shown as 2.
void CCountManualManDlg::Fill() {
    list_->clearContents();
    list_->setRowCount(int(sets_.size()));
    for (std::size_t i = 0; i < sets_.size(); ++i) {
        list_->setItem(int(i), 0, new QTableWidgetItem(QString::number(i + 1)));
        list_->setItem(int(i), 1, new QTableWidgetItem(sets_[i].name));
    }
    rename_->setEnabled(false);
    remove_->setEnabled(false);
}

// Takes the name as given; the duplicate check is in CCountManualNameDlg. The table cell is
// updated along with the set to keep both in step.
void CCountManualManDlg::Rename(int row, const QString& name) {
    if (row < 0 || row >= int(sets_.size()))
        return;
    sets_[std::size_t(row)].name = name;
    list_->item(row, 1)->setText(name);
}

void CCountManualManDlg::Remove(int row) {
    if (row < 0 || row >= int(sets_.size()))
        return;
    sets_.erase(sets_.begin() + row);
    Fill();
}

void CCountManualManDlg::accept() {
    // Replaces the saved sets with the edited copy, including an empty one if every set was
    // removed.
    WriteCountSets(AppProfile(), sets_);
    QDialog::accept();
}
