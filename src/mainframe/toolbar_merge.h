#pragma once
// The main toolbar as one list, merged from the commands' declared buttons
// (platform/command_declarations.h). No widgets here: the main window makes the buttons of the list.

#include "platform/command_declarations.h"

#include <span>
#include <vector>

// The buttons of the configuration's toolbar: command ids in order, 0 for a separator between two
// groups. Entries come in table order, so that equal orders keep the order of the modules.
std::vector<unsigned> MergeToolbarTables(std::span<const ToolbarEntry> entries);

// The buttons the declarations give the configuration's toolbar, in declaration order.
std::vector<ToolbarEntry> ToolbarEntriesOf(std::span<const CommandDeclaration> declarations, bool astronomy);
