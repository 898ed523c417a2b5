#pragma once
// CQuickSavePage: the microscope preferences page of Quick Save: the quick-save folder, the naming
// shared with the automatic names, and whether the name is offered for editing before saving.

#include "controls/ui/option_page.h"

class NamingControls;
class QCheckBox;
class QLabel;

class CQuickSavePage final : public COptionPage {
    Q_OBJECT
public:
    explicit CQuickSavePage(QWidget* parent = nullptr);

    bool OnApply() override;

    NamingControls* naming() const { return naming_; }
    QCheckBox* showRename() const { return showRename_; }

private:
    NamingControls* naming_;
    QCheckBox* showRename_;
};
