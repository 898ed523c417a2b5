/*
 * Holds the fixed choices of the definition dialogs as static tables handed out as spans, so
 * callers can keep the span without owning anything. Display names are translated on each call,
 * whereas result type captions are returned as keys that the caller still has to translate.
 */
#include "measure/model/definition_choices.h"

#include "sdk/lngx/lngx.h"

#include <array>

// The order matters beyond display: kFirstChosenObjectType is an index into it, so position 3 has
// to stay the line (type 5).
std::span<const int> DefinitionObjectTypes() {
    static constexpr std::array<int, 33> kTypes = {2,  3,  4,  5,  19, 20, 27, 28, 29, 30, 6,
                                                   32, 7,  31, 8,  10, 23, 11, 18, 12, 13, 14,
                                                   15, 16, 17, 21, 22, 24, 25, 33, 34, 35, 36};
    return kTypes;
}

QString DrawTypeDisplayName(int drawType) {
    struct Name {
        int drawType;
        const char* key;
    };
    static constexpr Name kNames[] = {
        {2, "ids_point"},       {3, "ids_angle3p"},   {4, "ids_angle4p"},      {5, "ids_line"},
        {6, "ids_rect2p"},      {7, "ids_ellipse2p"}, {8, "ids_polygon"},      {10, "ids_parallel"},
        {11, "ids_vertical4p"}, {12, "ids_arc"},      {13, "ids_circle1"},     {14, "ids_circle2"},
        {15, "ids_circle3"},    {16, "ids_annulus2"}, {17, "ids_annulus3"},    {18, "ids_vertical3p"},
        {19, "ids_vline"},      {20, "ids_hline"},    {21, "ids_twocircle3p"}, {22, "ids_twocircle2p"},
        {23, "ids_line4"},      {24, "ids_curve1"},   {25, "ids_curve2"},      {27, "ids_line3p"},
        {28, "ids_vline3p"},    {29, "ids_hline3p"},  {30, "ids_linemulti"},   {31, "ids_ellipse5p"},
        {32, "ids_rect3p"},     {33, "ids_pdegree"},  {34, "ids_chollowness"}, {35, "ids_phollowness"},
        {36, "ids_fratio"},
    };
    // A linear search, as the codes have gaps: 9 and 26, for instance, match no entry and give an
    // empty name.
    for (const Name& n : kNames)
        if (n.drawType == drawType)
            return lngx_string(n.key);
    return {};
}

// The codes are not contiguous either (6 is followed by 9), so a position in this table must not
// be used as a column code.
std::span<const DefinitionColumn> DefinitionColumns() {
    using K = ValueKind;
    static constexpr std::array<DefinitionColumn, 17> kColumns = {{
        {3, K::Length},
        {4, K::Area},
        {5, K::Length},
        {6, K::Angle},
        {9, K::Length},
        {10, K::Length},
        {11, K::Length},
        {12, K::Real},
        {13, K::Angle},
        {14, K::Length},
        {15, K::Real},
        {16, K::Length},
        {17, K::Percent},
        {18, K::Real},
        {19, K::Real},
        {20, K::Length},
        {21, K::Length},
    }};
    return kColumns;
}

const char* ValueKindCaptionKey(ValueKind kind) {
    switch (kind) {
    case ValueKind::Length:
        return "ids_sheet5";
    case ValueKind::Angle:
        return "ids_angle";
    case ValueKind::Area:
        return "ids_sheet4";
    case ValueKind::Percent:
        return "ids_opt_percent";
    case ValueKind::Bool:
        return "ids_opt_bool";
    case ValueKind::String:
        return "ids_str";
    // Real leaves the switch to share the final return with a value outside the enumeration.
    case ValueKind::Real:
        break;
    }
    return "ids_real";
}
