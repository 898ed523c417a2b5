#pragma once
// Focus stacking from the menus: the command collects its frames from where the user works (the
// thumbnail strip's selection, the folder browser's selection, else the open image windows), runs
// the wizard and the progress dialog, and opens the composite in a new image window.

#include "composite/ui/edf_wizard.h"

#include <QStringList>

#include <memory>
#include <vector>

class EdfBackgroundJob;
class ModuleHost;
class QWidget;

void RegisterEdfCommands(ModuleHost& host);

// The frames of one command: images in memory or the files of the browser.
struct EdfSources {
    EdfSourceKind kind = EdfSourceKind::OpenWindows;
    std::vector<ImageChoiceEntry> images;
    bool allCaptured = false; // the composite inherits the camera-capture flag
    QStringList files;
};
EdfSources CollectEdfSources(ModuleHost& host);
bool EdfSourcesUsable(const EdfSources& sources);

// Runs the job under the progress dialog and delivers its outcome: the composite in a new image
// window, a failure of a file job as the main window's message.
void RunEdfJob(const std::shared_ptr<EdfBackgroundJob>& job, const EdfSources& sources, QWidget* parent);
