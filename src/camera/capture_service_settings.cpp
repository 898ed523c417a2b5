/*
 * Carries the library's service settings to and from one struct. Writing sends all the fields, so
 * start from a read when changing just one, or the others fall back to the struct's defaults.
 */
#include "camera/capture_service_settings.h"

#include "sdk/capture/vcore_service.h"

CaptureServiceSettings ReadCaptureServiceSettings() {
    CaptureServiceSettings settings;
    settings.factoryMode = vcore_factorymode_on();
    vcore_get_framerate(&settings.frameRateLimit, &settings.frameRateBaseline);
    settings.demosaic = vcore_get_demosaic();
    return settings;
}

void WriteCaptureServiceSettings(const CaptureServiceSettings& settings) {
    vcore_factorymode(settings.factoryMode);
    vcore_set_framerate(settings.frameRateLimit, settings.frameRateBaseline);
    vcore_put_demosaic(settings.demosaic);
}
