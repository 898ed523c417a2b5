#pragma once
// The Batch Save dialog (391): the folder (1039) and its subfolder rule (1501), the name format
// (1143: six time stamps or the four-digit number), the prefix (1012), the file type (1015), the
// optional running sequence of the numbers (1059, 1041) and a sample of the first name (1068).

#include "files/browser/batch_naming.h"

#include <QDialog>

#include <optional>

class CFolderEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

class BatchSaveDialog : public QDialog {
    Q_OBJECT
public:
    BatchSaveDialog(const BatchNaming& start, bool astronomyMode, QWidget* parent);
    // The choices as they stand (the folder as typed).
    BatchNaming Naming() const;

    void accept() override;

private:
    void updateEnabling();
    void updateSample();

    bool astronomy_;
    CFolderEdit* folder_;
    QComboBox* subfolder_;
    QComboBox* nameStyle_;
    QLineEdit* prefix_;
    QComboBox* type_;
    QCheckBox* sequence_;
    QSpinBox* start_;
    QLabel* sample_;
};

// The dialog started from the given choices; nothing when cancelled. OK hands back the folder made
// absolute.
std::optional<BatchNaming> RunBatchSaveDialog(const BatchNaming& start, QWidget* parent);
