#pragma once
// CEditDlg edits the value of one metadata field; CFitsAddDlg defines a new custom FITS keyword.
// Both are opened by the metadata preferences page.

#include "files/ui/metadata_value_check.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class QComboBox;
class QLineEdit;

// Shows a refused entry; a message box unless a test replaces it.
using DialogErrorSink = std::function<void(QWidget* dialog, const QString& text)>;
void ShowDialogError(QWidget* dialog, const QString& text);

class CEditDlg : public QDialog {
    Q_OBJECT
public:
    explicit CEditDlg(QWidget* parent = nullptr);

    // Set before opening: the value text and its type ("real", "int", "latitude", "longitude" or
    // empty) with optional bounds.
    void setValue(const QString& value);
    QString value() const { return value_; }
    QString type;
    QString minimum;
    QString maximum;
    LatLongParser parseLatLong = ParseMetadataLatLong;
    DialogErrorSink showError = ShowDialogError;

    void accept() override;

private:
    QString value_;
    QLineEdit* edit_;
};

class CFitsAddDlg : public QDialog {
    Q_OBJECT
public:
    explicit CFitsAddDlg(QWidget* parent = nullptr);

    // Set before opening: the names of the custom fields there are already.
    QStringList existingNames;
    DialogErrorSink showError = ShowDialogError;

    // The result after OK.
    QString name() const { return name_; }
    QString value() const { return value_; }
    QString typeName() const { return typeName_; }

    void accept() override;

private:
    QString name_;
    QString value_;
    QString typeName_;
    QLineEdit* nameEdit_;
    QComboBox* typeList_;
    QLineEdit* valueEdit_;
};
