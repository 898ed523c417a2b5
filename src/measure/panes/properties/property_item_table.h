#pragma once
// The numbered appearance items (kinds 0..28) that objects report to the property pane: which
// editor each kind gets, its translated caption, the options of its list, how a refresh compares
// two appearance lists and how the label-type list maps to label contents.

#include "measure/objects/value_text.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace PropertyKind {
enum : int {
    PointSize = 0,
    LineWidth = 1,
    LineColour = 2,
    LineStyle = 3,
    Fill = 4,
    FillColour = 5,
    Arrow1 = 6,
    Arrow2 = 7,
    Font = 8,
    TextColour = 9,
    TextAlign = 10,
    Frame = 11,
    AuxLine = 12,
    AuxLineWidth = 13,
    AuxLineColour = 14,
    AuxLineStyle = 15,
    EditText = 16,
    LabelType = 17,
    FontSizePercent = 18,
    ScaleBarLength = 19,
    BackgroundColour = 20,
    Transparent = 21,
    FontWeight = 22,
    Name = 23,
    ArrowSingle = 24,
    ArrowThreePoint = 25,
    Rotation = 26,
    LineWidthPercent = 27,
    LabelPosition = 28,
    Last = 28,
};
} // namespace PropertyKind

enum class PropertyEditor {
    None,          // a kind outside 0..28
    Integer,       // spin box within minimum..maximum
    YesNo,         // a check box
    Colour,        // colour popup with an automatic (default) choice
    LineStyle,     // pen styles 0..4 drawn as samples
    Arrow,         // arrow ends drawn as samples
    Font,          // the font dialog
    List,          // fixed options chosen by index
    LabelType,     // the label contents allowed for the object, then "none"
    LabelPosition, // default or start point
    EditButton,    // read-only text with a button that opens the object's dialog
    NameButton,    // read-only text with a button that opens the name dialog
};

PropertyEditor EditorOf(int kind);
// Arrow style of an arrow kind: 0 two-ended line ends, 1 the arrow object, 2 three-point line.
int ArrowStyleOf(int kind);
// Number of options of an arrow list of that style.
int ArrowOptionCount(int style);
// The translated caption of a kind; empty outside 0..28.
const QString& GetPropertyItemCaption(int kind);
// The options of the fixed lists (10, 22, 26, 28) and of line styles and arrows ("0".."n").
QStringList PropertyListOptions(int kind);

// Value brought into minimum..maximum (below the minimum gives the minimum).
int ClampToRange(int value, int minimum, int maximum);

// The label-type list of an object kind: the captions of its allowed contents, then "none".
QStringList LabelTypeOptions(int objectKind);
// The list index showing a label content: its position among the allowed ones, the last option
// for content 0, and 0 for a content the kind does not allow.
int LabelTypeIndex(int objectKind, int content);
// The content a chosen index stands for: the last option is content 0, an index outside the list
// the first allowed content.
int LabelContentAt(int objectKind, int index);

// Comparing appearance lists: -1 another layout (length or a kind differs), 0 some value differs
// or an item that always counts as changed is present, 1 all equal.
int CompareAppearance(const std::vector<PropertyItem>& kept, const std::vector<PropertyItem>& fresh);
// -1 when the rows differ in count or in any row kind, else 0.
int CompareResultLayout(const std::vector<ResultRow>& kept, const std::vector<ResultRow>& fresh);

// The fields of the colour items: the colour and its automatic (default) colour.
inline COLORREF ItemColour(const PropertyItem& item) {
    return COLORREF(item.values[0]);
}
inline COLORREF ItemDefaultColour(const PropertyItem& item) {
    return COLORREF(item.values[1]);
}
