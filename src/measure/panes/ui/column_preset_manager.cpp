/*
 * Lets the user rename and remove column presets in a copy, which the caller reads through
 * presets() after OK. The row number in the list is also the index in the copy, so each change
 * goes to the copy first and Fill then rebuilds the rows from it. The buttons follow the selection
 * and work only with one row selected.
 */
#include "measure/panes/ui/column_preset_manager.h"

#include "measure/panes/column_presets.h"
#include "sdk/lngx/lngx.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QInputDialog>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>

ColumnPresetManager::ColumnPresetManager(std::vector<ColumnPreset> presets, QWidget* parent)
    : QDialog(parent), presets_(std::move(presets)), list_(new QListWidget(this)),
      rename_(new QPushButton(lngx_string("ids_renamepreset"), this)),
      remove_(new QPushButton(lngx_string("ids_remove"), this)) {
    // The caption text doubles as a menu-style label, so its "..." is cut off for the window
    // title.
    setWindowTitle(lngx_string("ids_presetmanagement").remove(QStringLiteral("...")));
    list_->setAccessibleName(lngx_string("ids_applycolumnpreset"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QGridLayout(this);
    layout->addWidget(list_, 0, 0, 3, 1);
    layout->addWidget(rename_, 0, 1);
    layout->addWidget(remove_, 1, 1);
    layout->addWidget(buttons, 3, 0, 1, 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(rename_, &QPushButton::clicked, this, [this] { AskRename(); });
    connect(remove_, &QPushButton::clicked, this, [this] { Remove(list_->currentRow()); });
    Fill();
}

// Rebuilding renumbers the presets after a removal, but it also drops the selection, so a caller
// that wants a row selected must set it again.
void ColumnPresetManager::Fill() {
    list_->clear();
    for (std::size_t i = 0; i < presets_.size(); ++i)
        list_->addItem(QStringLiteral("%1  %2").arg(i + 1).arg(presets_[i].name));
    // Called directly so that the buttons are right even if clearing the list sends no selection
    // signal.
    UpdateButtons();
}

void ColumnPresetManager::UpdateButtons() {
    const bool one = list_->selectedItems().size() == 1;
    rename_->setEnabled(one);
    remove_->setEnabled(one);
}

bool ColumnPresetManager::Rename(int index, const QString& name) {
    if (index < 0 || index >= int(presets_.size()))
        return false;
    // Spaces at both ends go before the cut to 259 characters, so they use up none of the length.
    const QString trimmed = name.trimmed().left(259);
    // An unchanged name is accepted before the check for duplicates, which would otherwise meet
    // the preset's own name. An empty name does not take this way out and goes on to the check.
    if (trimmed == presets_[std::size_t(index)].name && !trimmed.isEmpty())
        return true;
    if (PresetNameTaken(presets_, trimmed, -1))
        return false;
    presets_[std::size_t(index)].name = trimmed;
    Fill();
    // Fill dropped the selection; this puts it back on the renamed preset.
    list_->setCurrentRow(index);
    return true;
}

void ColumnPresetManager::Remove(int index) {
    // Also covers the -1 that currentRow() gives when the list has no current row.
    if (index < 0 || index >= int(presets_.size()))
        return;
    presets_.erase(presets_.begin() + index);
    Fill();
}

void ColumnPresetManager::AskRename() {
    const int index = list_->currentRow();
    if (index < 0)
        return;
    // The name lives outside the loop, so after a refusal the dialog opens again with what the
    // user typed. The loop ends on Cancel or when Rename accepts the name.
    QString name = presets_[std::size_t(index)].name;
    for (;;) {
        bool ok = false;
        name = QInputDialog::getText(this, lngx_string("ids_name"), lngx_string("ids_columnpresetname"),
                                     QLineEdit::Normal, name, &ok);
        if (!ok || Rename(index, name))
            return;
        QMessageBox::information(this, QString(), lngx_string("ids_errsamename"));
    }
}
