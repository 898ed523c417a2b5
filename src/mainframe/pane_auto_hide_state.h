#pragma once
// Which docking panes are hidden to a window edge, as kept to the next start: the pane, its edge and
// the width (or height) it slides out to.

#include <QString>

#include <cstdint>
#include <vector>

enum class PaneEdge : std::uint8_t { Left, Right, Top, Bottom };

struct AutoHiddenPane {
    int paneId = 0;
    PaneEdge edge = PaneEdge::Left;
    int extent = 0; // pixels across the edge
    friend bool operator==(const AutoHiddenPane&, const AutoHiddenPane&) = default;
};

// "5:l:300,10:b:180"; empty for none.
QString AutoHiddenPanesText(const std::vector<AutoHiddenPane>& panes);
// Back from the text; an entry that is not one we wrote is skipped, as is a second entry of a pane.
std::vector<AutoHiddenPane> AutoHiddenPanesFromText(const QString& text);
