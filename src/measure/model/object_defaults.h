#pragma once
// The default appearance of every kind of measurement object as the Object page of the options
// sheet shows it: 25 groups of items in a fixed order, each item bound to one field of the
// measurement options. Reading fills the items' values from the options; writing clamps each value
// to its range, stores it and keeps the clamped value in the item, so that what is shown is what
// was stored.

#include "measure/objects/measure_options.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

enum class DefaultEditor {
    LabelType,
    LabelPosition,
    Integer,
    Colour,
    LineStyle,
    Arrow,
    Switch,
    Choice,
    Font
};

struct ObjectDefaultItem {
    DefaultEditor editor = DefaultEditor::Integer;
    QString caption;
    // Integer: the number; Colour: the COLORREF; LineStyle, Arrow, Choice, LabelType and
    // LabelPosition: the option index; Switch: 0 or 1.
    int value = 0;
    int minimum = 0;
    int maximum = 0;
    unsigned automaticColour = 0;
    int arrowStyle = 0;          // Arrow: 0 line ends, 1 arrow object, 2 single arrow
    QStringList options;         // LabelType, LabelPosition, Choice
    TextFontSpec font;           // Font
    std::vector<int> labelCodes; // LabelType: the codes of the options before "none"
    std::function<int()> get;
    std::function<void(int)> set;
    std::function<void(const TextFontSpec&)> setFont;
};

struct ObjectDefaultGroup {
    QString caption;
    std::vector<ObjectDefaultItem> items;
};

// The groups bound to `options`, showing its current values.
std::vector<ObjectDefaultGroup> ReadObjectDefaults(MeasureOptions& options);
// Stores every item into the options the groups are bound to, clamped.
void WriteObjectDefaults(std::vector<ObjectDefaultGroup>& groups);
// The built-in values, in the same order (the page's Defaults button); bound to nothing lasting.
std::vector<ObjectDefaultGroup> BuiltInObjectDefaults(const MeasureOptions& current);

// The option index of a label code in a kind's list: 0 ("none") is the last option, a code the
// kind does not allow the first.
int LabelOptionOf(const std::vector<int>& codes, int code);
int LabelCodeOf(const std::vector<int>& codes, int option);
