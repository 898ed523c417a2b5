/*
 * Edits a private copy of the camera's presets and hands the whole list back at OK. The
 * constructor reads the header and the records, the button handlers change records_, and FillList
 * then rebuilds the rows, so a row's index is also its index in records_. Cancel leaves the camera
 * untouched. File choices and the rename dialog run through the shared hooks, while import and
 * export work on the edited list and not on what the camera holds.
 */
#include "camera/ui/preset_manager_dlg.h"

#include "camera/preset_import.h"
#include "camera/ui/camera_notice.h"
#include "camera/ui/preset_name_dlg.h"
#include "sdk/camera/native_camera.h"
#include "sdk/lngx/lngx.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

// Headers and records go to the camera as bare byte pointers without a size, so the sizes of the
// preset file and of the camera interface must agree at compile time.
static_assert(kPresetHeaderBytes == std::size_t(NativeCameraInterface::kPresetHeaderSize));
static_assert(kPresetRecordBytes == std::size_t(NativeCameraInterface::kPresetRecordSize));

namespace {

// Returns an empty path when the user cancels, which the callers take as "do nothing". For saving,
// the default suffix turns a typed "cells" into "cells.pgt"; for opening, the file must exist.
QString ChoosePresetPath(QWidget* parent, QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(mode);
    if (mode == QFileDialog::AcceptSave)
        dialog.setDefaultSuffix(QStringLiteral("pgt"));
    else
        dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("Preset Files (*.pgt)"), QStringLiteral("All Files (*)")});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}

QString ChooseExportPath(QWidget* parent) {
    return ChoosePresetPath(parent, QFileDialog::AcceptSave);
}
QString ChooseImportPath(QWidget* parent) {
    return ChoosePresetPath(parent, QFileDialog::AcceptOpen);
}

// The button is made without a parent. It becomes the dialog's child once the side layout holding
// it joins the dialog's own layout, and the dialog then deletes it.
QPushButton* Button(int id, const char* text) {
    auto* button = new QPushButton(QString::fromLatin1(text));
    button->setObjectName(QString::number(id));
    return button;
}

} // namespace

// One instance serves the whole program and is handed out for writing, so a replaced hook stays in
// force for later dialogs until it is put back.
PresetDialogHooks& ThePresetDialogHooks() {
    static PresetDialogHooks hooks{[](QDialog& dialog) { return dialog.exec(); }, ChooseExportPath,
                                   ChooseImportPath};
    return hooks;
}

void ShowPresetError(QWidget* parent, int code) {
    ShowCameraNotice(parent, QMessageBox::Warning, lngx_string(PresetErrorKey(code)));
}

CPresetManDlg::CPresetManDlg(NativeCameraInterface* camera, QWidget* parent)
    : QDialog(parent), camera_(camera), list_(new QTreeWidget), rename_(Button(1340, "Rename...")),
      remove_(Button(1343, "Remove")), up_(Button(1346, "Up")), down_(Button(1350, "Down")),
      import_(Button(1334, "Import...")), export_(Button(1329, "Export...")) {
    setObjectName(QStringLiteral("1254"));
    setWindowTitle(lngx_string("IDD_PRESETMAN"));
    list_->setObjectName(QStringLiteral("1136"));
    list_->setColumnCount(2);
    list_->setHeaderLabels({lngx_string("ids_index"), lngx_string("ids_name")});
    list_->setRootIsDecorated(false);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setAllColumnsShowFocus(true);
    // The width is given for 96 dpi and scaled: at 144 dpi the column gets 50 * 144 / 96 = 75
    // pixels.
    list_->header()->resizeSection(0, 50 * logicalDpiX() / 96);
    list_->header()->setStretchLastSection(true);
    list_->setAccessibleName(lngx_string("IDD_PRESETMAN"));

    // Without a camera the list starts empty, and OK simply closes the dialog.
    if (camera_) {
        camera_->presets().GetPresetHeader(header_.data());
        // A negative count, which would be an error code, is treated as no presets.
        const int count = std::max(0, camera_->presets().GetPresetCount());
        for (int i = 0; i < count; ++i) {
            CameraPreset record{};
            // A preset that cannot be read is left out, so rows are numbered by their place in
            // this list and not by the camera's index: if one of five fails, the rows run from 1
            // to 4.
            if (camera_->presets().GetPreset(i, record.data()) >= 0)
                records_.push_back(record);
        }
    }
    auto* side = new QVBoxLayout;
    for (QPushButton* button : {rename_, remove_, up_, down_, import_, export_})
        side->addWidget(button);
    side->addStretch();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    side->addWidget(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(side);
    resize(420, 280);

    connect(buttons, &QDialogButtonBox::accepted, this, &CPresetManDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(rename_, &QPushButton::clicked, this, &CPresetManDlg::OnRename);
    connect(remove_, &QPushButton::clicked, this, &CPresetManDlg::OnRemove);
    connect(up_, &QPushButton::clicked, this, &CPresetManDlg::OnUp);
    connect(down_, &QPushButton::clicked, this, &CPresetManDlg::OnDown);
    connect(import_, &QPushButton::clicked, this, &CPresetManDlg::OnImport);
    connect(export_, &QPushButton::clicked, this, &CPresetManDlg::OnExport);
    connect(list_, &QTreeWidget::itemSelectionChanged, this, &CPresetManDlg::UpdateButtons);
    FillList(-1);
}

// Rebuilds every row from records_ after a change. A select of -1, or an index past the end,
// leaves no row selected.
void CPresetManDlg::FillList(int select) {
    list_->clear();
    for (std::size_t i = 0; i < records_.size(); ++i)
        new QTreeWidgetItem(list_, {QString::number(i + 1), PresetName(records_[i])});
    if (QTreeWidgetItem* item = select >= 0 ? list_->topLevelItem(select) : nullptr) {
        list_->setCurrentItem(item);
        item->setSelected(true);
    }
    // The direct call covers a refill that changes no selection, such as the first one, where the
    // selection signal does not come.
    UpdateButtons();
}

// Gives -1 unless exactly one row is selected. The handlers test for this themselves, so they do
// not depend on their buttons being disabled.
int CPresetManDlg::SelectedRow() const {
    const QList<QTreeWidgetItem*> selected = list_->selectedItems();
    return selected.size() == 1 ? list_->indexOfTopLevelItem(selected.front()) : -1;
}

// Up and Down stay enabled on the first and last rows; OnUp and OnDown simply return there.
void CPresetManDlg::UpdateButtons() {
    const bool one = SelectedRow() >= 0;
    rename_->setEnabled(one);
    remove_->setEnabled(one);
    up_->setEnabled(one && records_.size() >= 2);
    down_->setEnabled(one && records_.size() >= 2);
}

void CPresetManDlg::OnRename() {
    const int row = SelectedRow();
    if (row < 0)
        return;
    // The list includes the preset's own name. The name dialog accepts an unchanged name before it
    // looks for duplicates, and changed() then stays false, so nothing is rewritten.
    QStringList names;
    for (const CameraPreset& record : records_)
        names << PresetName(record);
    CCameraPresetNameDlg dialog(names[row], names, this);
    if (ThePresetDialogHooks().run(dialog) != QDialog::Accepted || !dialog.changed())
        return;
    SetPresetName(records_[std::size_t(row)], dialog.name());
    FillList(row);
}

void CPresetManDlg::OnRemove() {
    const int row = SelectedRow();
    if (row < 0)
        return;
    records_.erase(records_.begin() + row);
    FillList(-1);
}

void CPresetManDlg::OnUp() {
    const int row = SelectedRow();
    if (row <= 0)
        return;
    std::swap(records_[std::size_t(row)], records_[std::size_t(row - 1)]);
    // The selection follows the moved preset, so repeated clicks carry it on: from index 2 to 1,
    // then to 0, where the next click does nothing.
    FillList(row - 1);
}

void CPresetManDlg::OnDown() {
    const int row = SelectedRow();
    // With three records, index 2 gives 2 + 1 >= 3 and stays put.
    if (row < 0 || row + 1 >= int(records_.size()))
        return;
    std::swap(records_[std::size_t(row)], records_[std::size_t(row + 1)]);
    FillList(row + 1);
}

void CPresetManDlg::OnImport() {
    const QString path = ThePresetDialogHooks().chooseImportPath(this);
    if (path.isEmpty())
        return;
    // The importer leaves the list as it was when it refuses the file.
    const PresetImportResult result = ImportPresetFile(path, PresetProductText(header_), &records_);
    if (result != PresetImportResult::Ok) {
        ShowPresetError(this, int(result));
        return;
    }
    FillList(-1);
}

void CPresetManDlg::OnExport() {
    const QString path = ThePresetDialogHooks().chooseExportPath(this);
    if (path.isEmpty())
        return;
    if (!WritePresetFile(path, header_, records_))
        ShowCameraNotice(this, QMessageBox::Warning,
                         QStringLiteral("%1\n%2").arg(lngx_string("ids_errorfile"), path));
}

void CPresetManDlg::accept() {
    if (camera_) {
        // The list goes over as one pointer and a count, which relies on the vector keeping its
        // records back to back. An empty vector has no front element, so null goes with a count of
        // 0.
        const std::uint8_t* first = records_.empty() ? nullptr : records_.front().data();
        if (const int result = camera_->presets().ReplacePresets(first, int(records_.size())); result < 0) {
            ShowPresetError(this, result);
            return;
        }
    }
    QDialog::accept();
}
