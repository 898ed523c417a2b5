#pragma once
// The focus-stacking wizard: which open images to stack (only when they come from open windows),
// the method, its options and the frame alignment. Each page reads its last values from the
// profile and writes the user's choice back as it is left, so a wizard cancelled later keeps what
// the earlier pages wrote. After Finish, Choice() and ChosenImages() are what the job takes.

#include "composite/edf_wizard_choice.h"
#include "composite/ui/image_choice_lists.h"

#include <QString>
#include <QWizard>

#include <vector>

class PackedDib;

// Where the frames come from.
enum class EdfSourceKind : int { BrowserFiles = 0, OpenWindows = 1, StripSelection = 2 };

class CEdfPropertySheet : public QWizard {
    Q_OBJECT
public:
    enum PageId { SelectPage = 0, MethodPage, PyramidPage, AlignPage, FocusMeasurePage };

    CEdfPropertySheet(EdfSourceKind source, std::vector<ImageChoiceEntry> offered, QWidget* parent = nullptr);

    EdfWizardChoice& Choice() { return choice_; }
    const std::vector<ImageChoiceEntry>& Offered() const { return offered_; }
    std::vector<ImageChoiceEntry>& Chosen() { return chosen_; }
    std::vector<const PackedDib*> ChosenImages() const;

private:
    EdfWizardChoice choice_;
    std::vector<ImageChoiceEntry> offered_;
    std::vector<ImageChoiceEntry> chosen_;
};
