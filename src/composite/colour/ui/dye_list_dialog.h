#pragma once
// The dye-list editor: the dyes by name, the current dye's excitation and emission wavelengths and
// colour (hue slider over a hue gradient, a colour button and its red, green and blue read-out).
// New..., Delete, Save, Reload All and Close with Yes write the per-user dye file at once; the
// values shown belong to the current dye until they are saved or reset.

#include "composite/colour/dye_list.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpinBox;

class DyeListDialog : public QDialog {
    Q_OBJECT
public:
    explicit DyeListDialog(DyeListLoad load, QWidget* parent = nullptr);

    const DyeFile& File() const { return file_; }
    bool Edited() const { return edited_; }
    int CurrentDye() const; // record index, -1 for none
    COLORREF Colour() const { return colour_; }
    // As the colour button's colour dialog does on OK.
    void SetColour(COLORREF colour);

    // The buttons.
    void NewDye();
    void DeleteCurrent();
    void SaveCurrent();
    void ResetCurrent();
    void ReloadAll();
    void CloseAsked();

private:
    void ChooseListEntry(int row);
    void LoadRecord(int record);
    void StoreValues();
    // Writes the list merged with what other running instances wrote; the list takes the result.
    bool WriteFile();
    int DyeNamed(const QString& name) const; // record index, -1 for none
    int CurrentDyeAt(int row) const;         // the record of a row of the name list, -1 for none
    void FillNames(int selectRecord);
    void MarkEdited();
    void Refresh();

    DyeFile file_;
    DyeFile onDisk_; // the list as last read or written: what other instances' changes are told from
    bool writable_ = true;
    bool edited_ = false;
    int row_ = -1; // the current entry of the name list
    COLORREF colour_ = RGB(255, 0, 0);
    QComboBox* names_;
    QSpinBox* excitation_;
    QSpinBox* emission_;
    QSlider* hue_;
    QPushButton* colourButton_;
    QLineEdit* values_;
    QPushButton* save_;
    QPushButton* reset_;
    QPushButton* delete_;
};

// Runs the editor over the dye file; true when it was closed with Close.
bool ShowDyeListDialog(QWidget* parent);
// Tells the user once that a damaged dye file was kept aside under keptAs.
void TellDyeListKeptAside(QWidget* parent, const QString& keptAs);
