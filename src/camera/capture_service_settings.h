#pragma once
// The capture library's service settings as the camera service dialog edits them: factory mode, the
// frame-rate limit with its baseline, and the demosaic method's index.

struct CaptureServiceSettings {
    bool factoryMode = false;
    unsigned frameRateLimit = 0;      // 0: no limit
    unsigned frameRateBaseline = 100; // percent
    int demosaic = 0;                 // 0 bilinear, 1 VNG, 2 and 3 edge-aware
};

CaptureServiceSettings ReadCaptureServiceSettings();
void WriteCaptureServiceSettings(const CaptureServiceSettings& settings);
