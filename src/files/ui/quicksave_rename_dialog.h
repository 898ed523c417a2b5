#pragma once
// The rename dialog of Quick Save and of the record naming: the proposed name without extension,
// editable; names with a forbidden character are refused with a message.

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

class CQuicksaveRenameDlg : public QDialog {
    Q_OBJECT
public:
    // recordMode: OK leaves the "don't show again" box to the caller (CRecordRenameDlg).
    CQuicksaveRenameDlg(const QString& name, const QString& extension, bool recordMode,
                        QWidget* parent = nullptr);
    QString name() const { return name_; }
    bool dontShowAgain() const;
    void accept() override;

private:
    QLineEdit* edit_;
    QCheckBox* dontShow_;
    QPushButton* ok_;
    QString name_;
    QString extension_;
    bool recordMode_;
};

using CRecordRenameDlg = CQuicksaveRenameDlg;
