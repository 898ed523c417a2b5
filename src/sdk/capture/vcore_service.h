#pragma once
// The capture library's service settings, process-wide: factory mode, a limit on the frames a second
// the library passes on, and the demosaic method of raw colour frames.

#include <chrono>

// Factory mode lists the cameras' factory functions; it is off unless a technician turns it on.
void vcore_factorymode(bool on);
bool vcore_factorymode_on();

// Frame-rate limit: 0 passes every frame; a limit L of 1..63 passes at most L × baseline / 100
// frames a second (baseline 10..200 percent).
void vcore_get_framerate(unsigned* limit, unsigned* baseline);
void vcore_set_framerate(unsigned limit, unsigned baseline);
// Whether a frame arriving at `now` passes the limit; a passing frame becomes *lastPassed.
bool vcore_framerate_passes(std::chrono::steady_clock::time_point now,
                            std::chrono::steady_clock::time_point* lastPassed);

// Demosaic method, as the service dialog lists it: 0 bilinear, 1 VNG, 2 and 3 edge-aware.
enum class DemosaicMethod : int { Bilinear = 0, Vng = 1, EdgeAware = 2 };
int vcore_get_demosaic();
void vcore_put_demosaic(int index);
DemosaicMethod CurrentDemosaicMethod();
