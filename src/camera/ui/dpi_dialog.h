#pragma once
// Image > DPI...: the picture's dots per inch as a whole number from 0 to 2147483647.

#include <QDialog>

#include <functional>

class QLineEdit;

class CDpiDlg : public QDialog {
    Q_OBJECT
public:
    explicit CDpiDlg(int dpi, QWidget* parent = nullptr);
    int value() const { return value_; }
    // OK's check: true with the typed number kept; else the box is focused and the refusal shown.
    bool Accept();
    QLineEdit* valueBox() const { return box_; }
    std::function<void(const QString&)> showRefusal;

private:
    int value_;
    QLineEdit* box_;
};
