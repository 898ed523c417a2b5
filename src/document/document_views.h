#pragma once
// Where documents come from and how they are shown. A picture is never read into a window: the files
// module makes the document and fills it (`PictureDocuments`), then the image-window module shows it
// in a new window (`DocumentViews`). Both are offered through the module host.

#include "document/frame_metadata.h"
#include "image/packed_dib.h"

#include <cstdint>
#include <memory>
#include <vector>

class ImageDocument;
class ImageWindow;

// What a new picture document starts with besides its picture.
struct NewPictureArgs {
    std::vector<std::uint8_t> measurements;       // serialized layers or empty
    const FrameMetadata* frameMetadata = nullptr; // the capture's record, or null
    int captured = 0;                             // 1 for a grabbed frame
    double calibration = 0;                       // pixels per metre
    int zoomDenominator = 0;
    int zoomNumerator = 0;
};

// How a new window first shows its document.
struct ShowDocumentArgs {
    int zoomNumerator = 0; // with zoomDenominator the first zoom; 0 fits the whole picture
    int zoomDenominator = 0;
};

class PictureDocuments {
public:
    virtual ~PictureDocuments() = default;
    // A still document holding the picture (moved in; an empty one is refused with null) with a
    // new untitled name, its first history state, the calibration, the capture's record and the
    // measurement layers.
    virtual std::unique_ptr<ImageDocument> MakeHolding(PackedDib& picture, const NewPictureArgs& args) = 0;
};

class DocumentViews {
public:
    virtual ~DocumentViews() = default;
    // Shows the document in a new window of its kind, fitted unless the arguments name a zoom. On
    // success the window owns the document (`document` is left null); otherwise it stays the caller's.
    virtual ImageWindow* Show(std::unique_ptr<ImageDocument>& document, ShowDocumentArgs args) = 0;
};
