#pragma once
// CMiscPage: the preferences page of the options that have no page of their own, on one options
// tree. The tree edits a staged copy of the values (MiscPreferences); only Apply or OK checks and
// stores them, so Cancel leaves the profile and the running values as they were.

#include "camera/misc_preferences.h"
#include "controls/ui/option_page.h"

#include <map>
#include <memory>

class CTreeOptionsCtrl;
class QTreeWidgetItem;

class CMiscPage final : public COptionPage {
    Q_OBJECT
public:
    CMiscPage(MiscContext context, MiscPreferences shown, std::unique_ptr<MiscPreferenceEffects> effects,
              QWidget* parent = nullptr);
    ~CMiscPage() override;

    bool OnKillActive() override;
    bool OnApply() override;

    CTreeOptionsCtrl* tree() const { return tree_; }
    // The values as the tree shows them now (a number that is no number reads 0).
    MiscPreferences ShownValues() const;
    const MiscPreferences& appliedValues() const { return applied_; }
    // The item of a caption key (the first with that caption), for tests; null when absent.
    QTreeWidgetItem* Item(const char* captionKey) const;

private:
    void BuildTree();
    bool CheckShown(MiscPreferences* values);

    MiscContext context_;
    MiscPreferences applied_; // what the profile and the running values hold
    std::unique_ptr<MiscPreferenceEffects> effects_;
    CTreeOptionsCtrl* tree_;
    std::map<QString, QTreeWidgetItem*> items_; // by caption key
    std::map<int, QTreeWidgetItem*> groupChecks_;
};

// The page with the program's values and effects (the current camera, side bar, windows).
COptionPage* CreateMiscPage(QWidget* parent, bool astronomy);
