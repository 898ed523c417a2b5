#pragma once
// The program's file-format table (file_format_table.h) as the File formats preferences page edits it.

#include "files/file_format_switches.h"

class TableFileFormatSwitches final : public FileFormatSwitches {
public:
    std::vector<FileFormatSwitch> Rows() const override;
    void SetEnabled(const std::vector<bool>& enabled) override;
};
