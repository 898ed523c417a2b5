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
class ImageWindow;
class ManualCountOverlay;
class ModuleHost;
class QWidget;

class ManualCounting {
public:
    // blocked: whether automatic counting holds the view (a result window or an open threshold dialog).
    ManualCounting(ModuleHost& host, std::function<bool(const ImageWindow&)> blocked);
    ~ManualCounting();

    // Opens the window on the view (nothing when it is there already or the view cannot be counted).
    void Open(ImageWindow& view);
    CommandState State(const ImageWindow* view) const;
    CCountManualDlg* Dialog() const;
    // Whether the window is attached to the view.
    bool AttachedTo(const ImageWindow* view) const;
    // Moves the window to the view when it is open elsewhere.
    void Follow(ImageWindow& view);

private:
    std::shared_ptr<ManualCountOverlay> overlayOf(ImageWindow& view);
    bool canOpen(const ImageWindow& view) const;
    void followActivation();

    ModuleHost& host_;
    std::function<bool(const ImageWindow&)> blocked_;
    QPointer<CCountManualDlg> dialog_;
    bool following_ = false;
    std::map<const ImageWindow*, std::shared_ptr<ManualCountOverlay>> overlays_;
};
