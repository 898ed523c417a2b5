#pragma once
// The reminder that a format cannot keep the measurements, and the exit prompt for modified files.

#include "files/image_save.h"

#include <QDialog>

// Dialog 318: Continue, Cancel, Reselect and "Don't remind later.".
class CSftDlg : public QDialog {
    Q_OBJECT
public:
    explicit CSftDlg(std::size_t measurementLength, QWidget* parent = nullptr);
    ReminderAnswer answer() const { return answer_; }
    static ReminderAnswer Ask(std::size_t measurementLength, QWidget* parent);

private:
    ReminderAnswer answer_ = ReminderAnswer::Cancel;
    bool remind_ = true;
};

// The process-wide answer of the exit prompt: 0 none yet, 1 Yes, 2 No, 3 Cancel, 4 Yes to All,
// 5 No to All, 6 Batch Save.
int& PromptSaveAnswer();

// Dialog 425: "Save Files".
class CPromptSaveDlg : public QDialog {
    Q_OBJECT
public:
    explicit CPromptSaveDlg(QWidget* parent = nullptr);
};
