#pragma once
// The reminder that a format cannot keep the measurements. The exit prompt for modified files
// belongs to the main window (mainframe/prompt_save_dlg.h).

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
