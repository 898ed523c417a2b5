#pragma once
// The overlay grid's dialogs: Divide (a spacing in pixels or a length), the name of a new preset,
// and the preset manager with its rename dialog. The manager edits a copy of the presets; only OK
// hands it back. Messages go through one sink that tests can take over.

#include "controls/ui/name_dlg.h"
#include "view/grid_presets.h"
#include "view/grid_spacing.h"

#include <QDialog>

#include <functional>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

// Where the grid dialogs' messages (translation keys' texts) go; null restores message boxes.
void SetGridDialogMessageSinkForTesting(std::function<void(const QString& text)> sink);

class CDivideDlg final : public QDialog {
    Q_OBJECT
public:
    // pixelsOnly: astronomy mode or an uncalibrated picture.
    CDivideDlg(bool pixelsOnly, QWidget* parent = nullptr);
    QLineEdit* edit() const { return edit_; }
    QComboBox* unitCombo() const { return units_; }
    QPushButton* okButton() const { return ok_; }
    // The record the dialog ended with (valid after OK).
    GridLine Record() const { return record_; }

    // OK: checks the text and stays open on a refusal.
    void accept() override;

private:
    bool pixelsOnly_;
    QLineEdit* edit_;
    QComboBox* units_;
    QPushButton* ok_;
    GridLine record_;
};

// A new preset's name: not empty, at most 255 characters, not the name of another preset.
class CGridPresetNameDlg final : public CNameDlg {
    Q_OBJECT
public:
    CGridPresetNameDlg(const std::vector<GridPreset>& presets, QWidget* parent = nullptr);

    // OK: checks the text and stays open on a refusal.
    void accept() override;

private:
    const std::vector<GridPreset>& presets_;
};

// A preset's new name: its own name is fine, another preset's or the "no preset" text is not.
class CGridPresetRenameDlg final : public CNameDlg {
    Q_OBJECT
public:
    CGridPresetRenameDlg(const QString& current, const std::vector<GridPreset>& presets,
                         QWidget* parent = nullptr);

    // OK: checks the text and stays open on a refusal.
    void accept() override;

private:
    QString current_;
    const std::vector<GridPreset>& presets_;
};

class CGridManDlg final : public QDialog {
    Q_OBJECT
public:
    CGridManDlg(std::vector<GridPreset> presets, QWidget* parent = nullptr);
    const std::vector<GridPreset>& Presets() const { return presets_; }
    QTableWidget* List() const { return list_; }
    // The buttons' actions (Import and Export take the file they would ask for).
    void RenameSelected(const QString& name);
    void RemoveSelected();
    void MoveSelected(int by);
    int Import(const QString& path);
    int Export(const QString& path);
    // Rename, Remove, Up and Down follow the selection.
    void UpdateButtons();

private:
    int selectedRow() const;
    void refill(int select);
    void reportFileResult(int result);

    std::vector<GridPreset> presets_;
    QTableWidget* list_;
    QPushButton* rename_;
    QPushButton* remove_;
    QPushButton* up_;
    QPushButton* down_;
};

// Runs the manager over the process-wide presets; OK makes its copy the list and saves it.
void RunGridPresetManager(QWidget* parent);
