#pragma once
// Saving the document an image window shows: Save in place, Save As and Quick Save of the document's
// image, the question before a modified window closes, and the writers and questions every save of
// a window's frames goes through.

#include "files/quick_save.h"

#include <QString>

class ImageDocument;
struct SaveEnvironment;

// What the save decisions know of a document and the window showing it.
QuickSaveView DescribeDocument(ImageDocument& document);

// The writers and questions of the write step for one document: its layers and calibration travel
// with the image, its objects are burned in at the default label size.
SaveEnvironment MakeSaveEnvironment(const ImageDocument& document);

// Save, Save As and Quick Save of a document; false when nothing was written (cancelled or failed).
bool SaveInPlace(ImageDocument& document);
bool SaveImageAs(ImageDocument& document);
bool QuickSave(ImageDocument& document);
// Writes the document under a new path in the type its extension names; the window then shows the
// file written. False when nothing was written.
bool SaveDocumentTo(ImageDocument& document, const QString& path);

// The question before a modified window closes: true when it may close (saved, or not to be saved).
bool AskToSaveModified(ImageDocument& document);
