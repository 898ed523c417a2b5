#pragma once
// The program's table of the file formats it opens, as the File formats preferences page sees it:
// each format's extension and texts and whether the folder browser offers it. The table itself
// (file_format_table.h) is built at start-up and stored at exit by the files' option pages module.

#include <QString>

#include <vector>

struct FileFormatSwitch {
    QString extension;
    QString formatText;
    QString formatText2;
    bool enabled = true;
};

class FileFormatSwitches {
public:
    virtual ~FileFormatSwitches() = default;
    // The used rows of the table, in order.
    virtual std::vector<FileFormatSwitch> Rows() const = 0;
    // Takes the switches, one per row of Rows(), in the same order.
    virtual void SetEnabled(const std::vector<bool>& enabled) = 0;
};
