/*
 * Passes a camera on to the target found in the active module host, looked up on each call;
 * without a host or a target nothing happens.
 */
#include "counting/live_histogram_target.h"

#include "platform/module_host.h"

void TellLiveHistogramCamera(NativeCameraInterface* camera, int sourceKind) {
    ModuleHost* host = ActiveModuleHost();
    if (LiveHistogramTarget* target = host ? host->Find<LiveHistogramTarget>() : nullptr)
        target->SetHistogramCamera(camera, sourceKind);
}
