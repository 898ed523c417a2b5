#pragma once
// The image a processing command works on: the active image window, when it holds a picture it may
// change, and the edit-history service its changes are committed through.

#include "image/packed_dib.h"

#include <QString>

#include <functional>
#include <memory>

class ImageWindow;
class ImageEditHistory;
class ModuleHost;

// Which pictures a command accepts besides the window's own edit test.
enum class ImageGate {
    Any,                  // every picture the window may change
    NotDeepColour,        // refused for three 16-bit samples a pixel
    FilterDepths,         // 8 or 24 bits
    FilterDepthsOrDeep,   // 8 or 24 bits, or deep colour
    Rgb24,                // 24 bits
    Rgb24OrDeep,          // 24 bits or deep colour
    IdentityGrey24OrDeep, // 8-bit grey with the identity colour table, 24 bits, or deep colour
    Colour,               // a colour picture (grey-scale conversion)
    Grey,                 // a grey picture (pseudo colour)
};

struct ImageEditTarget {
    ImageWindow* window = nullptr;
    ImageEditHistory* history = nullptr;

    explicit operator bool() const { return window && history; }
    const PackedDib& Image() const;
};

// The active image window when it holds a picture the gate accepts; empty otherwise.
ImageEditTarget ActiveEditTarget(ModuleHost& host, ImageGate gate = ImageGate::NotDeepColour);
bool GateAccepts(const PackedDib& image, ImageGate gate);

// Runs an operation on a copy of the picture (it may replace the copy: rotations, crops) and commits
// the result under the label as one undo state. False, with picture and history unchanged, when the
// operation fails.
using ImageOperation = std::function<bool(PackedDib* slot)>;
bool CommitOperation(const ImageEditTarget& target, const QString& label, const ImageOperation& operation);
