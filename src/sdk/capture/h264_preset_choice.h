#pragma once
// Chooses libx264's speed preset for a live recording: the preset asked for when this machine's cores
// keep up with the stream at it, else the slowest faster preset that does (the fastest when none
// does). An encoder that falls behind loses frames, which costs more than the bits a slower preset
// saves. The speeds are measured ones; bench/bench_recording.cpp shows the preset each case gets and
// whether every frame is kept at it.

#include <string>

// Megapixels per second one core encodes at a preset (zero-latency tuning, noisy camera pictures);
// 0 for a name libx264 does not know.
double H264PresetMegapixelsPerCore(const std::string& preset);

// The cores this process may run on (its affinity, not the machine's count).
unsigned UsableCores();

std::string H264PresetThatKeepsUp(const std::string& requested, int width, int height, double frameRate,
                                  unsigned cores);
