#pragma once
// Naming a saved category set (refusing a name another set has) and managing the saved sets
// (rename, remove; OK writes them all to the profile).

#include "controls/ui/name_dlg.h"
#include "counting/manual_count_sets.h"

class QPushButton;
class QTableWidget;

class CCountManualNameDlg : public CNameDlg {
    Q_OBJECT
public:
    CCountManualNameDlg(const QString& name, const std::vector<CountSet>& sets, QWidget* parent);
    void accept() override;

private:
    QString original_;
    const std::vector<CountSet>& sets_;
};

class CCountManualManDlg : public QDialog {
    Q_OBJECT
public:
    explicit CCountManualManDlg(QWidget* parent);
    std::vector<CountSet>& Sets() { return sets_; }
    QTableWidget* List() const { return list_; }
    void Rename(int row, const QString& name);
    void Remove(int row);
    void accept() override;

private:
    void Fill();
    int SelectedRow() const;

    std::vector<CountSet> sets_;
    QTableWidget* list_;
    QPushButton* rename_;
    QPushButton* remove_;
};
