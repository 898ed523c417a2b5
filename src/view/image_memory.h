#pragma once
// Whether opening one more image window (a snapshot) is still sound for memory: what open images
// hold plus the new picture and its display copy, against the display-copy budget and the memory
// installed. Past the budget the user is asked once, until the images shrink below it again; past
// most of the installed memory, every time.

#include <cstdint>
#include <string>
#include <string_view>

enum class ImageMemoryVerdict {
    Fine,
    PastDisplayBudget,   // ask once
    PastInstalledMemory, // ask every time
};

struct ImageMemoryState {
    std::uint64_t inUse = 0;        // bytes the open images hold
    std::uint64_t budget = 0;       // the display-copy budget
    std::uint64_t installedMiB = 0; // 0: unknown
};

// Share of the installed memory that images may take before every new window is asked about.
inline constexpr unsigned kImageMemoryShareOfInstalledPercent = 75;

class ImageMemoryWarnings {
public:
    // What opening an image of pictureBytes (and a display copy of as much again) means now.
    // PastDisplayBudget comes once while the images stay past the budget.
    ImageMemoryVerdict Check(const ImageMemoryState& state, std::uint64_t pictureBytes);

private:
    bool budgetTold_ = false;
};

// The process-wide warnings of the snapshot windows.
ImageMemoryWarnings& SnapshotMemoryWarnings();

// The resident size of a /proc/<pid>/statm text (its second field, in pages), in bytes; 0 when the
// text is malformed.
std::uint64_t ParseResidentBytes(std::string_view statmText, std::uint64_t pageBytes);
// What the process holds in memory now: its resident size, which counts the pictures, their
// display copies, thumbnails and undo copies alike; 0 when it cannot be read.
std::uint64_t ResidentMemoryBytes(const std::string& statmPath = "/proc/self/statm");
// What open images hold, for the checks above: the process's resident memory, or the picture
// blocks alone where that cannot be read.
std::uint64_t ImageMemoryInUse();
