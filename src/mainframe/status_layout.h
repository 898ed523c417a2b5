#pragma once
// Which status-bar layout the active child window asks for, when a layout message rebuilds the bar,
// the idle layout's panes and the widths of a layout's panes. No widgets here: the status bar
// applies it.

#include "platform/child_frame_class.h"
#include "platform/status_layouts.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

// Layout a status message selects; nullopt for any other message.
std::optional<StatusLayout> LayoutForMessage(int message);

struct StatusLayoutDecision {
    bool rebuild = false;          // build the layout's panes
    bool recomputeDocking = false; // recompute the frame's layout afterwards
};

// The bookkeeping of the layout messages: MSG_STATUS_VIDEO, MSG_STATUS_BROWSE, MSG_STATUS_IMAGE,
// MSG_STATUS_THUMBNAIL, MSG_STATUS_STITCH, MSG_STATUS_EDF and MSG_STATUS_IDLE.
class StatusLayoutState {
public:
    StatusLayout current() const { return current_; }
    void setCreatingChild(bool creating) { creatingChild_ = creating; }
    bool creatingChild() const { return creatingChild_; }

    // Applies one layout message; hasActiveChild matters only to the idle message.
    StatusLayoutDecision OnMessage(int message, long long wParam, bool hasActiveChild);

private:
    StatusLayout current_ = StatusLayout::Idle;
    bool creatingChild_ = false;
};

// The idle layout, the main window's own (the other layouts are registered by the modules).
std::vector<StatusPaneSpec> IdleStatusPanes();

struct PaneMetrics {
    int maximizedWidth = 1920;
    int dpiX = 96;
    std::function<int(const QString&)> textWidth;              // regular GUI font
    std::function<int()> unitLabelWidth;                       // GetUnitPaneWidth
    std::function<int()> magnificationLabelWidth;              // widest "%s: %.2f" of the table
    std::function<std::optional<QString>()> temperatureSample; // set when the camera reports one
};

std::vector<int> ComputePaneWidths(const std::vector<StatusPaneSpec>& panes, const PaneMetrics& metrics);

// Icon slot of live stitching state 0..4 (slot 0 = no icon), and the icon resource of each slot.
int StitchIconSlot(int state);
int StitchIconResource(int slot);

// Text of the SER frame pane: one-based frame index over the frame count.
QString SerFrameText(long long index, long long count);

// Status-layout message that CreateChildFrame posts for a new child of the given class.
std::optional<int> StatusMessageForNewChild(ChildFrameClass frameClass);
// Whether the class is a CScopeFrame (an image child that may hold a modified view).
bool IsScopeFrameClass(ChildFrameClass frameClass);
