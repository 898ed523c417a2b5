#pragma once
// The first picture of a new document, for every road that makes one (a file read, a capture, a
// composite, a scan, the clipboard): the document takes the picture as its first history state,
// with its measurement layers and its calibration, before any window shows it. The files module
// offers these as the program's PictureDocuments.

#include "document/document_views.h"

#include <memory>

// Gives a new document its picture (an empty one is ignored) as the first history state, named
// untitled and marked unsaved; then the capture's values (also into the file record that Save As
// writes), the calibration and the serialized
// measurement layers (not in astronomy mode). A calibration the layers bring wins over the given
// one; a damaged set of layers leaves none.
void TakeFirstPicture(ImageDocument& document, PackedDib picture, const NewPictureArgs& args);

// A new still document holding the picture (moved in); null for an empty picture.
std::unique_ptr<ImageDocument> NewPictureDocument(PackedDib& picture, const NewPictureArgs& args);

class FilePictureDocuments final : public PictureDocuments {
public:
    std::unique_ptr<ImageDocument> MakeHolding(PackedDib& picture, const NewPictureArgs& args) override;
};
