#pragma once
// Where a composite job takes its images from: the folder browser's files when the browser is the
// active window, the thumbnail strip's selected images (all of them without a selection) when the
// strip is, else the open image windows. Each job says which images it can take.

#include "composite/ui/image_choice_lists.h"

#include <QStringList>

#include <functional>
#include <vector>

class ImageWindow;
class ModuleHost;

enum class CompositeSourceKind : int { BrowserFiles = 0, OpenWindows = 1, StripSelection = 2 };

struct CompositeSources {
    CompositeSourceKind kind = CompositeSourceKind::OpenWindows;
    std::vector<ImageChoiceEntry> images;
    bool allCaptured = false; // every image came from the camera: the result did too
    QStringList files;
};

// A still image window holding a picture, whose image the job can take (with the first one taken).
using CompositeEligible = std::function<bool(const PackedDib& image, const PackedDib* first)>;

// Stitching and HDR: 8-bit grey, 24-bit colour or deep colour (30, 36, 42, 48 bits), all of the
// first one's depth; images of another depth are passed over, not refused.
bool IsStitchEligibleImage(const PackedDib& image, const PackedDib* first);

CompositeSources CollectCompositeSources(ModuleHost& host, const CompositeEligible& eligible);
// Two or more images or files.
bool CompositeSourcesUsable(const CompositeSources& sources);
std::vector<const PackedDib*> ImagesOf(const std::vector<ImageChoiceEntry>& entries);
