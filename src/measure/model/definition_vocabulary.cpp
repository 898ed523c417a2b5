/*
 * Answers which object types and built-in columns a definition may name, and which translation
 * keys label them. The lists are constant tables: the span functions expose them in dialog order,
 * and the Is... functions test membership in the same tables, so what is offered and what is
 * accepted cannot drift apart.
 */
#include "measure/model/definition_vocabulary.h"

#include "sdk/lngx/lngx.h"

#include <algorithm>
#include <iterator>

namespace {

// A type added here also needs an entry in kNameKeys, or it would be listed with an empty name.
constexpr int kObjectTypes[] = {2,  3,  4,  5,  19, 20, 27, 28, 29, 30, 6,  32, 7,  31, 8,  10, 23,
                                11, 18, 12, 13, 14, 15, 16, 17, 21, 22, 24, 25, 33, 34, 35, 36};

struct NameKey {
    int drawType;
    const char* key;
};

constexpr NameKey kNameKeys[] = {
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

constexpr CalculationColumn kColumns[] = {
    {3, ValueKind::Length},   {4, ValueKind::Area},    {5, ValueKind::Length},  {6, ValueKind::Angle},
    {9, ValueKind::Length},   {10, ValueKind::Length}, {11, ValueKind::Length}, {12, ValueKind::Real},
    {13, ValueKind::Angle},   {14, ValueKind::Length}, {15, ValueKind::Real},   {16, ValueKind::Length},
    {17, ValueKind::Percent}, {18, ValueKind::Real},   {19, ValueKind::Real},   {20, ValueKind::Length},
    {21, ValueKind::Length},
};

} // namespace

std::span<const int> DefinitionObjectTypes() {
    return kObjectTypes;
}

bool IsDefinitionObjectType(int drawType) {
    return std::find(std::begin(kObjectTypes), std::end(kObjectTypes), drawType) != std::end(kObjectTypes);
}

// A code without a name gives an empty string rather than null, so callers can read the first
// character without a null check.
const char* DrawTypeNameKey(int drawType) {
    for (const NameKey& n : kNameKeys)
        if (n.drawType == drawType)
            return n.key;
    return "";
}

// The empty key is caught here and does not reach the translation lookup.
QString GetDrawTypeName(int drawType) {
    const char* key = DrawTypeNameKey(drawType);
    return *key ? lngx_string(key) : QString();
}

std::span<const CalculationColumn> CalculationColumns() {
    return kColumns;
}

bool IsCalculationColumn(int code) {
    return std::any_of(std::begin(kColumns), std::end(kColumns),
                       [code](const CalculationColumn& c) { return c.code == code; });
}

const char* ValueKindCaptionKey(ValueKind kind) {
    // The position is the numeric value of ValueKind, so this order has to follow the enumeration.
    static const char* keys[] = {"ids_real",  "ids_sheet5", "ids_angle", "ids_sheet4",
                                 "ids_perct", "ids_bool",   "ids_str"};
    // Converting to an unsigned type turns a negative value into a huge index, so the one bound
    // check sends values off either end to "ids_real".
    const auto i = std::size_t(kind);
    return i < std::size(keys) ? keys[i] : keys[0];
}
