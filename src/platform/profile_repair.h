#pragma once
// Damage in the settings file: a line the INI reader cannot take on its own (an unclosed quote, a
// line continued into the next, control bytes, text that is not UTF-8, a key with no "=") would
// make it swallow or misplace everything after it, and a serialized object ("@Variant(...)", which
// the store never writes) could make it allocate whatever its damaged bytes say. Such lines are left out and every other value is
// kept; the damaged file itself is kept as "<name>.bad" beside the repaired one.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

struct IniRepair {
    QByteArray text;      // the lines the reader takes as they are
    int droppedLines = 0; // lines left out (a section header is mended when its name is readable)
    bool damaged() const { return droppedLines != 0; }
};

// The readable lines of an INI text; a section whose header is unreadable loses its keys too, since
// they would otherwise land in the section before it.
IniRepair RepairIniText(QByteArrayView text);

// Checks the settings file at path. When damaged, copies it to "<path>.bad" and rewrites it with the
// readable lines; returns the copy's path (empty when the file was sound, absent or not repaired).
QString RepairIniFile(const QString& path);
