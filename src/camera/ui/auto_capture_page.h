#pragma once
// CAutoastroPage: the astronomy preferences page of the automatic capture the time-lapse command
// runs without a dialog: every frame or one per interval, an optional total, and the naming of the
// astronomy save folder. A RAW capture is saved as FITS only.

#include "controls/ui/option_page.h"

class IntegerEntry;
class NamingControls;
class QCheckBox;
class QRadioButton;

class CAutoastroPage final : public COptionPage {
    Q_OBJECT
public:
    // captureFormat: 0 RGB24, 1 RAW, 2 RGB48 (the sheet's).
    explicit CAutoastroPage(int captureFormat, QWidget* parent = nullptr);

    bool OnApply() override;

    NamingControls* naming() const { return naming_; }
    QRadioButton* everyFrame() const { return everyFrame_; }
    QRadioButton* timeSlot() const { return timeSlot_; }
    IntegerEntry* interval() const { return interval_; }
    QCheckBox* useTotal() const { return useTotal_; }
    IntegerEntry* total() const { return total_; }

private:
    void UpdateEnabling();

    int captureFormat_;
    NamingControls* naming_;
    QRadioButton* everyFrame_;
    QRadioButton* timeSlot_;
    IntegerEntry* interval_;
    QCheckBox* useTotal_;
    IntegerEntry* total_;
};
