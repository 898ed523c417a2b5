/*
 * Converts the list of auto-hidden panes to one line of text and back. Writing takes the values as
 * they are; reading checks each entry by itself, so a damaged one costs only that pane and not the
 * whole list.
 */
#include "mainframe/pane_auto_hide_state.h"

#include <QStringList>

#include <algorithm>
#include <optional>

namespace {

// A pane slides out at least this far and never further than a screen is wide.
constexpr int kSmallestExtent = 40;
constexpr int kLargestExtent = 8192;

// The letters must match those in EdgeOf, or saved panes are lost on reading. An unknown value is
// written as left.
QChar EdgeLetter(PaneEdge edge) {
    switch (edge) {
    case PaneEdge::Right:
        return u'r';
    case PaneEdge::Top:
        return u't';
    case PaneEdge::Bottom:
        return u'b';
    default:
        return u'l';
    }
}

std::optional<PaneEdge> EdgeOf(const QString& letter) {
    if (letter == u"l")
        return PaneEdge::Left;
    if (letter == u"r")
        return PaneEdge::Right;
    if (letter == u"t")
        return PaneEdge::Top;
    if (letter == u"b")
        return PaneEdge::Bottom;
    return std::nullopt;
}

} // namespace

QString AutoHiddenPanesText(const std::vector<AutoHiddenPane>& panes) {
    QStringList entries;
    for (const AutoHiddenPane& pane : panes)
        entries.append(
            QStringLiteral("%1:%2:%3").arg(pane.paneId).arg(EdgeLetter(pane.edge)).arg(pane.extent));
    return entries.join(u',');
}

std::vector<AutoHiddenPane> AutoHiddenPanesFromText(const QString& text) {
    std::vector<AutoHiddenPane> panes;
    for (const QString& entry : text.split(u',', Qt::SkipEmptyParts)) {
        const QStringList parts = entry.split(u':');
        // An entry such as "5:l" has two parts and is skipped.
        if (parts.size() != 3)
            continue;
        bool idOk = false, extentOk = false;
        const int id = parts[0].toInt(&idOk);
        const int extent = parts[2].toInt(&extentOk);
        const std::optional<PaneEdge> edge = EdgeOf(parts[1]);
        if (!idOk || !extentOk || !edge || id <= 0)
            continue;
        // The first entry wins: "5:l:300,5:r:200" leaves pane 5 on the left with 300.
        if (std::any_of(panes.begin(), panes.end(), [id](const AutoHiddenPane& p) { return p.paneId == id; }))
            continue;
        // An extent out of range is corrected, not rejected: 10 becomes 40 and 10000 becomes 8192.
        panes.push_back({id, *edge, std::clamp(extent, kSmallestExtent, kLargestExtent)});
    }
    return panes;
}
