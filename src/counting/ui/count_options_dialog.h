#pragma once
// Count Options: how a counting result is drawn (outline style and colour, holes, shape fit),
// labelled, and which objects the area and perimeter limits keep. The limits are typed in the
// current length unit and kept in pixels; the choices are remembered in the profile.

#include "counting/count_options.h"

#include <QDialog>

#include <functional>

class CColorButton;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// The choices last accepted (the profile), with no limits.
void CountOptionsFromProfile(CountDrawing& drawing, CountFilterOptions& options);

class CCountOptionsDlg;

// Asks again the options of a count being previewed, in the current length unit (through `runner`
// where a test answers the dialog); true, with drawing and options replaced, after OK.
bool AskCountOptions(double pixelsPerMetre, CountDrawing& drawing, CountFilterOptions& options,
                     const std::function<bool(CCountOptionsDlg&)>& runner, QWidget* parent);

class CCountOptionsDlg : public QDialog {
    Q_OBJECT
public:
    // A new count: the choices from the profile, no limits.
    CCountOptionsDlg(double pixelsPerMetre, double unitsPerMetre, QWidget* parent = nullptr);
    // Reopened from a result: its values; OK waits for a change.
    CCountOptionsDlg(double pixelsPerMetre, double unitsPerMetre, const CountDrawing& drawing,
                     const CountFilterOptions& options, QWidget* parent = nullptr);

    const CountDrawing& Drawing() const { return drawing_; }
    const CountFilterOptions& Options() const { return options_; }

    void accept() override;

private:
    void build(bool reopen);
    void followChoices();
    bool readLimits(bool area);

    double pixelsPerMetre_;
    double unitsPerMetre_;
    CountDrawing drawing_;
    CountFilterOptions options_;
    QComboBox* style_ = nullptr;
    CColorButton* outlineColour_ = nullptr;
    QComboBox* fit_ = nullptr;
    QCheckBox* holes_ = nullptr;
    QComboBox* labelMode_ = nullptr;
    CColorButton* labelColour_ = nullptr;
    QComboBox* labelType_ = nullptr;
    QCheckBox* area_ = nullptr;
    QLineEdit* areaMin_ = nullptr;
    QLineEdit* areaMax_ = nullptr;
    QCheckBox* perimeter_ = nullptr;
    QLineEdit* perimeterMin_ = nullptr;
    QLineEdit* perimeterMax_ = nullptr;
    QPushButton* ok_ = nullptr;
};
