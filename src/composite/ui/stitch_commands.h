#pragma once
// Stitching from the menus: open images chosen on the wizard's first page, the strip's selection
// or the browser's files, with the two option pages, run as a background job under a progress
// dialog; the panorama opens in a new image window.

#include "composite/ui/image_choice_lists.h"
#include "sdk/pixwork/pxwk_stitch.h"

#include <QWizard>

#include <vector>

class ModuleHost;

class CStitchPropertySheet : public QWizard {
    Q_OBJECT
public:
    enum PageId { ImagePage = 0, OptionPage1, OptionPage2 };

    // With offered images the first page chooses among them; without, only the option pages show.
    explicit CStitchPropertySheet(std::vector<ImageChoiceEntry> offered, QWidget* parent = nullptr);

    StitchOptions& Options() { return options_; }
    const std::vector<ImageChoiceEntry>& Chosen() const { return chosen_; }
    std::vector<ImageChoiceEntry>& ChosenForPage() { return chosen_; }

private:
    StitchOptions options_;
    std::vector<ImageChoiceEntry> chosen_;
};

void RegisterStitchCommands(ModuleHost& host);
