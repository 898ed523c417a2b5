#pragma once
// The colour composite: Color Composite... opens the composite dialog on the qualifying open images
// (the active image's size), the strip's selected images or the browser's selected files; Edit Dye
// List... edits the dye file.

#include "platform/module_host.h"

#include <vector>

#include <QPointer>

class ColourCompositeDialog;
class ImageWindow;

class ColourCompositeModule final : public Module {
public:
    void Start(ModuleHost& host) override;
    void Stop() override;

private:
    bool DialogOpen() const;
    void OpenComposite(ModuleHost& host, const std::vector<ImageWindow*>& views);

    // Made on first use as a child of the main window, which may delete it first.
    QPointer<ColourCompositeDialog> dialog_;
};
