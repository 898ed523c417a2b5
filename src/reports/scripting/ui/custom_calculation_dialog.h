#pragma once
// CLuaDlg: defines one new custom calculation: the column it fills (built-in or custom), the object
// it applies to (an object type, a custom object type or a custom row), its result type and its Lua
// script, read from a file. The script is compiled and its top level run (without libraries, under
// the instruction budget) before it is accepted, and a second calculation for the same column and
// object is refused.

#include "measure/model/user_lists.h"

#include <QDialog>

#include <list>

class QComboBox;
class QLineEdit;
class QPushButton;

class CLuaDlg final : public QDialog {
    Q_OBJECT
public:
    // `lists` gives the custom columns, object types and rows offered; `existing` the calculations a
    // new one must not repeat.
    CLuaDlg(const UserLists& lists, const std::list<CustomCalculation>& existing, QWidget* parent = nullptr);

    // The accepted calculation (valid after the dialog was accepted).
    const CustomCalculation& Record() const { return record_; }

    QComboBox* columnBox() const { return column_; }
    QComboBox* objectBox() const { return object_; }
    QComboBox* typeBox() const { return type_; }
    QLineEdit* pathEdit() const { return path_; }
    QPushButton* okButton() const { return ok_; }

    void accept() override;

private:
    void ColumnChosen();
    void UpdateOk();
    void Browse();
    // Shows why the calculation is refused and puts the focus on `focus`.
    void Refuse(const QString& text, QWidget* focus);

    const std::list<CustomCalculation>& existing_;
    CustomCalculation record_;
    QComboBox* column_;
    QComboBox* object_;
    QComboBox* type_;
    QLineEdit* path_;
    QPushButton* browse_;
    QPushButton* ok_;
};
