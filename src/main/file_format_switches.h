#pragma once
// The application's file-format table as the File formats preferences page edits it.

#include "files/file_format_switches.h"

class TableFileFormatSwitches final : public FileFormatSwitches {
public:
    std::vector<FileFormatSwitch> Rows() const override;
    void SetEnabled(const std::vector<bool>& enabled) override;
};
