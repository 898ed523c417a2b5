#pragma once
// The camera I/O sheet, opened by the trigger group's Options...: the sequence options of triggered
// frames, the I/O lines page for cameras with hardware lines and the advanced page (trigger mix,
// sequencer, UART) for cameras with the hardware sequencer. OK and Apply apply every page; a refused
// value keeps the sheet open. Trigger cameras with neither get the sequence options alone.

#include <QDialog>

#include <functional>
#include <optional>

class CIoAdvancedPage;
class CIoControlPage;
class CSequenceOptionsPage;
class NativeCameraInterface;
class QTabWidget;

class CIoControlSheet final : public QDialog {
    Q_OBJECT
public:
    // What the sequence options page needs: the trigger group's capture format (0 RGB24, 1 RAW,
    // 2 RGB48) and the configuration.
    struct SequencePage {
        int captureFormat = 0;
        bool astronomy = false;
    };
    // Pages: the sequence options when asked for, I/O lines when the camera has lines, advanced when
    // it answers the sequencer option.
    CIoControlSheet(NativeCameraInterface* camera, bool sequencer, QWidget* parent = nullptr,
                    std::optional<SequencePage> sequencePage = std::nullopt);

    // Applies the pages in order; false at the first refusal. Remembers the page shown.
    bool Apply();
    int pageCount() const;
    CIoControlPage* linesPage() const { return lines_; }
    CIoAdvancedPage* advancedPage() const { return advanced_; }
    CSequenceOptionsPage* sequencePage() const { return sequence_; }
    QTabWidget* tabs() const { return tabs_; }

private:
    QTabWidget* tabs_;
    CIoControlPage* lines_ = nullptr;
    CIoAdvancedPage* advanced_ = nullptr;
    CSequenceOptionsPage* sequence_ = nullptr;
};

// Whether the camera's trigger options have an I/O page to show.
bool HasTriggerOptions(const NativeCameraInterface* camera, bool sequencer);
// Runs the trigger options modally: the sheet for cameras with I/O pages, else the sequence-options
// dialog.
void ShowTriggerOptions(NativeCameraInterface* camera, bool sequencer,
                        const CIoControlSheet::SequencePage& page, QWidget* parent);
// The modal run of the trigger options (QDialog::exec), which tests replace.
std::function<int(QDialog&)>& TriggerOptionsRunner();
