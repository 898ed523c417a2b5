#pragma once
// Counting objects in image windows: Process > Segmentation & Count runs a watershed or Otsu count
// on the active 24-bit image and opens the result in a new window, which keeps the counting
// session: its own method's command reopens the options, Split Objects cuts merged objects with a
// stroke (each cut a step of the window's undo history) and Count Result lists the objects. Manual...
// opens the manual counting window.

#include "counting/ui/count_session.h"
#include "platform/command_state.h"
#include "platform/counting_attachment.h"
#include "platform/module_host.h"

#include <QPointer>
#include <functional>

#include <map>
#include <memory>

class CCountColorCubeDlg;
class CCountHistogramDlg;
class ManualCounting;
class CCountOptionsDlg;
struct CountThresholdChoice;
class ImageWindow;
class QWidget;

// Tests answer the options dialog instead of running it (null: it runs); true stands for OK.
void SetCountOptionsRunnerForTesting(std::function<bool(CCountOptionsDlg&)> runner);

class CountModule final : public Module, public CountingAttachment {
public:
    CountModule();
    ~CountModule() override;
    void Start(ModuleHost& host) override;
    void Stop() override;

    // A count result window, or a window with its threshold dialog open.
    bool HoldsPicture(const QObject* view) const override;
    // The session of a count result window; null for any other view.
    CountSession* SessionOf(const ImageWindow* view) const;

    ManualCounting* Manual() const { return manual_.get(); }
    // The open threshold dialog of a view, or null.
    CCountHistogramDlg* ThresholdDialogOf(const ImageWindow* view) const;
    // The open colour-cube dialog of a view, or null.
    CCountColorCubeDlg* CubeDialogOf(const ImageWindow* view) const;
    // The commands' bodies, on a given view.
    void Count(ImageWindow& view, SegmMethod method);
    void ToggleSplit(ImageWindow& view);
    void CutAlongStroke(ImageWindow& view);
    void ToggleResultList(ImageWindow& view);
    bool ShowStep(ImageWindow& view, int index);
    void RemoveSteps(ImageWindow& view, const std::vector<int>& steps);

private:
    ImageWindow* activeView() const;
    CommandState methodState(SegmMethod method) const;
    CommandState sessionState(bool checkSplit) const;
    bool canStart(const ImageWindow& view) const;
    void startCount(ImageWindow& view, SegmMethod method);
    void startThreshold(ImageWindow& view, SegmMethod method);
    void reopenThreshold(ImageWindow& view, CountSession& session);
    void openCube(ImageWindow& view, CountSession* session);
    void openResult(ImageWindow& source, std::unique_ptr<CountSession> session, const SegmParams& params);
    void editOptions(ImageWindow& view, CountSession& session);
    void adopt(ImageWindow& view, std::unique_ptr<CountSession> session);
    void recordFirstStep(ImageWindow& view);
    bool runOptions(CCountOptionsDlg& dialog);
    QWidget* mainWindow() const;

    ModuleHost* host_ = nullptr;
    std::map<const ImageWindow*, std::unique_ptr<CountSession>> sessions_;
    std::map<const ImageWindow*, QPointer<CCountHistogramDlg>> thresholdDialogs_;
    std::map<const ImageWindow*, QPointer<CCountColorCubeDlg>> cubeDialogs_;
    std::unique_ptr<ManualCounting> manual_;
};
