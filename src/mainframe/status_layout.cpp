/*
 * Decides which pane layout the status bar shows and how wide its panes are, without touching a
 * widget. StatusMessageForNewChild gives the message for a new child window, LayoutForMessage
 * turns a message into a layout, and StatusLayoutState compares that with the layout it remembers
 * to tell whether the bar must be rebuilt. ComputePaneWidths then turns pane specifications into
 * pixels, with text measured through the callbacks in PaneMetrics. The remaining functions are
 * small lookups for icons, texts and window classes.
 */
#include "mainframe/status_layout.h"

#include "mainframe/fit_zoom.h"
#include "platform/main_messages.h"
#include "platform/status_pane_ids.h"
#include "sdk/lngx/lngx.h"

#include <algorithm>
#include <numeric>

std::optional<StatusLayout> LayoutForMessage(int message) {
    switch (message) {
    case msg::MSG_STATUS_IDLE:
        return StatusLayout::Idle;
    case msg::MSG_STATUS_IMAGE:
        return StatusLayout::Image;
    case msg::MSG_STATUS_VIDEO:
        return StatusLayout::Video;
    case msg::MSG_STATUS_BROWSE:
        return StatusLayout::Browse;
    case msg::MSG_STATUS_THUMBNAIL:
        return StatusLayout::Thumbnail;
    case msg::MSG_STATUS_STITCH:
        return StatusLayout::Stitch;
    case msg::MSG_STATUS_EDF:
        return StatusLayout::Edf;
    default:
        return std::nullopt;
    }
}

StatusLayoutDecision StatusLayoutState::OnMessage(int message, long long wParam, bool hasActiveChild) {
    const std::optional<StatusLayout> requested = LayoutForMessage(message);
    if (!requested)
        return {};
    // Handled before the creation check below, so an idle message counts even while a child is
    // being created.
    if (*requested == StatusLayout::Idle) {
        // A destroyed child posts this; another child may already be active and own the bar.
        if (hasActiveChild)
            return {};
        // Not compared with current_: without an active child the bar is rebuilt even if it is
        // idle already.
        current_ = StatusLayout::Idle;
        return {true, false};
    }
    // The message posted at the end of the creation takes effect; those sent during it do not.
    if (creatingChild_)
        return {};
    // A wParam of 2 rebuilds the video layout even when it is already the current one.
    const bool forcedVideo = *requested == StatusLayout::Video && wParam == 2;
    if (*requested == current_ && !forcedVideo)
        return {};
    if (wParam == 0) {
        // Deactivation: only the image layout is recorded, so that the next activation of an image
        // window keeps the bar as it is.
        if (*requested == StatusLayout::Image)
            current_ = StatusLayout::Image;
        // The panes stay, but the frame's layout is still recomputed. For a layout other than
        // Image, current_ keeps its value, so activating that same layout again rebuilds nothing.
        return {false, true};
    }
    current_ = *requested;
    return {true, true};
}

namespace {

QString Tr(const char* key) {
    return lngx_string(key);
}

} // namespace

std::vector<StatusPaneSpec> IdleStatusPanes() {
    StatusPaneSpec idle = StatusPane(status_pane::Idle, PaneWidthKind::Fixed, 200, {}, 101);
    idle.stretch = true;
    return {idle};
}

// Returns one width per pane, in the order of the panes, so the indexes match. Missing callbacks
// are tolerated: text then measures 0 and only the padding is left.
std::vector<int> ComputePaneWidths(const std::vector<StatusPaneSpec>& panes, const PaneMetrics& m) {
    // The sum covers the bases of all panes, not just the proportional ones, so a fixed pane also
    // reduces the share of the others.
    const int baseSum = std::accumulate(panes.begin(), panes.end(), 0,
                                        [](int sum, const StatusPaneSpec& p) { return sum + p.base; });
    auto scaled = [&](int px) { return MulDiv(px, m.dpiX, 96); };
    auto width = [&](const QString& s) { return m.textWidth ? m.textWidth(s) : 0; };
    std::vector<int> widths;
    widths.reserve(panes.size());
    for (const StatusPaneSpec& p : panes) {
        int w = 0;
        switch (p.widthKind) {
        case PaneWidthKind::Fixed:
            // Taken as it is, without DPI scaling.
            w = p.base;
            break;
        case PaneWidthKind::Proportional:
            // With a base of 200, a sum of 800 and a maximized width of 1920, the pane gets 480.
            // The check keeps a zero sum from becoming the divisor.
            w = baseSum > 0 ? MulDiv(p.base, m.maximizedWidth, baseSum) : p.base;
            break;
        case PaneWidthKind::Per1024:
            // A share of the maximized width that does not depend on the other panes: 256 of 1024
            // at 1920 gives 480.
            w = MulDiv(p.base, m.maximizedWidth, 1024);
            break;
        case PaneWidthKind::Measured:
            // The padding follows the DPI: 24 pixels at 96 dpi, 36 at 144.
            w = width(p.sampleText) + scaled(24);
            break;
        case PaneWidthKind::Unit:
            w = scaled(24) + (m.unitLabelWidth ? m.unitLabelWidth() : width(Tr("ids_pixel")));
            break;
        case PaneWidthKind::Magnification: {
            // The pane must hold both the widest magnification label and the pixel text, so the
            // larger one counts.
            const int widest = std::max(m.magnificationLabelWidth ? m.magnificationLabelWidth() : 0,
                                        width(QStringLiteral("%1: 0").arg(Tr("ids_pixel"))));
            w = widest + scaled(16) + scaled(24);
            break;
        }
        case PaneWidthKind::Temperature: {
            // Only the 16 is scaled: the padding is 24 pixels at 96 dpi and 32 at 144. It is all
            // that remains when no sample is found.
            w = scaled(16) + 8;
            // The layout names its sample when its camera reports a temperature.
            if (!p.sampleText.isEmpty())
                w += width(p.sampleText);
            else if (m.temperatureSample)
                if (const auto sample = m.temperatureSample())
                    w += width(*sample);
            break;
        }
        }
        widths.push_back(w);
    }
    return widths;
}

// State 4 shares slot 2 with state 2; states outside 0 to 4 show no icon.
int StitchIconSlot(int state) {
    if (state == 4)
        return 2;
    if (state >= 0 && state <= 3)
        return state;
    return 0;
}

// Slots 2 and 3 map to 178 and 177, not in rising order, so the number cannot be computed from the
// slot.
int StitchIconResource(int slot) {
    switch (slot) {
    case 1:
        return 176;
    case 2:
        return 178;
    case 3:
        return 177;
    default:
        return 0;
    }
}

QString SerFrameText(long long index, long long count) {
    // The index comes in zero-based: index 0 of 10 frames reads "1 / 10".
    return QStringLiteral("%1 / %2").arg(index + 1).arg(count);
}

std::optional<int> StatusMessageForNewChild(ChildFrameClass c) {
    switch (c) {
    case ChildFrameClass::VideoFrame:
    case ChildFrameClass::PlaybackFrame:
        return msg::MSG_STATUS_VIDEO;
    case ChildFrameClass::StitchFrame:
        return msg::MSG_STATUS_STITCH;
    case ChildFrameClass::EdfFrame:
        return msg::MSG_STATUS_EDF;
    case ChildFrameClass::ImageFrame:
    case ChildFrameClass::SerFrame:
        return msg::MSG_STATUS_IMAGE;
    case ChildFrameClass::BrowseFrame:
        return msg::MSG_STATUS_BROWSE;
    case ChildFrameClass::ThumbnailFrame:
        return msg::MSG_STATUS_THUMBNAIL;
    case ChildFrameClass::Other:
        return std::nullopt;
    }
    // Reached only by a value that none of the cases names; it posts no message, like Other.
    return std::nullopt;
}

bool IsScopeFrameClass(ChildFrameClass c) {
    switch (c) {
    case ChildFrameClass::ImageFrame:
    case ChildFrameClass::SerFrame:
    case ChildFrameClass::VideoFrame:
    case ChildFrameClass::PlaybackFrame:
    case ChildFrameClass::EdfFrame:
    case ChildFrameClass::StitchFrame:
        return true;
    // Browse, thumbnail and other windows end here, as does a class added later without a case.
    default:
        return false;
    }
}
