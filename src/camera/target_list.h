#pragma once
// The astronomy target list: the names the toolbar's target box offers, in the user's order, kept in
// the per-user ".tgt" file. Start-up reads the file and falls back to the planets, keeping a damaged
// file aside; an edited list replaces the file only when it differs.

#include <QString>

#include <vector>

// Sun, Moon and the planets, offered while no valid per-user file exists.
const std::vector<QString>& DefaultTargetNames();

// How taking an edited list went.
enum class TargetListChange {
    Unchanged, // the same names in the same order: nothing happens
    Saved,     // the list and its file changed
    NotSaved,  // the list changed but its file could not be written
};

class TargetList {
public:
    const std::vector<QString>& names() const { return names_; }

    // Reads the file into the list; on failure the list is unchanged and the result false.
    bool LoadFile(const QString& path);
    // Start-up: the file's names, or the default names when it cannot be read; a file that is there
    // but does not read is kept as "<path>.bad" and the user told (KeepDamagedFileAside).
    void LoadOrDefault(const QString& path);
    // Takes an edited list (names compared case-sensitively) and writes it to path (no path: not
    // written), merged with what other running instances wrote there since this list was read or
    // written: the list becomes the merged one. A write failure's reason goes to *error.
    TargetListChange Apply(const std::vector<QString>& names, const QString& path, QString* error = nullptr);

private:
    std::vector<QString> names_;
};

// A target name as it may enter file names, folder names and metadata: line breaks, tabs and other
// control characters removed and blanks trimmed at both ends. The file keeps names as typed.
QString StrippedTargetName(const QString& name);
