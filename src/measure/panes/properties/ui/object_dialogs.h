#pragma once
// The measurement objects' small dialogs: the scale bar's length in a calibrated unit, its length
// in pixels, and the text of a text object. Each refusal is shown through `showMessage` (a
// warning box unless a test replaces it) and the dialog stays open.

#include <QDialog>

#include <functional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

class CScalebarlenDlg final : public QDialog {
public:
    // `metres` 0 for a new scale bar.
    CScalebarlenDlg(double metres, QWidget* parent = nullptr);
    double metres() const { return metres_; }
    QLineEdit& edit() const { return *edit_; }
    QComboBox& units() const { return *units_; }
    QPushButton& ok() const { return *ok_; }
    std::function<void(const QString&)> showMessage;
    void accept() override;

private:
    void UpdateOk();
    double metres_;
    QLineEdit* edit_;
    QComboBox* units_;
    QPushButton* ok_;
};

class CScalebarpxdlg final : public QDialog {
public:
    CScalebarpxdlg(int pixels, QWidget* parent = nullptr);
    int pixels() const { return pixels_; }
    QLineEdit& edit() const { return *edit_; }
    std::function<void(const QString&)> showMessage;
    void accept() override;

private:
    int pixels_;
    QSpinBox* spin_;
    QLineEdit* edit_;
};

class CTextDlg final : public QDialog {
public:
    CTextDlg(const QString& text, QWidget* parent = nullptr);
    QString text() const;
    QPlainTextEdit& edit() const { return *edit_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPlainTextEdit* edit_;
};
