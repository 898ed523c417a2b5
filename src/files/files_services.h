#pragma once
// What start-up, shutdown and the main window need of the image-file subsystem and the folder
// browser. Until that subsystem fills them in they do nothing and report no formats.

#include <QString>

#include <vector>

class QObject;

struct ImageFileFormat {
    QString extension; // without the dot
    QString formatText;
    QString formatText2;
};

// The image-file library's formats in its own order (extension and the two format texts).
inline std::vector<ImageFileFormat> ListImageFileFormats() {
    return {};
}
// Whether the image-file library reads files with this extension (lower case, no dot).
inline bool ImageLibraryKnowsExtension(const QString&) {
    return false;
}

// The image-file library's options module.
inline void StartImageFileOptions() {}
inline void FinishImageFileOptions() {}

// Metadata field list: built-in fields, their stored states, the custom fields.
inline void LoadMetadataFieldList() {}

// Folder browser: layout metrics scaled to the screen, start (callbacks, thumbnail worker) and stop
// (worker awaited, items freed, sorting written back).
inline void ScaleBrowserMetrics(int /*dpi*/) {}
inline void BrowseStartup() {}
inline void BrowseShutdown() {}

// Page-layout module: where composed pages are delivered (receiver and message number).
inline void SetPageLayoutDelivery(QObject* /*receiver*/, int /*message*/) {}
