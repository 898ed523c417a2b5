#pragma once
// CAutoDlg: the time-lapse dialog the camera window shows before a series starts (microscope mode):
// every frame or one per time slot, an optional total, the sequence numbering of style-6 names, and
// the naming controls of the automatic-save folder. OK checks, in order, the folder, the numbers
// and the prefix, then stores the section Auto and the capture naming; the window reads the series'
// settings from the dialog.

#include "camera/time_lapse.h"

#include <QDialog>

class IntegerEntry;
class NamingControls;
class QCheckBox;
class QRadioButton;

class CAutoDlg final : public QDialog {
    Q_OBJECT
public:
    // raw: the capture format is not RGB24 (the files are then named by the raw type alone).
    explicit CAutoDlg(bool raw, QWidget* parent = nullptr);

    void accept() override;

    // What the window starts the series with (after OK).
    const TimeLapseSettings& chosen() const { return chosen_; }

    NamingControls* naming() const { return naming_; }
    QRadioButton* everyFrame() const { return everyFrame_; }
    QRadioButton* timeSlot() const { return timeSlot_; }
    IntegerEntry* slot() const { return slot_; }
    QCheckBox* useTotal() const { return useTotal_; }
    IntegerEntry* total() const { return total_; }
    QCheckBox* sequence() const { return sequence_; }
    IntegerEntry* sequenceStart() const { return sequenceStart_; }

private:
    void UpdateEnabling();

    TimeLapseSettings chosen_;
    NamingControls* naming_;
    QRadioButton* everyFrame_;
    QRadioButton* timeSlot_;
    IntegerEntry* slot_;
    QCheckBox* useTotal_;
    IntegerEntry* total_;
    QCheckBox* sequence_;
    IntegerEntry* sequenceStart_;
};

// Makes the time-lapse dialog the source of a series' settings (none: the stored settings again).
void InstallTimeLapseDialog(bool install);
