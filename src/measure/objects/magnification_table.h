#pragma once
// The magnification table: named calibrations (pixels per metre at the camera's full sensor) of the
// microscope's objectives, and which one is current. The calibration dialogs edit it; the live
// camera and captured frames take their calibration from the current entry.

#include <QString>

#include <cstdint>
#include <vector>

struct MagnificationEntry {
    QString name;
    double pixelsPerMetre = 0;
    QString unitAbbreviation =
        {}; // the length unit the entry was calibrated in; choosing it selects that unit
    friend bool operator==(const MagnificationEntry&, const MagnificationEntry&) = default;
};

constexpr int kMagnificationSlots = 1024;

class MagnificationTable {
public:
    MagnificationTable() : entries_(kMagnificationSlots) {}
    MagnificationEntry& operator[](int index) { return entries_[std::size_t(index)]; }
    const MagnificationEntry& operator[](int index) const { return entries_[std::size_t(index)]; }
    // The length of the leading run of named entries.
    int Count() const;
    // Every slot empty and no current entry.
    void Clear();
    // Keeps the current index within the list: below 0 it is -1, past the end the last entry; an
    // empty list leaves it (no entry is current anyway).
    void ClampCurrentIndex();
    int currentIndex() const { return current_; }
    void SetCurrentIndex(int index) { current_ = index; }
    // The current entry when it is valid (an index below the slot count with a name); else null.
    const MagnificationEntry* Current() const;

private:
    std::vector<MagnificationEntry> entries_;
    int current_ = -1;
};

MagnificationTable& Magnifications();

// Resolution ratio of a picture against the full sensor: second / first scales a full-sensor
// calibration to the picture.
struct ResolutionPair {
    std::int64_t first = 0;
    std::int64_t second = 0;
};

// Pixels per metre of the current entry, times second / first when both are nonzero; 0 without a
// current entry.
double GetCalibrationScale(const ResolutionPair* resolution);
