#pragma once
// The dialog that adds a manual-count category: its name, colour (the next default colour as the
// automatic choice), mark size and mark shape; size and shape start at the last choice.

#include "counting/manual_count_sets.h"

#include <QDialog>

class CColorButton;
class QComboBox;
class QLineEdit;

class CCountManualAddDlg : public QDialog {
    Q_OBJECT
public:
    CCountManualAddDlg(std::uint32_t automaticColour, QWidget* parent);
    // The category as entered (after OK); the size and shape are remembered for the next time.
    CountCategoryTemplate Category() const;

    void accept() override;

private:
    std::uint32_t automatic_;
    QLineEdit* name_;
    CColorButton* colour_;
    QComboBox* size_;
    QComboBox* shape_;
};
