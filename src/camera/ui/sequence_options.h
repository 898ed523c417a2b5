#pragma once
// The sequence options: what happens to each frame of a triggered sequence (shown in the video
// window, in a new window, or saved to disk under an automatic name) with the naming of saved
// frames. One page serves the camera's I/O sheet and, inside CSequenceOptionsDlg, the other trigger
// cameras. A RAW capture is always saved to disk.

#include "controls/ui/option_page.h"

#include <QDialog>

class IntegerEntry;
class NamingControls;
class QCheckBox;
class QRadioButton;

class CSequenceOptionsPage final : public COptionPage {
    Q_OBJECT
public:
    // captureFormat: 0 RGB24, 1 RAW, 2 RGB48.
    CSequenceOptionsPage(int captureFormat, bool astronomy, QWidget* parent = nullptr);

    bool OnApply() override;

    int mode() const { return mode_; }
    QRadioButton* modeButton(int mode) const;
    NamingControls* naming() const { return naming_; }
    QCheckBox* sequence() const { return sequence_; }
    IntegerEntry* sequenceStart() const { return sequenceStart_; }

private:
    void UpdateEnabling();
    bool raw() const { return captureFormat_ == 1; }

    int captureFormat_;
    bool astronomy_;
    int mode_;
    QRadioButton* modes_[3];
    NamingControls* naming_;
    QCheckBox* sequence_;
    IntegerEntry* sequenceStart_;
};

class CSequenceOptionsDlg final : public QDialog {
    Q_OBJECT
public:
    CSequenceOptionsDlg(int captureFormat, bool astronomy, QWidget* parent = nullptr);
    CSequenceOptionsPage* page() const { return page_; }
    // Closes only when the options apply.
    void accept() override;

private:
    CSequenceOptionsPage* page_;
};
