#pragma once
// The question before a window whose document has unsaved changes closes. The file subsystem
// installs how it asks (and saves) and how it makes a document for a picture held in none; without
// them such a window closes unasked.

#include <functional>
#include <memory>

class ImageDocument;
class PackedDib;
class QObject;

class SaveModifiedPrompt {
public:
    // Answers whether the document may go: saved, or not to be saved.
    using Ask = std::function<bool(ImageDocument& document)>;
    static void Install(Ask ask);
    // Makes the document MayDiscard asks about: a new still document as the file subsystem starts one.
    using MakeDocument = std::function<std::unique_ptr<ImageDocument>()>;
    static void InstallDocumentMaker(MakeDocument make);
    // True when the window may close: nothing unsaved, or the installed question lets it go.
    static bool MayClose(ImageDocument& document);
    // The same question about a new picture that `window` shows but holds in no document (a live
    // composite): true when it was saved or is not to be saved, or when no document maker is installed.
    static bool MayDiscard(QObject* window, PackedDib picture);
};
