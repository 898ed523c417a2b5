#pragma once
// The colours of the measurement panes' lists in the current visual style: the measurement list and
// the layer list take the style's text and background colours; the property grid takes them too and
// the style's line colour for its group rows.

#include <QColor>

class QAbstractItemView;

struct MeasurePaneColours {
    QColor text;
    QColor background;
    QColor line;
};

// The current style's, as its application palette carries them: window text, window background and
// the mid tone for lines.
MeasurePaneColours CurrentMeasurePaneColours();
// A list in these colours: background behind the list and its texts, the text colour for texts.
void ColourMeasureList(QAbstractItemView& list, const MeasurePaneColours& colours);
