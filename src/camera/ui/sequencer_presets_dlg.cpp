/*
 * Edits a private copy of the preset list in a two-column table. Rename and Remove change that
 * copy and the table together, and the copy reaches storage only through the OK button. Table row
 * and vector index are the same number throughout, which is why removing a preset refills the
 * table.
 */
#include "camera/ui/sequencer_presets_dlg.h"

#include "camera/ui/camera_notice.h"
#include "sdk/lngx/lngx.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

// Compares names exactly, including case, and skips the preset's own row so that keeping its name
// is allowed. With -1 no row is skipped.
bool SequencerPresetNameFree(const std::vector<SequencerPreset>& presets, const QString& name, int row) {
    for (int i = 0; i < int(presets.size()); ++i)
        if (i != row && presets[std::size_t(i)].name == name)
            return false;
    return true;
}

CSequencerManDlg::CSequencerManDlg(std::vector<SequencerPreset> presets, QWidget* parent)
    : QDialog(parent), presets_(std::move(presets)), list_(new QTableWidget(0, 2, this)),
      rename_(new QPushButton(QStringLiteral("Rename..."), this)),
      remove_(new QPushButton(QStringLiteral("Remove"), this)) {
    setObjectName(QStringLiteral("1693"));
    setWindowTitle(QStringLiteral("Sequencer Presets"));
    list_->setObjectName(QStringLiteral("1136"));
    list_->setHorizontalHeaderLabels({lngx_string("ids_index"), lngx_string("ids_name")});
    list_->verticalHeader()->hide();
    list_->horizontalHeader()->setStretchLastSection(true);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rename_->setObjectName(QStringLiteral("1340"));
    remove_->setObjectName(QStringLiteral("1343"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Storing comes before accept, so the presets are already written when exec returns to the
    // caller.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        StoreSequencerPresets(presets_);
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(rename_, &QPushButton::clicked, this, &CSequencerManDlg::OnRename);
    connect(remove_, &QPushButton::clicked, this, [this] { Remove(SelectedRow()); });
    connect(list_, &QTableWidget::itemSelectionChanged, this, [this] {
        const bool one = SelectedRow() >= 0;
        rename_->setEnabled(one);
        remove_->setEnabled(one);
    });
    auto* side = new QVBoxLayout;
    side->addWidget(rename_);
    side->addWidget(remove_);
    side->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(list_);
    top->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
    FillList();
}

void CSequencerManDlg::FillList() {
    // Going through zero rows drops the old items and the selection; both buttons are then
    // disabled below to match. The shown index starts at 1, so vector element 0 appears as 1.
    list_->setRowCount(0);
    list_->setRowCount(int(presets_.size()));
    for (int i = 0; i < int(presets_.size()); ++i) {
        list_->setItem(i, 0, new QTableWidgetItem(QString::number(i + 1)));
        list_->setItem(i, 1, new QTableWidgetItem(presets_[std::size_t(i)].name));
    }
    rename_->setEnabled(false);
    remove_->setEnabled(false);
}

int CSequencerManDlg::SelectedRow() const {
    const QList<QTableWidgetSelectionRange> ranges = list_->selectedRanges();
    // Gives -1 unless exactly one row is selected; OnRename and Remove both treat that as nothing
    // to do.
    return ranges.size() == 1 && ranges.front().rowCount() == 1 ? ranges.front().topRow() : -1;
}

bool CSequencerManDlg::Rename(int row, const QString& name) {
    if (row < 0 || row >= int(presets_.size()))
        return false;
    // The name is trimmed and cut before the comparison, so two long names that differ only past
    // the limit count as the same.
    const QString kept = name.trimmed().left(kSequencerPresetNameUnits);
    if (!SequencerPresetNameFree(presets_, kept, row)) {
        ShowCameraNotice(this, QMessageBox::Information, lngx_string("ids_errsamename"));
        return false;
    }
    presets_[std::size_t(row)].name = kept;
    list_->item(row, 1)->setText(kept);
    return true;
}

void CSequencerManDlg::Remove(int row) {
    if (row < 0 || row >= int(presets_.size()))
        return;
    // The later presets move up by one, so their rows and shown numbers have to be rebuilt.
    presets_.erase(presets_.begin() + row);
    FillList();
}

void CSequencerManDlg::OnRename() {
    const int row = SelectedRow();
    if (row < 0)
        return;
    // Asks again after a refused name, starting from the stored name and not the refused one. A
    // failed Rename leaves the list alone, so row stays valid; cancelling or a successful rename
    // ends the loop.
    for (;;) {
        bool ok = false;
        const QString name = QInputDialog::getText(this, lngx_string("ids_name"), lngx_string("ids_name"),
                                                   QLineEdit::Normal, presets_[std::size_t(row)].name, &ok);
        if (!ok || Rename(row, name))
            return;
    }
}
