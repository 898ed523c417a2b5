#pragma once
// The composite jobs that run from the menus with windows of their own: focus stacking's wizard
// and progress dialog, the exposure merge, stitching and the stacking of a video, and the commands
// of the live stitching and live focus-stacking windows (the image windows' module makes those).

#include "platform/module_host.h"

class CompositeJobsModule final : public Module {
public:
    void Start(ModuleHost& host) override;
};
