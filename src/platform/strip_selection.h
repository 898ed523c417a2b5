#pragma once
// The thumbnail strip's selection, a service the strip's module offers through the module host: the
// composite jobs and reports take "the selected images of the strip" from here, as image windows.

#include <vector>

class QMdiSubWindow;

class StripSelection {
public:
    virtual ~StripSelection() = default;
    // The image windows of the selected cells in display order; empty without a strip.
    virtual std::vector<QMdiSubWindow*> SelectedWindows() const = 0;
    // The same in the order the user selected them.
    virtual std::vector<QMdiSubWindow*> SelectedWindowsInSelectionOrder() const = 0;
};
