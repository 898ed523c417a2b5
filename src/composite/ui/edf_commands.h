#pragma once
// Focus stacking from the menus: the command collects its frames from where the user works (the
// thumbnail strip's selection, the folder browser's selection, else the open image windows), runs
// the wizard and the progress dialog, and opens the composite in a new image window.

#include "composite/ui/composite_sources.h"

#include <memory>

class EdfBackgroundJob;
class ModuleHost;
class QWidget;

void RegisterEdfCommands(ModuleHost& host);

// Runs the job under the progress dialog and delivers its outcome: the composite in a new image
// window, a failure of a file job as the main window's message.
void RunEdfJob(const std::shared_ptr<EdfBackgroundJob>& job, const CompositeSources& sources,
               QWidget* parent);
