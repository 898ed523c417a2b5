#include "mainframe/status_layout.h"

#include "mainframe/fit_zoom.h"
#include "platform/command_ids.h"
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
    if (*requested == StatusLayout::Idle) {
        // A destroyed child posts this; another child may already be active and own the bar.
        if (hasActiveChild)
            return {};
        current_ = StatusLayout::Idle;
        return {true, false};
    }
    // The message posted at the end of the creation takes effect; those sent during it do not.
    if (creatingChild_)
        return {};
    const bool forcedVideo = *requested == StatusLayout::Video && wParam == 2;
    if (*requested == current_ && !forcedVideo)
        return {};
    if (wParam == 0) {
        // Deactivation: only the image layout is recorded, so that the next activation of an image
        // window keeps the bar as it is.
        if (*requested == StatusLayout::Image)
            current_ = StatusLayout::Image;
        return {false, true};
    }
    current_ = *requested;
    return {true, true};
}

namespace {

QString Tr(const char* key) {
    return lngx_string(key);
}

QString TimesSample(int a, int b) {
    return QStringLiteral("%1 %2 %3").arg(a).arg(Tr("ids_mul")).arg(b);
}

StatusPaneSpec Pane(unsigned id, PaneWidthKind kind, int base, QString sample = {}, int icon = 0) {
    StatusPaneSpec p;
    p.id = id;
    p.widthKind = kind;
    p.base = base;
    p.sampleText = std::move(sample);
    p.icon = icon;
    return p;
}

std::vector<StatusPaneSpec> ImagePanes(bool astronomy) {
    using K = PaneWidthKind;
    std::vector<StatusPaneSpec> panes;
    panes.push_back(Pane(status_pane::Name, K::Proportional, 200));
    panes.push_back(Pane(status_pane::Size, K::Measured, 120, TimesSample(99999, 99999)));
    panes.push_back(
        Pane(status_pane::Zoom, K::Measured, 120, QStringLiteral("%1: 9999.9%").arg(Tr("ids_zoom")), 348));
    panes.push_back(Pane(status_pane::Selection, K::Measured, astronomy ? 120 : 180,
                         QStringLiteral("%1: %2").arg(Tr("ids_selection"), TimesSample(99999, 99999))));
    panes.push_back(Pane(status_pane::Pipette, K::Measured, astronomy ? 120 : 140,
                         QStringLiteral("65535, 65535, 65535")));
    if (astronomy)
        panes.push_back(Pane(status_pane::SerFrame, K::Measured, 120, QStringLiteral("99999 / 99999")));
    else
        panes.push_back(Pane(cmd::ID_PANE_UNIT, K::Unit, 120, {}, 222));
    panes.push_back(Pane(status_pane::BitsAndResolution, K::Proportional, astronomy ? 120 : 240));
    return panes;
}

std::vector<StatusPaneSpec> VideoPanes(bool astronomy) {
    using K = PaneWidthKind;
    const QString frameRate =
        QStringLiteral("%1: 999.9; %2: 99999999").arg(Tr("ids_framerate"), Tr("ids_frame"));
    std::vector<StatusPaneSpec> panes;
    panes.push_back(Pane(status_pane::Video, K::Proportional, astronomy ? 300 : 200));
    panes.push_back(Pane(cmd::ID_PANE_EXPOSURE, K::Proportional, astronomy ? 200 : 180));
    panes.push_back(Pane(status_pane::FrameRate, K::Measured, astronomy ? 260 : 200, frameRate));
    panes.push_back(Pane(status_pane::LiveSize, K::Measured, astronomy ? 100 : 80, TimesSample(9999, 9999)));
    if (!astronomy)
        panes.push_back(Pane(cmd::ID_PANE_MAGNIFICATION, K::Magnification, 150, {}, 222));
    panes.push_back(Pane(cmd::ID_PANE_TEMPERATURE, K::Temperature, astronomy ? 100 : 70, {}, 198));
    if (!astronomy)
        panes.push_back(Pane(cmd::ID_PANE_UNIT, K::Unit, 170));
    return panes;
}

} // namespace

std::vector<StatusPaneSpec> StatusPanesFor(StatusLayout layout, bool astronomy) {
    using K = PaneWidthKind;
    std::vector<StatusPaneSpec> panes;
    bool clearAll = false;
    switch (layout) {
    case StatusLayout::Idle:
        panes.push_back(Pane(status_pane::Idle, K::Fixed, 200, {}, 101));
        break;
    case StatusLayout::Image:
        panes = ImagePanes(astronomy);
        clearAll = true;
        break;
    case StatusLayout::Video:
        panes = VideoPanes(astronomy);
        clearAll = true;
        break;
    case StatusLayout::Browse:
        panes = {Pane(status_pane::BrowseCount, K::Per1024, 120),
                 Pane(status_pane::BrowseSelection, K::Per1024, 200),
                 Pane(status_pane::BrowseImage, K::Per1024, 180, {}, 408)};
        break;
    case StatusLayout::Thumbnail:
        panes = {Pane(status_pane::StripCount, K::Fixed, 256, {}, 408)};
        break;
    case StatusLayout::Stitch:
        panes = {Pane(status_pane::Size, K::Per1024, 240), Pane(status_pane::StitchQuality, K::Per1024, 40),
                 Pane(status_pane::Zoom, K::Per1024, 120, {}, 348)};
        panes[0].clearText = panes[2].clearText = true;
        break;
    case StatusLayout::Edf:
        panes = {Pane(status_pane::Size, K::Per1024, 240), Pane(status_pane::Zoom, K::Per1024, 120, {}, 348)};
        clearAll = true;
        break;
    }
    for (auto& p : panes)
        p.clearText = p.clearText || clearAll;
    if (layout != StatusLayout::Thumbnail && !panes.empty())
        panes.front().stretch = true;
    return panes;
}

std::vector<int> ComputePaneWidths(const std::vector<StatusPaneSpec>& panes, const PaneMetrics& m) {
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
            w = p.base;
            break;
        case PaneWidthKind::Proportional:
            w = baseSum > 0 ? MulDiv(p.base, m.maximizedWidth, baseSum) : p.base;
            break;
        case PaneWidthKind::Per1024:
            w = MulDiv(p.base, m.maximizedWidth, 1024);
            break;
        case PaneWidthKind::Measured:
            w = width(p.sampleText) + scaled(24);
            break;
        case PaneWidthKind::Unit:
            w = scaled(24) + (m.unitLabelWidth ? m.unitLabelWidth() : width(Tr("ids_pixel")));
            break;
        case PaneWidthKind::Magnification: {
            const int widest = std::max(m.magnificationLabelWidth ? m.magnificationLabelWidth() : 0,
                                        width(QStringLiteral("%1: 0").arg(Tr("ids_pixel"))));
            w = widest + scaled(16) + scaled(24);
            break;
        }
        case PaneWidthKind::Temperature: {
            w = scaled(16) + 8;
            if (m.temperatureSample)
                if (const auto sample = m.temperatureSample())
                    w += width(*sample);
            break;
        }
        }
        widths.push_back(w);
    }
    return widths;
}

int StitchIconSlot(int state) {
    if (state == 4)
        return 2;
    if (state >= 0 && state <= 3)
        return state;
    return 0;
}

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
    default:
        return false;
    }
}
