#pragma once
// Reading a file into a document: the reader the name and the mode choose (SER, FITS, TFT), the
// image-file library when that reader gives no image, downloaded bytes through the library, and a
// SER file kept open for stepping. What describes the file (its record, its TFT variant, the open
// SER file) goes into the document; the picture and its measurements come back for the view that
// shows the document.

#include "image/packed_dib.h"

#include <QString>

#include <cstdint>
#include <vector>

class ImageDocument;

struct DocumentRead {
    PackedDib image; // empty when no reader could read the file
    std::vector<std::uint8_t> measurements;
    QString error;  // the readers' text when there is no image; empty for the general one
    QString notice; // what the user is told once about a picture that is not the whole file
};

// Reads a file. The record is replaced when the library read it, the TFT variant when the TFT
// reader tried.
DocumentRead ReadImageFileInto(ImageDocument& document, const QString& path, bool astronomyMode);
// Decodes the bytes downloaded from a web address with the library; the record is replaced.
DocumentRead ReadDownloadedImageInto(ImageDocument& document, const QString& url,
                                     const std::vector<std::uint8_t>& bytes, bool astronomyMode);

// Opens a SER file that the document then keeps open. SerFile::kOpened or the failure code of
// SerFile::Open; on success the first frame (empty when unreadable), the frame count and, for a
// recording cut short, what the user is told once.
struct SerOpen {
    int status = 0;
    PackedDib first;
    int frames = 0;
    QString notice;
};
SerOpen OpenSerInto(ImageDocument& document, const QString& path);
