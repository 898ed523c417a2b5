#pragma once
// One frame waiting in the background save queue: the picture, its metadata and everything its
// writer needs, named already. Picture and calibration block are reference counted, so a job is
// copied cheaply into and out of the queue and the last copy frees them.

#include "document/frame_metadata.h"
#include "image/packed_dib.h"
#include "measure/objects/magnification_table.h"
#include "sdk/imagefile/image_file_info.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// The capture formats of a frame.
enum class SaveJobFormat : int { Rgb24 = 0, Raw = 1, Rgb48 = 2 };

// The settings a writer follows, read on the user-interface thread when the job is made: writers
// read no settings store of their own.
struct SaveJobSettings {
    bool astronomyMode = false;
    bool fitsStretch = true;   // Settings/FitsStretch
    bool timestampLog = false; // Timestamp/Txt: a line in the folder's timestamp.txt per frame
};

struct SaveJob {
    std::shared_ptr<const PackedDib> image;
    FrameMetadata metadata{};
    SaveJobFormat format = SaveJobFormat::Rgb24;
    ResolutionPair resolution;
    double calibration = 0; // pixels per metre; 0 in astronomy mode
    QString path;
    // A serialized layer set holding only the calibration; none in astronomy mode.
    std::shared_ptr<const std::vector<std::uint8_t>> calibrationBlob;
    // Format id and that format's default options; the metadata is copied in at write time.
    ImageFileInfo fileInfo{};
    SaveJobSettings settings;
};
