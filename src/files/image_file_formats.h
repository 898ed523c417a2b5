#pragma once
// The formats of the image-file library as the application lists them: the file-format table at
// start-up and the command-line file test.

#include <QString>

#include <vector>

struct ImageFileFormat {
    QString extension; // without the dot
    QString formatText;
    QString formatText2;
};

// Every extension the image-file library lists, in its order, with its format's two texts.
std::vector<ImageFileFormat> ListImageFileFormats();
// Whether the image-file library knows an extension ("tif", ".tif" or a file name's last suffix).
bool ImageLibraryKnowsExtension(const QString& extension);
