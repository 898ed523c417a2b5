#pragma once
// The focus-stacking wizard: which open images to stack (only when they come from open windows),
// the method, its options and the frame alignment. Each page reads its last values from the
// profile and writes the user's choice back as it is left, so a wizard cancelled later keeps what
// the earlier pages wrote. After Finish, Choice() and ChosenImages() are what the job takes.

#include "composite/edf_wizard_choice.h"
#include "composite/ui/composite_sources.h"

#include <QString>
#include <QWizard>

#include <vector>

class PackedDib;

class CEdfPropertySheet : public QWizard {
    Q_OBJECT
public:
    enum PageId { SelectPage = 0, MethodPage, PyramidPage, AlignPage, FocusMeasurePage, DepthPage };

    CEdfPropertySheet(CompositeSourceKind source, std::vector<ImageChoiceEntry> offered,
                      QWidget* parent = nullptr);

    EdfWizardChoice& Choice() { return choice_; }
    const std::vector<ImageChoiceEntry>& Offered() const { return offered_; }
    std::vector<ImageChoiceEntry>& Chosen() { return chosen_; }

private:
    EdfWizardChoice choice_;
    std::vector<ImageChoiceEntry> offered_;
    std::vector<ImageChoiceEntry> chosen_;
};
