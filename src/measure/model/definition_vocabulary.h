#pragma once
// What the definition dialogs offer and show of the user's definitions: the object types a
// composite type or a calculation may name (with their translated names), the built-in table
// columns a calculation may fill (with the result type picked with each) and the captions of the
// result types. The lists' file keywords are in user_lists.h.

#include "measure/model/user_lists.h"

#include <QString>

#include <span>

// The object types a definition may name, in the order the dialogs list them.
std::span<const int> DefinitionObjectTypes();
// The first choice of every list built from DefinitionObjectTypes (the line).
constexpr int kInitialDefinitionObjectType = 5;
bool IsDefinitionObjectType(int drawType);

// The translation key of a draw type's name; empty for a code without one (select, text, arrow).
const char* DrawTypeNameKey(int drawType);
// The translated name; empty for a code without one.
QString GetDrawTypeName(int drawType);

struct CalculationColumn {
    int code;              // built-in column code; its caption is BuiltInColumnCaptionKey(code)
    ValueKind defaultKind; // the result type picked with the column
};
// The built-in columns a calculation may fill, in the order the dialogs list them.
std::span<const CalculationColumn> CalculationColumns();
bool IsCalculationColumn(int code);

// The translation key of a result type's caption.
const char* ValueKindCaptionKey(ValueKind kind);
