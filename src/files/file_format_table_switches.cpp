/*
 * Shows the format table as rows and takes switches back by position, so the table must not be
 * rebuilt between the two calls.
 */
#include "files/file_format_table_switches.h"

#include "files/file_format_table.h"

std::vector<FileFormatSwitch> TableFileFormatSwitches::Rows() const {
    std::vector<FileFormatSwitch> rows;
    for (const FileFormatEntry& entry : FileFormatTable()) {
        if (entry.extension.isEmpty())
            break;
        rows.push_back({entry.extension, entry.formatText, entry.formatText2, entry.enabled != 0});
    }
    return rows;
}

// A shorter list leaves the remaining rows unchanged; surplus values are ignored.
void TableFileFormatSwitches::SetEnabled(const std::vector<bool>& enabled) {
    FileFormatTableType& table = FileFormatTable();
    for (std::size_t i = 0; i < enabled.size() && i < table.size() && !table[i].extension.isEmpty(); ++i)
        table[i].enabled = enabled[i] ? 1 : 0;
}
