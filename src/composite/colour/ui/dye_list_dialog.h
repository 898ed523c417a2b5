#pragma once
// The dye-list editor: the dyes by name with their excitation and emission wavelengths and colour;
// OK writes the per-user dye file.

#include "composite/colour/dye_list.h"

#include <QDialog>

class QComboBox;
class QPushButton;
class QSpinBox;
class QLabel;
class QLineEdit;

class DyeListDialog : public QDialog {
    Q_OBJECT
public:
    explicit DyeListDialog(DyeFile file, QWidget* parent = nullptr);
    const DyeFile& File() const { return file_; }
    // Adds a dye of the typed name (or updates the dye of that name) from the edits.
    void AddOrUpdate();
    void RemoveCurrent();
    void SetColour(COLORREF colour);

private:
    void FillNames(int selectIndex);
    void ShowCurrent();

    DyeFile file_;
    COLORREF colour_ = 0xFFFFFF;
    QComboBox* names_;
    QLineEdit* name_;
    QSpinBox* excitation_;
    QSpinBox* emission_;
    QLabel* swatch_;
    QPushButton* remove_;
};

void ShowDyeListDialog(QWidget* parent);
