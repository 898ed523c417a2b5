#pragma once
// The image a processing command works on: a document whose picture it may change (its edits end on
// the document's own history), and, when a window shows it, that window for its selection and as
// the parent of the command's dialogs.

#include "image/packed_dib.h"

#include <QString>

#include <functional>
#include <memory>

class ImageDocument;
class ImageWindow;
class ModuleHost;
class QWidget;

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
    ImageDocument* document = nullptr;
    // The window showing the document; null when the document is edited without one.
    ImageWindow* window = nullptr;

    explicit operator bool() const;
    // The document's picture (never a preview).
    const PackedDib& Image() const;
    // The window's top-level widget for the command's dialogs; null without a window.
    QWidget* DialogParent() const;
};

// The active image window's document when it holds a picture the gate accepts; empty otherwise.
ImageEditTarget ActiveEditTarget(ModuleHost& host, ImageGate gate = ImageGate::NotDeepColour);
bool GateAccepts(const PackedDib& image, ImageGate gate);

// Runs an operation on a copy of the picture (it may replace the copy: rotations, crops) and commits
// the result under the label as one undo state. False, with picture and history unchanged, when the
// operation fails.
using ImageOperation = std::function<bool(PackedDib* slot)>;
bool CommitOperation(const ImageEditTarget& target, const QString& label, const ImageOperation& operation);
