#pragma once
// The camera I/O sheet, opened by the trigger group's Options...: the I/O lines page for cameras with
// hardware lines and the advanced page (trigger mix, sequencer, UART) for cameras with the hardware
// sequencer. OK and Apply apply every page; a refused value keeps the sheet open.

#include <QDialog>

class CIoAdvancedPage;
class CIoControlPage;
class NativeCameraInterface;
class QTabWidget;

class CIoControlSheet final : public QDialog {
    Q_OBJECT
public:
    // Pages: I/O lines when the camera has lines, advanced when it answers the sequencer option.
    CIoControlSheet(NativeCameraInterface* camera, bool sequencer, QWidget* parent = nullptr);

    // Applies the pages in order; false at the first refusal. Remembers the page shown.
    bool Apply();
    int pageCount() const;
    CIoControlPage* linesPage() const { return lines_; }
    CIoAdvancedPage* advancedPage() const { return advanced_; }
    QTabWidget* tabs() const { return tabs_; }

private:
    QTabWidget* tabs_;
    CIoControlPage* lines_ = nullptr;
    CIoAdvancedPage* advanced_ = nullptr;
};

// Whether the camera's trigger options have a page to show.
bool HasTriggerOptions(const NativeCameraInterface* camera, bool sequencer);
// Runs the sheet modally for the camera; false when it has no page.
bool ShowTriggerOptions(NativeCameraInterface* camera, bool sequencer, QWidget* parent);
