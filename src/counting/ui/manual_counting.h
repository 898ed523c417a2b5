#pragma once
// Process > Segmentation & Count > Manual...: opens the manual counting window on the active image
// view, still, SER, live camera or playing video. Each view keeps its own categories and marks; the
// window moves to the view the user activates and draws that view's marks.

#include "platform/command_state.h"

#include <QPointer>

#include <functional>
#include <map>
#include <memory>

class CCountManualDlg;
class CScopeView;
class ManualCountOverlay;
class ModuleHost;
class QWidget;

class ManualCounting {
public:
    // blocked: whether automatic counting holds the view (a result window or an open threshold dialog).
    ManualCounting(ModuleHost& host, std::function<bool(const CScopeView&)> blocked);
    ~ManualCounting();

    // Opens the window on the view (nothing when it is there already or the view cannot be counted).
    void Open(CScopeView& view);
    CommandState State(const CScopeView* view) const;
    CCountManualDlg* Dialog() const;
    // Whether the window is attached to the view.
    bool AttachedTo(const CScopeView* view) const;
    // Moves the window to the view when it is open elsewhere.
    void Follow(CScopeView& view);

private:
    std::shared_ptr<ManualCountOverlay> overlayOf(CScopeView& view);
    bool canOpen(const CScopeView& view) const;
    void followActivation();

    ModuleHost& host_;
    std::function<bool(const CScopeView&)> blocked_;
    QPointer<CCountManualDlg> dialog_;
    bool following_ = false;
    std::map<const CScopeView*, std::shared_ptr<ManualCountOverlay>> overlays_;
};
