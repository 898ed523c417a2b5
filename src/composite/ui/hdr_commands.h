#pragma once
// The exposure merge from the menus: open images chosen in a dialog, the strip's selected images
// or the browser's files (as a background job under a progress dialog) become one image in a new
// window.

#include "composite/ui/image_choice_lists.h"

#include <QDialog>

#include <vector>

class ModuleHost;

// CHdrDlg: the open images of one size to merge, chosen from the offered ones.
class CHdrDlg : public QDialog {
    Q_OBJECT
public:
    CHdrDlg(std::vector<ImageChoiceEntry> offered, QWidget* parent = nullptr);
    const std::vector<ImageChoiceEntry>& Chosen() const { return lists_->Chosen(); }

private:
    ImageChoiceLists* lists_;
};

void RegisterHdrCommands(ModuleHost& host);
