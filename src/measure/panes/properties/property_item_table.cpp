/*
 * Holds the rules for appearance items, keyed by their kind number: the editor, the caption, the
 * list options and the comparison used on a refresh. The editor chosen for a kind steers other
 * functions here as well, since the options and the value comparison both ask for it. The label
 * type functions share one order, the allowed contents followed by "none", and convert between a
 * content and its place in that list.
 */
#include "measure/panes/properties/property_item_table.h"

#include "measure/objects/measure_options.h"
#include "sdk/lngx/lngx.h"

#include <algorithm>
#include <array>

// Moving a kind to another editor also changes how SameValue compares it and, for arrows, whether
// PropertyListOptions gives it numbers.
PropertyEditor EditorOf(int kind) {
    using namespace PropertyKind;
    switch (kind) {
    case PointSize:
    case LineWidth:
    case AuxLineWidth:
    case FontSizePercent:
    case LineWidthPercent:
        return PropertyEditor::Integer;
    case Fill:
    case Frame:
    case AuxLine:
    case Transparent:
        return PropertyEditor::YesNo;
    case LineColour:
    case FillColour:
    case TextColour:
    case AuxLineColour:
    case BackgroundColour:
        return PropertyEditor::Colour;
    case LineStyle:
    case AuxLineStyle:
        return PropertyEditor::LineStyle;
    case Arrow1:
    case Arrow2:
    case ArrowSingle:
    case ArrowThreePoint:
        return PropertyEditor::Arrow;
    case Font:
        return PropertyEditor::Font;
    case TextAlign:
    case FontWeight:
    case Rotation:
        return PropertyEditor::List;
    case LabelType:
        return PropertyEditor::LabelType;
    case LabelPosition:
        return PropertyEditor::LabelPosition;
    case EditText:
    case ScaleBarLength:
        return PropertyEditor::EditButton;
    case Name:
        return PropertyEditor::NameButton;
    default:
        return PropertyEditor::None;
    }
}

int ArrowStyleOf(int kind) {
    // Kinds that are no arrows also end up with 0, so a caller has to check the editor first, as
    // PropertyListOptions does.
    if (kind == PropertyKind::ArrowSingle)
        return 1;
    if (kind == PropertyKind::ArrowThreePoint)
        return 2;
    return 0;
}

int ArrowOptionCount(int style) {
    return style == 0 ? 6 : style == 1 ? 2 : 3;
}

namespace {

std::array<QString, PropertyKind::Last + 1> BuildCaptions() {
    // The keys are found by position, so the entry at place n belongs to kind n. A new kind needs
    // its key at its own number, and a list that is too short would leave null keys at the end.
    static const char* const keys[PropertyKind::Last + 1] = {
        "ids_lsize",      "ids_linewidth", "ids_linecolor",  "ids_linestyle",  "ids_fill",
        "ids_fillcolor",  "ids_arrow",     "ids_arrow",      "ids_font",       "ids_textcolor",
        "ids_textalign",  "ids_lframe",    "ids_mline",      "ids_mlinewidth", "ids_mlinecolor",
        "ids_mlinestyle", "ids_edittext",  "ids_labeltype",  "ids_fontsize",   "ids_sheet5",
        "ids_lbkclr",     "ids_ltrans",    "ids_fontweight", "ids_name",       "ids_arrow",
        "ids_arrow",      "ids_rotate",    "ids_linewidth",  "ids_labelpos"};
    std::array<QString, PropertyKind::Last + 1> captions;
    for (int k = 0; k <= PropertyKind::Last; ++k)
        captions[std::size_t(k)] = lngx_string(keys[k]);
    // Both ends use the same key, and the digit tells them apart.
    captions[PropertyKind::Arrow1] += QLatin1Char('1');
    captions[PropertyKind::Arrow2] += QLatin1Char('2');
    captions[PropertyKind::FontSizePercent] += QStringLiteral("(%)");
    // This kind shares its key with LineWidth, so the suffix is what distinguishes the two
    // captions.
    captions[PropertyKind::LineWidthPercent] += QStringLiteral("(%)");
    return captions;
}

} // namespace

const QString& GetPropertyItemCaption(int kind) {
    // Built once, in the language current at the first call.
    static const std::array<QString, PropertyKind::Last + 1> captions = BuildCaptions();
    // The function returns a reference, so the empty caption must outlive the call too.
    static const QString none;
    return kind >= 0 && kind <= PropertyKind::Last ? captions[std::size_t(kind)] : none;
}

QStringList PropertyListOptions(int kind) {
    QStringList options;
    // Adds the option texts from "0" up to count - 1; a count of 5 ends at "4".
    auto numbers = [&options](int count) {
        for (int i = 0; i < count; ++i)
            options << QString::number(i);
    };
    switch (kind) {
    case PropertyKind::TextAlign:
        options << lngx_string("ids_textleft") << lngx_string("ids_toolbarcenter")
                << lngx_string("ids_textright");
        break;
    case PropertyKind::FontWeight:
        options << lngx_string("ids_fontweightnormal") << lngx_string("ids_fontweightbold")
                << lngx_string("ids_fontweightheavy");
        break;
    case PropertyKind::Rotation: {
        const QString degree = lngx_string("ids_anglesym1");
        // The option index is the number of quarter turns, so index 3 reads 270 followed by the
        // degree sign.
        for (int q = 0; q < 4; ++q)
            options << QString::number(q * 90) + degree;
        break;
    }
    case PropertyKind::LabelPosition:
        options << lngx_string("ids_default") << lngx_string("ids_sheet7");
        break;
    case PropertyKind::LineStyle:
    case PropertyKind::AuxLineStyle:
        numbers(5);
        break;
    default:
        // Arrow kinds are recognised by their editor: ArrowSingle has style 1 and gets "0" and
        // "1". Other kinds leave the list empty.
        if (EditorOf(kind) == PropertyEditor::Arrow)
            numbers(ArrowOptionCount(ArrowStyleOf(kind)));
        break;
    }
    return options;
}

int ClampToRange(int value, int minimum, int maximum) {
    if (value > maximum)
        value = maximum;
    // The minimum is tested last and so wins when the range is reversed: 7 with minimum 10 and
    // maximum 5 becomes 5, then 10.
    if (value < minimum)
        value = minimum;
    return value;
}

QStringList LabelTypeOptions(int objectKind) {
    QStringList options;
    const auto& captions = Options().labelCaptions;
    // A content without a caption still adds an empty entry. Skipping it would shift the later
    // entries away from the indices LabelTypeIndex and LabelContentAt work with.
    for (int content : GetAllowedLabelTypes(objectKind))
        options << (content >= 0 && content < int(captions.size()) ? captions[std::size_t(content)]
                                                                   : QString());
    options << lngx_string("ids_none");
    return options;
}

int LabelTypeIndex(int objectKind, int content) {
    const auto& allowed = GetAllowedLabelTypes(objectKind);
    // With allowed contents 3 and 5, content 0 gives index 2, the place of "none"; 5 gives 1, and
    // 9, which is not allowed, gives 0.
    if (content == 0)
        return int(allowed.size());
    const auto at = std::find(allowed.begin(), allowed.end(), content);
    return at == allowed.end() ? 0 : int(at - allowed.begin());
}

int LabelContentAt(int objectKind, int index) {
    const auto& allowed = GetAllowedLabelTypes(objectKind);
    // Reverses LabelTypeIndex: with 3 and 5 allowed, index 2 gives 0 and index 1 gives 5. When
    // nothing is allowed, index 0 is already "none".
    if (index == int(allowed.size()))
        return 0;
    // Indices such as -1 or 7 fall back to the first allowed content, or to 0 when there is none.
    if (index < 0 || index > int(allowed.size()))
        return allowed.empty() ? 0 : allowed.front();
    return allowed[std::size_t(index)];
}

namespace {

// Items whose refresh always rewrites them.
bool AlwaysChanged(int kind) {
    using namespace PropertyKind;
    return kind == Frame || kind == EditText || kind == LabelType || kind == ScaleBarLength || kind == Name ||
           kind == LabelPosition;
}

// The editor is taken from the first item alone, so both must have the same id; CompareAppearance
// checks that beforehand.
bool SameValue(const PropertyItem& a, const PropertyItem& b) {
    switch (EditorOf(a.id)) {
    case PropertyEditor::Colour:
        // The automatic colour in the second value is left out, so a change in it alone does not
        // count.
        return a.values[0] == b.values[0];
    case PropertyEditor::YesNo:
        // Different nonzero numbers both mean yes and compare as equal.
        return (a.values[0] != 0) == (b.values[0] != 0);
    case PropertyEditor::Font:
        return a.font == b.font;
    default:
        return a.values == b.values;
    }
}

} // namespace

int CompareAppearance(const std::vector<PropertyItem>& kept, const std::vector<PropertyItem>& fresh) {
    if (kept.size() != fresh.size())
        return -1;
    // The ids are checked in a pass of their own, because stopping at the first differing value
    // would return 0 and hide a layout difference further on.
    for (std::size_t i = 0; i < kept.size(); ++i)
        if (kept[i].id != fresh[i].id)
            return -1;
    for (std::size_t i = 0; i < kept.size(); ++i)
        if (AlwaysChanged(kept[i].id) || !SameValue(kept[i], fresh[i]))
            return 0;
    return 1;
}

int CompareResultLayout(const std::vector<ResultRow>& kept, const std::vector<ResultRow>& fresh) {
    if (kept.size() != fresh.size())
        return -1;
    // The count test above keeps the index within both lists.
    for (std::size_t i = 0; i < kept.size(); ++i)
        if (kept[i].kind != fresh[i].kind)
            return -1;
    // Captions and values are not compared, so 0 means the rows can be reused in place, not that
    // their texts are equal.
    return 0;
}
