#pragma once
// The preset management dialog: renames, removes and reorders a copy of the camera's presets,
// imports them from and exports them to a ".pgt" file; the camera takes the edited list, all at
// once, only at OK.

#include "camera/preset_file.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <vector>

class NativeCameraInterface;
class QPushButton;
class QTreeWidget;

// The modal steps of the preset dialogs, which tests replace: running a dialog (QDialog::exec) and
// choosing the export and import files (empty: cancelled).
struct PresetDialogHooks {
    std::function<int(QDialog& dialog)> run;
    std::function<QString(QWidget* parent)> chooseExportPath;
    std::function<QString(QWidget* parent)> chooseImportPath;
};
PresetDialogHooks& ThePresetDialogHooks();

// Shows the warning of a failed preset operation's negative code.
void ShowPresetError(QWidget* parent, int code);

class CPresetManDlg final : public QDialog {
    Q_OBJECT
public:
    // Reads the camera's header and presets into the dialog's own list.
    CPresetManDlg(NativeCameraInterface* camera, QWidget* parent = nullptr);

    const std::vector<CameraPreset>& records() const { return records_; }
    QTreeWidget* list() const { return list_; }

    void OnRename();
    void OnRemove();
    void OnUp();
    void OnDown();
    void OnImport();
    void OnExport();
    // The camera takes the edited list; a refusal keeps the dialog open.
    void accept() override;

private:
    void FillList(int select);
    void UpdateButtons();
    int SelectedRow() const;

    NativeCameraInterface* camera_;
    PresetHeader header_{};
    std::vector<CameraPreset> records_;
    QTreeWidget* list_;
    QPushButton* rename_;
    QPushButton* remove_;
    QPushButton* up_;
    QPushButton* down_;
    QPushButton* import_;
    QPushButton* export_;
};
