/*
 * Keeps one process-wide table of file formats with a fixed number of entries. It is filled from
 * the front, and saving and lookup stop at the first entry without an extension, so a gap would
 * hide everything after it. Each switch is loaded and stored under a profile key made from its
 * extension.
 */
#include "files/file_format_table.h"

#include "platform/profile.h"
#include "platform/settings_keys.h"

FileFormatTableType& FileFormatTable() {
    static FileFormatTableType table{};
    return table;
}

// used is both the number of filled entries and the next free index.
void AddFileFormat(FileFormatTableType& table, int* used, const QString& ext, const QString& t1,
                   const QString& t2, const Profile& profile) {
    // Entries are filled without gaps; one without an extension would end the table early.
    if (*used >= kFileFormatTableSize || ext.isEmpty())
        return;
    FileFormatEntry& e = table[static_cast<std::size_t>((*used)++)];
    e.extension = ext;
    e.formatText = t1;
    e.formatText2 = t2;
    e.enabled = settings::Get(profile, settings::Of(settings::kFileFormatEnabled, ext)) ? 1 : 0;
}

void SaveFileFormatTable(const FileFormatTableType& table, Profile& profile) {
    for (const FileFormatEntry& e : table) {
        if (e.extension.isEmpty())
            break;
        settings::Put(profile, settings::Of(settings::kFileFormatEnabled, e.extension), e.enabled != 0);
    }
}

// If an extension is listed twice, the first entry decides.
int IsExtensionEnabled(const FileFormatTableType& table, const QString& extension) {
    for (const FileFormatEntry& e : table) {
        if (e.extension.isEmpty())
            break;
        if (e.extension.compare(extension, Qt::CaseInsensitive) == 0)
            return e.enabled;
    }
    return 0;
}
