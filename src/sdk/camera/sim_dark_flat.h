#pragma once
// The simulated camera's dark-field and flat-field correction: the state words, the capture of N
// live frames into an average (a dark field from the frames as drawn, a flat field from frames the
// dark field already corrected), import and export of the data, and the correction of every frame
// whose shape the data fits. Safe to call from the camera's thread and the application's at once.

#include "sdk/camera/camera_frame.h"
#include "sdk/camera/correction_file.h"
#include "sdk/camera/frame_correction.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class SimDarkFlat {
public:
    SimDarkFlat();

    int GetState(CorrectionKind kind, int* word) const;
    // 0 or 1 switches the correction off or on (fails without data); count | 0xFF000000 sets the
    // frames of the next capture (1..99).
    int PutState(CorrectionKind kind, int word);
    // Takes the next live frames of this shape; a frame of another shape ends the capture unfinished.
    int StartCapture(CorrectionKind kind, const CorrectionShape& live);
    // Fails with 0x80070057 when the file's data does not fit the live frames, else when it cannot be
    // read; imported data is switched on. liveMosaic: the live frames are raw Bayer frames.
    int Import(CorrectionKind kind, const std::filesystem::path& path, const CorrectionShape& live,
               bool liveMosaic);
    int Export(CorrectionKind kind, const std::filesystem::path& path) const;

    // After a frame was drawn: a live frame joins a running capture, then the frame is corrected.
    // Returns the progress events to send (CameraEventCode), in order.
    std::vector<unsigned> Process(CameraFrame& frame, bool live);

private:
    struct Unit {
        std::optional<CorrectionData> data;
        bool mosaic = false; // the data came from raw Bayer frames
        bool enabled = false;
        int quantity = 5;
        int captured = 0, requested = 0;
        CorrectionShape capturing;
        std::vector<double> sum;
    };
    Unit& UnitOf(CorrectionKind kind) { return kind == CorrectionKind::Dark ? dark_ : flat_; }
    const Unit& UnitOf(CorrectionKind kind) const { return kind == CorrectionKind::Dark ? dark_ : flat_; }
    // Adds the frame to the unit's capture; true when the capture moved on or ended.
    bool Accumulate(Unit& unit, CorrectionKind kind, const CameraFrame& frame);
    void RebuildTables();

    mutable std::mutex mutex_;
    Unit dark_, flat_;
    // Replaced whole on every change, so a frame in flight keeps the tables it started with.
    std::shared_ptr<const CorrectionTables> darkOnly_, flatOnly_, both_;
};
