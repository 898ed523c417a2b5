#pragma once
// Units > Magnification... (Ctrl+M): the list of named calibrations with its entry editor. The list
// dialog edits its own copy of the table; the caller takes it back after OK.

#include "measure/objects/magnification_table.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The length units of the calibration dialogs: "Name (abbreviation)" per unit slot in use after
// pixels; item i stands for slot i + 1.
void FillCalibrationUnits(QComboBox* box);
// The slot of the chosen unit, 0 when none is chosen.
int ChosenUnitSlot(const QComboBox* box);

class CMagEditDlg : public QDialog {
    Q_OBJECT
public:
    CMagEditDlg(MagnificationTable& table, int index, QWidget* parent = nullptr);
    // OK's checks; true after the entry was stored. A refusal focuses its box and shows its text.
    bool Accept();
    QComboBox* nameBox() const { return name_; }
    QLineEdit* valueBox() const { return value_; }
    QComboBox* unitBox() const { return units_; }
    std::function<void(const QString&)> showError;

private:
    MagnificationTable& table_;
    int index_;
    QComboBox* name_;
    QLineEdit* value_;
    QComboBox* units_;
};

class CMagDlg : public QDialog {
    Q_OBJECT
public:
    explicit CMagDlg(const MagnificationTable& table, QWidget* parent = nullptr);
    const MagnificationTable& table() const { return table_; }

    void Edit();
    void Delete();
    void ClearAll();
    void MoveUp() { Move(-1); }
    void MoveDown() { Move(+1); }
    void Export();
    void Import();

    QTableWidget* list() const { return list_; }
    QPushButton* button(int id) const;

    // Questions and file choices; tests replace them (an empty path is a cancel).
    std::function<bool(const QString&)> ask;
    std::function<QString()> askExportPath;
    std::function<QString()> askImportPath;
    std::function<bool(CMagEditDlg&)> runEditor;

private:
    void FillList();
    void UpdateButtons();
    void Move(int step);
    int SelectedRow() const;
    void SelectRow(int row);

    MagnificationTable table_;
    QTableWidget* list_;
};
