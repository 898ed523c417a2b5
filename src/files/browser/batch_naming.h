#pragma once
// The names Batch Save gives images that have no file yet: one folder (with a date or target
// subfolder), a prefix, a time stamp or a four-digit number (a running sequence from a chosen start,
// or each image's own untitled number) and the type's extension. A name never replaces a file: the
// automatic naming numbers it "(1)", "(2)", ... instead. The choices made are kept for next time.

#include "sdk/imagefile/image_file_info.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

struct BatchNaming {
    QString folder;
    int subfolderMode = 0; // 0..2, in the astronomy mode 0..7
    int nameStyle = 6;     // 0..5 time stamps, 6 the four-digit number
    QString prefix;
    QString extension = QStringLiteral("png"); // without the dot
    int formatId = 0;                          // the image-file library's id of the type; 0: none
    bool sequence = false;
    int sequenceStart = 1;
};

struct BatchEntry {
    bool needsSaving = false;
    bool hasFile = false;
    std::uint32_t untitledNumber = 0;
};

// What the dialog starts from: the automatic-save folder and naming (in the astronomy mode the
// astronomy capture's folder and subfolder rule) and the stored sequence.
BatchNaming BatchNamingAtStart(bool astronomyMode);
// Keeps the choices: the folder, the subfolder rule, the naming state and the sequence.
void KeepBatchNaming(const BatchNaming& naming, bool astronomyMode);

// Per entry: the number of an image without a file that needs saving (the running sequence, or its
// untitled number); 0 for the others.
std::vector<std::uint32_t> PlanBatchNumbers(const std::vector<BatchEntry>& entries,
                                            const BatchNaming& naming);
// Whether any entry needs a name (then the dialog asks for the folder).
bool BatchNeedsNames(const std::vector<BatchEntry>& entries);

struct BatchImage {
    std::uint32_t number = 0;
    std::size_t measurementSize = 0; // the serialized layers; 0 when there are none
    bool highDepth = false;
};
// A free path for one image (the folders are made); the record gets the type's id and options.
QString BatchFilePath(const BatchNaming& naming, const BatchImage& image, bool astronomyMode,
                      ImageFileInfo* record);
