#pragma once
// What the application calls of the image-file subsystem at start-up and exit, and the services that
// later parts of the subsystem fill in (folder browser, page layout).

#include <QString>

#include <vector>

class QObject;

struct ImageFileFormat {
    QString extension; // without the dot
    QString formatText;
    QString formatText2;
};

// Every extension the image-file library lists, in its order, with its format's two texts.
std::vector<ImageFileFormat> ListImageFileFormats();
// Whether the image-file library knows an extension ("tif", ".tif" or a file name's last suffix).
bool ImageLibraryKnowsExtension(const QString& extension);
// The metadata fields for the mode the configuration file chose.
void LoadMetadataFieldList();

// The per-format encoder options live in the process; nothing to start or finish.
inline void StartImageFileOptions() {}
inline void FinishImageFileOptions() {}

// The folder browser and the page layout come with their own issues.
inline void ScaleBrowserMetrics(int /*dpi*/) {}
inline void BrowseStartup() {}
inline void BrowseShutdown() {}
inline void SetPageLayoutDelivery(QObject* /*receiver*/, int /*message*/) {}
