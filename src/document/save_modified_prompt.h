#pragma once
// The question before a window whose document has unsaved changes closes. The file subsystem
// installs how it asks (and saves); without it such a window closes unasked.

#include <functional>

class ImageDocument;

class SaveModifiedPrompt {
public:
    // Answers whether the document may go: saved, or not to be saved.
    using Ask = std::function<bool(ImageDocument& document)>;
    static void Install(Ask ask);
    // True when the window may close: nothing unsaved, or the installed question lets it go.
    static bool MayClose(ImageDocument& document);
};
