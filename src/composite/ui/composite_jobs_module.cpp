#include "composite/ui/composite_jobs_module.h"

#include "composite/ui/edf_commands.h"
#include "composite/ui/hdr_commands.h"
#include "composite/ui/stitch_commands.h"
#include "composite/ui/video_stacking_command.h"

void CompositeJobsModule::Start(ModuleHost& host) {
    RegisterEdfCommands(host);
    RegisterHdrCommands(host);
    RegisterStitchCommands(host);
    RegisterVideoStackingCommand(host);
    host.Offer<ImageFrameMaker>(&liveFrames_);
}
