#pragma once
// The simulated camera's own histogram and output levels: each streamed frame is stretched by the
// levels and handed to the histogram unit, whose threads call the histogram callbacks.

#include "sdk/camera/camera_level_controls.h"
#include "sdk/camera/frame_ring.h"
#include "sdk/camera/sim_histogram.h"
#include "sdk/camera/sim_levels.h"

class SimLevelControls final : public CameraLevelControls {
public:
    // Automatic levels look at the ring's newest frame.
    explicit SimLevelControls(const FrameRing& ring) : ring_(ring) {}

    int GetLevels(std::uint16_t low[4], std::uint16_t high[4]) const override;
    int PutLevels(const std::uint16_t low[4], const std::uint16_t high[4]) override;
    int AutoLevels() override;
    int SetHistogramCallback(HistogramCallback callback) override;
    int SetBinHistogramCallback(BinHistogramCallback callback) override;

    // Stretches a streamed frame by the levels and hands it to the histogram unit.
    void Deliver(const std::shared_ptr<CameraFrame>& frame);
    // Histograms handed out so far.
    std::uint64_t histogramsCounted() const;

private:
    const FrameRing& ring_;
    SimHistogram histogram_;
    SimLevels levels_;
};
