#pragma once
// "Save Files": the one question asked when two or more image windows hold unsaved changes.

#include "mainframe/close_windows.h"

#include <QDialog>

class CPromptSaveDlg : public QDialog {
    Q_OBJECT
public:
    explicit CPromptSaveDlg(QWidget* parent = nullptr);
    // The button that ended the dialog; Cancel when it was closed any other way.
    PromptSaveAnswer answer() const { return answer_; }

private:
    PromptSaveAnswer answer_ = PromptSaveAnswer::Cancel;
};
