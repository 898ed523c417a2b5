#pragma once
// "Open Url": asks for the address of a network stream.

#include <QDialog>
#include <QString>

class QLineEdit;

class COpenurlDlg : public QDialog {
    Q_OBJECT
public:
    explicit COpenurlDlg(QWidget* parent = nullptr);
    // The address as entered, white space trimmed at both ends once the dialog ended with OK.
    const QString& address() const { return address_; }

    void accept() override;

private:
    QLineEdit* edit_ = nullptr;
    QString address_;
};
