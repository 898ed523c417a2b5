/*
 * Builds the layer dialogs and decides what OK does in each. Renaming an existing layer and
 * showing or hiding layers change the set inside accept(), while the other dialogs only store an
 * answer that the caller reads after exec(). Combo box entries and table rows match layer indexes,
 * except in the current-layer dialog, where the background takes entry 0 and moves each layer down
 * by one. The show/hide dialog treats flags_ as the truth and its check boxes as a view that
 * ShowRow brings into line.
 */
#include "measure/panes/properties/ui/layer_dialogs.h"

#include "measure/model/layer_set.h"
#include "measure/panes/properties/layer_naming.h"
#include "measure/panes/properties/ui/dialog_buttons.h"
#include "sdk/lngx/lngx.h"
#include "sdk/lngx/ui/lngx_widgets.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QTableWidget>
#include <QVBoxLayout>

bool AskLayerSameName(QWidget* owner) {
    // No is the default button, and any answer other than Yes counts as a refusal.
    return QMessageBox::question(owner, QString(), lngx_string("ids_layersamename"),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

CLayerNameDlg::CLayerNameDlg(Mode mode, LayerSet* set, int layerIndex, const QString& name, QWidget* parent)
    : QDialog(parent), mode_(mode), set_(set), layerIndex_(layerIndex), edit_(new QLineEdit(this)),
      box_(new QGroupBox(lngx_string("ids_name"), this)) {
    setObjectName(QStringLiteral("IDD_LAYERNAME"));
    setWindowTitle(lngx_string(mode == Mode::Object ? "ids_name" : "ids_layer"));
    edit_->setObjectName(QStringLiteral("1412"));
    edit_->setAccessibleName(lngx_string("ids_name"));
    edit_->setMaxLength(mode == Mode::Layer ? kLayerNameMaxUnits : 255);
    box_->setObjectName(QStringLiteral("1141"));
    auto* layout = new QVBoxLayout(this);
    if (mode == Mode::Layer) {
        auto* boxLayout = new QVBoxLayout(box_);
        boxLayout->addWidget(edit_);
        layout->addWidget(box_);
    } else {
        // Naming an object: the edit alone, without the layer's frame.
        box_->hide();
        layout->addWidget(edit_);
    }
    layout->addWidget(AddOkCancel(this));
    lngx_dialog(this, "IDD_LAYERNAME");
    // Set again after lngx_dialog, so that object mode ends up with this title whatever that call
    // sets.
    if (mode == Mode::Object)
        setWindowTitle(lngx_string("ids_name"));
    // An existing layer's own name takes precedence over the name argument. Index -1, used for a
    // new layer, falls through to the argument.
    if (mode == Mode::Layer && set && layerIndex >= 0 && layerIndex < int(set->layers().size()))
        edit_->setText(set->layers()[std::size_t(layerIndex)]->name());
    else
        edit_->setText(name);
    edit_->selectAll();
}

void CLayerNameDlg::accept() {
    name_ = edit_->text().left(mode_ == Mode::Layer ? kLayerNameMaxUnits : 255);
    // Runs before QDialog::accept() so that the dialog is still open as the parent of the
    // same-name question. The dialog closes afterwards whatever the answer was.
    if (mode_ == Mode::Layer && set_ && layerIndex_ >= 0)
        RenameLayer(*set_, layerIndex_, name_, [this] { return AskLayerSameName(this); });
    QDialog::accept();
}

std::optional<QString> AskObjectName(QWidget* owner, const QString& name) {
    CLayerNameDlg dialog(CLayerNameDlg::Mode::Object, nullptr, -1, name, owner);
    // Cancel gives no value, which the caller can tell apart from an empty name confirmed with OK.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.name();
}

CLayerChoiceDlg::CLayerChoiceDlg(Purpose purpose, const LayerSet& set, QWidget* parent)
    : QDialog(parent), purpose_(purpose), list_(new QComboBox(this)) {
    const bool current = purpose == Purpose::Current;
    setObjectName(QLatin1String(current ? "IDD_LAYER_CURRENT" : "IDD_LAYER_DELETE"));
    setWindowTitle(lngx_string(current ? "ids_currentlayer" : "ids_removelayertitle"));
    list_->setObjectName(QStringLiteral("1143"));
    list_->setAccessibleName(lngx_string("ids_layer"));
    if (current)
        list_->addItem(GetBackgroundLayerName());
    for (int i = 0; i < int(set.layers().size()); ++i)
        list_->addItem(LayerShownName(set, i));
    // In the current-layer dialog index -1 selects entry 0, the background, and layer 2 selects
    // entry 3. The remove dialog starts on the first layer, or on nothing when the list is empty.
    list_->setCurrentIndex(current ? set.currentIndex() + 1 : (list_->count() > 0 ? 0 : -1));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addWidget(AddOkCancel(this));
    lngx_dialog(this, current ? "IDD_LAYER_CURRENT" : "IDD_LAYER_DELETE");
}

void CLayerChoiceDlg::accept() {
    const int entry = list_->currentIndex();
    // Only the current-layer list has the background in front and needs its entry converted. In
    // the remove list the entry is the layer index, and an empty list gives -1.
    chosen_ = purpose_ == Purpose::Current ? LayerIndexOfCurrentEntry(entry) : entry;
    QDialog::accept();
}

CLayerManageDlg::CLayerManageDlg(LayerSet& set, QWidget* parent)
    : QDialog(parent), set_(set), table_(new QTableWidget(int(set.layers().size()), 3, this)) {
    setObjectName(QStringLiteral("IDD_LAYER_MANAGE"));
    setWindowTitle(lngx_string("ids_showhidelayer"));
    table_->setObjectName(QStringLiteral("1136"));
    table_->setAccessibleName(lngx_string("ids_layer"));
    table_->setHorizontalHeaderLabels(
        {lngx_string("ids_index"), lngx_string("ids_layer0"), lngx_string("ids_name")});
    table_->verticalHeader()->hide();
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setShowGrid(true);
    // The flags are copied before the rows are built, because each row takes its check state from
    // them.
    for (const auto& layer : set.layers())
        flags_.push_back(layer->visible);
    for (int row = 0; row < table_->rowCount(); ++row) {
        table_->setItem(row, 0, new QTableWidgetItem(QString::number(row + 1)));
        auto* box = new QTableWidgetItem;
        // Without the user-checkable flag a click on the current layer's box does nothing.
        box->setFlags(Qt::ItemIsEnabled |
                      (row == set.currentIndex() ? Qt::NoItemFlags : Qt::ItemIsUserCheckable));
        box->setCheckState(flags_[std::size_t(row)] ? Qt::Checked : Qt::Unchecked);
        table_->setItem(row, 1, box);
        table_->setItem(row, 2, new QTableWidgetItem(LayerShownName(set, row)));
    }
    table_->resizeColumnsToContents();
    // Connected after the rows are filled, so filling them does not toggle anything. The box has
    // already changed when the signal arrives: if the flag is true and the box is now unchecked,
    // the two differ and Toggle sets the flag to false. A change that leaves them equal is
    // ignored.
    connect(table_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (item->column() != 1)
            return;
        const bool checked = item->checkState() == Qt::Checked;
        if (checked != flags_[std::size_t(item->row())])
            Toggle(item->row());
    });
    // The box column is left out because clicks there already arrive through itemChanged; handling
    // them here as well would flip the flag once more.
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (column != 1)
            Toggle(row);
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_);
    layout->addWidget(AddOkCancel(this));
    resize(360, 260);
    lngx_dialog(this, "IDD_LAYER_MANAGE");
}

void CLayerManageDlg::ShowRow(int row) {
    QTableWidgetItem* box = table_->item(row, 1);
    const Qt::CheckState state = flags_[std::size_t(row)] ? Qt::Checked : Qt::Unchecked;
    if (box && box->checkState() != state) {
        // Keeps the table from sending itemChanged for a box that is set from its own flag.
        const QSignalBlocker quiet(table_);
        box->setCheckState(state);
    }
}

void CLayerManageDlg::Toggle(int row) {
    // The current layer cannot be hidden.
    if (row < 0 || row >= int(flags_.size()) || row == set_.currentIndex()) {
        // The current layer's flag stays as it is, and its box is put back to match; a row outside
        // the table has no box to restore.
        if (row >= 0 && row < int(flags_.size()))
            ShowRow(row);
        return;
    }
    // Only the working copy changes here; the layers themselves wait for OK.
    flags_[std::size_t(row)] = !flags_[std::size_t(row)];
    ShowRow(row);
}

void CLayerManageDlg::accept() {
    // The only place where the flags reach the set, so Cancel leaves the layers' visibility as it
    // was.
    ApplyLayerVisibility(set_, flags_);
    QDialog::accept();
}
