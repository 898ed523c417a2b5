#pragma once
// The manager of the user's scripted calculations: one row per calculation (its column, its
// object and its result type); Add... defines one, Delete removes one after asking, OK commits the
// list.

#include "measure/model/user_lists.h"

#include <QDialog>

class QPushButton;
class QTreeWidget;

class CLuamanDlg final : public QDialog {
    Q_OBJECT
public:
    CLuamanDlg(std::list<CustomCalculation> working, QWidget* parent = nullptr);
    // Removes the selected calculation; ask is false in tests.
    bool DeleteSelected(bool ask = true);
    // Appends the calculation the user defines in the calculation dialog.
    void AddCalculation();
    const std::list<CustomCalculation>& Working() const { return working_; }
    void accept() override;

    QTreeWidget* list;
    QPushButton* add;
    QPushButton* remove;

private:
    void Refill();
    void AddRow(const CustomCalculation& calculation);
    std::list<CustomCalculation> working_;
};

// The texts of a calculation's row: column, object, result type.
QStringList CalculationRowTexts(const CustomCalculation& calculation, const UserLists& lists);
