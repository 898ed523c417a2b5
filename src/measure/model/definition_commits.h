#pragma once
// Committing an edited list of custom object types, custom columns or custom rows: the list
// replaces the module's one and is saved, and everything that referred to a definition now gone
// lets go of it: calculations naming it are removed (and the calculation list saved), composite
// objects of a removed type become plain objects again, the composite tool leaves a removed type,
// and the column layout drops the slots of removed columns and gives new columns a slot. The
// measurement list then lays out its columns and rows again.

#include "measure/model/column_layout.h"
#include "measure/model/user_lists.h"

#include <list>

void CommitObjectTypes(std::list<CustomObjectType> types);
// False when the list holds the same definitions in the same order (nothing is done then).
bool CommitCustomRows(std::list<CustomRow> rows);
// `pageLayout` is the options page's working copy of the layout, repaired like the module's one;
// new columns get `width` pixels. False when nothing changed.
bool CommitCustomColumns(std::list<CustomColumn> columns, MeasureColumnTable& pageLayout, int width);
