#pragma once
// The image-window finder the view module offers (document/image_window.h): the current window, the
// window of an MDI child or view, the window showing a document, the open still windows.

#include "document/image_window.h"

class ModuleHost;

class ImageWindowFinder final : public ImageWindows {
public:
    // Looks in the host's window area each time it is asked.
    explicit ImageWindowFinder(ModuleHost& host) : host_(host) {}
    ImageWindow* Current() override;
    ImageWindow* Of(const QObject* windowOrView) override;
    ImageWindow* Showing(const ImageDocument& document) override;
    std::vector<ImageWindow*> OpenStill() override;

private:
    ModuleHost& host_;
};
