#pragma once
// What the definition dialogs offer: the object types a custom object type or a calculation may
// name (in display order, with their translated names), the built-in columns a calculation may fill
// with the result type each suggests, and the captions of the result types.

#include "measure/model/user_lists.h"

#include <QString>

#include <span>

// The 33 object types, in the order the dialogs list them; the fourth (a line) is the first choice.
std::span<const int> DefinitionObjectTypes();
constexpr int kFirstChosenObjectType = 3;
// The translated name of an object type; empty for a type without one.
QString DrawTypeDisplayName(int drawType);

struct DefinitionColumn {
    int code;
    ValueKind suggested;
};
// The 17 built-in columns a calculation may fill, in display order.
std::span<const DefinitionColumn> DefinitionColumns();
// The translation key of a result type's caption.
const char* ValueKindCaptionKey(ValueKind kind);
