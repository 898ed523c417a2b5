#pragma once
// The Batch Save dialog: the folder, the name prefix, the file type and the optional running
// sequence of the names given to images without a file, with a sample of the first name.

#include "files/browser/batch_naming.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

class BatchSaveDialog : public QDialog {
    Q_OBJECT
public:
    explicit BatchSaveDialog(QWidget* parent);
    BatchNaming Naming() const;

    void accept() override;

private:
    void updateSample();

    QLineEdit* folder_;
    QLineEdit* prefix_;
    QComboBox* type_;
    QCheckBox* sequence_;
    QSpinBox* start_;
    QLabel* sample_;
};

std::optional<BatchNaming> RunBatchSaveDialog(QWidget* parent);
