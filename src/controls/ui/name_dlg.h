#pragma once
// CNameDlg: the one-line name entry every new-name and rename dialog derives from. OK is enabled
// while the trimmed name is not empty; ValidateName trims it and cuts it to the capacity.

#include <QDialog>

class QLineEdit;
class QPushButton;

class CNameDlg : public QDialog {
    Q_OBJECT
public:
    // capacity: the name's room including a terminator (64 keeps 63 characters).
    CNameDlg(const QString& name, int capacity, QWidget* parent = nullptr);

    QString name() const { return name_; }
    QLineEdit* edit() const { return edit_; }
    QPushButton* okButton() const { return ok_; }
    // Reads, trims and cuts the typed name; derived dialogs call it before their own checks.
    void ValidateName();

protected:
    void accept() override;

private:
    int capacity_;
    QString name_;
    QLineEdit* edit_;
    QPushButton* ok_;
};
