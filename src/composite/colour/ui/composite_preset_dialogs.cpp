/*
 * Lets the user name a composite preset and edit the stored preset list, each in a modal dialog.
 * The management dialog reads the presets once, keeps that reading unchanged as a base and lets
 * Rename and Remove work on a copy; table row i shows element i of the copy. OK hands both lists
 * to StorePresetsMerged, while Cancel drops the copy. Renaming goes through AskPresetName, which
 * holds the uniqueness check.
 */
#include "composite/colour/ui/composite_preset_dialogs.h"

#include "composite/colour/composite_preset_store.h"
#include "controls/ui/name_dlg.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/lngx/lngx.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Holds the presets by reference, so the caller's vector has to outlive the dialog; AskPresetName
// ensures this by running it modally on the stack.
class PresetNameDialog : public CNameDlg {
public:
    PresetNameDialog(const QString& initial, const std::vector<CompositePreset>& presets, QWidget* parent)
        : CNameDlg(initial, kMaxCompositePresetName + 1, parent), initial_(initial), presets_(presets) {}

protected:
    void accept() override {
        ValidateName();
        // An unchanged name skips the search, because on a rename the list still holds the preset
        // itself and would refuse its own name. With presets A and B, renaming A to A passes; A to
        // B is refused and the dialog stays open.
        if (name() != initial_)
            for (const CompositePreset& p : presets_)
                if (p.name == name()) {
                    QMessageBox::information(this, windowTitle(), lngx_string("ids_errsamename"));
                    return;
                }
        QDialog::accept();
    }

private:
    QString initial_;
    const std::vector<CompositePreset>& presets_;
};

class PresetManagementDialog : public QDialog {
public:
    // Without a stored list to read, the dialog starts empty. presets_ can copy read_ because
    // read_ is declared first and members are initialised in declaration order.
    explicit PresetManagementDialog(QWidget* parent)
        : QDialog(parent), read_(ReadStoredPresets(AppProfile()).value_or(std::vector<CompositePreset>{})),
          presets_(read_) {
        setWindowTitle(lngx_string("IDD_COMPOSITE_MAN"));
        list_ = new QTableWidget(0, 2, this);
        list_->setObjectName(QStringLiteral("1136"));
        list_->setHorizontalHeaderLabels({lngx_string("ids_index"), lngx_string("ids_name")});
        list_->setSelectionBehavior(QAbstractItemView::SelectRows);
        list_->setSelectionMode(QAbstractItemView::SingleSelection);
        list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list_->verticalHeader()->hide();
        list_->horizontalHeader()->setStretchLastSection(true);
        list_->setColumnWidth(0, 50);
        rename_ = new QPushButton(lngx_string("ids_rename"), this);
        rename_->setObjectName(QStringLiteral("1340"));
        remove_ = new QPushButton(lngx_string("ids_remove"), this);
        remove_->setObjectName(QStringLiteral("1343"));
        auto* buttons =
            new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical, this);
        auto* side = new QVBoxLayout;
        side->addWidget(rename_);
        side->addWidget(remove_);
        side->addStretch(1);
        side->addWidget(buttons);
        auto* layout = new QHBoxLayout(this);
        layout->addWidget(list_, 1);
        layout->addLayout(side);
        connect(buttons, &QDialogButtonBox::accepted, this, [this] {
            // Merged with what other running instances saved while this dialog was open.
            presets_ = StorePresetsMerged(AppProfile(), read_, presets_);
            accept();
        });
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        connect(list_, &QTableWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
        connect(rename_, &QPushButton::clicked, this, [this] {
            const int row = Selected();
            if (row < 0)
                return;
            if (std::optional<QString> name =
                    AskPresetName(presets_[std::size_t(row)].name, presets_, this)) {
                // Written only after the name dialog has closed, so the presets its check searches
                // do not change under it.
                presets_[std::size_t(row)].name = *name;
                list_->item(row, 1)->setText(*name);
            }
        });
        connect(remove_, &QPushButton::clicked, this, [this] {
            const int row = Selected();
            if (row < 0)
                return;
            // Rows and presets_ share their index. Fill then renumbers: after B is taken from A,
            // B, C the table shows 1 A and 2 C.
            presets_.erase(presets_.begin() + row);
            Fill();
        });
        Fill();
        resize(420, 300);
    }

private:
    // The current row can outlast a cleared selection, so the selection decides whether there is a
    // row at all.
    int Selected() const { return list_->selectedItems().isEmpty() ? -1 : list_->currentRow(); }
    void UpdateButtons() {
        rename_->setEnabled(Selected() >= 0);
        remove_->setEnabled(Selected() >= 0);
    }
    void Fill() {
        // Keeps itemSelectionChanged from firing during the refill, which is why UpdateButtons is
        // called by hand at the end; with the selection cleared it disables both buttons.
        const QSignalBlocker block(list_);
        list_->clearSelection();
        list_->setRowCount(int(presets_.size()));
        for (int i = 0; i < int(presets_.size()); ++i) {
            list_->setItem(i, 0, new QTableWidgetItem(QString::number(i + 1)));
            list_->setItem(i, 1, new QTableWidgetItem(presets_[std::size_t(i)].name));
        }
        UpdateButtons();
    }

    std::vector<CompositePreset> read_; // as stored when the dialog opened
    std::vector<CompositePreset> presets_;
    QTableWidget* list_;
    QPushButton* rename_;
    QPushButton* remove_;
};

} // namespace

std::optional<QString> AskPresetName(const QString& initial, const std::vector<CompositePreset>& presets,
                                     QWidget* parent) {
    PresetNameDialog dialog(initial, presets, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.name();
}

bool ManageCompositePresets(QWidget* parent) {
    PresetManagementDialog dialog(parent);
    return dialog.exec() == QDialog::Accepted;
}
