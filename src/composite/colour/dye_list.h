#pragma once
// The dye list: the fluorescent dyes a laboratory uses, each with its excitation and emission
// wavelengths and the colour the composite gives it. Stored as a small text file, a header line kept
// as it was, one tab-separated line a dye (emission, excitation, red, green, blue, name to the end of
// the line) and a terminator line of five -1. Read as UTF-8, or Latin-1 when it is not UTF-8;
// written as UTF-8 through a temporary file. A per-user file that does not read whole is kept
// aside as "<path>.bad" and rewritten with the lines that did read, so that nothing writes over it.

#include "platform/win32_types.h"

#include <QByteArray>
#include <QString>

#include <vector>

constexpr int kDyeWavelengthMin = 300;
constexpr int kDyeWavelengthMax = 800;

struct DyeEntry {
    QString name;
    int excitation = 0; // nanometres
    int emission = 0;
    COLORREF colour = 0;
    friend bool operator==(const DyeEntry&, const DyeEntry&) = default;
};

constexpr int kDyeNameMaxLength = 200;

struct DyeFile {
    QString header;
    std::vector<DyeEntry> dyes; // in file order
    // Lines before the terminator that could not be taken (not five integers, a wavelength outside
    // 300..800, a colour of -1, more lines than a list holds); the lines around them are kept.
    int droppedLines = 0;
};

DyeFile ParseDyeFile(const QByteArray& bytes);
QByteArray SerializeDyeFile(const DyeFile& file);

// The per-user dye file (created by the editor) and the one shipped beside the program.
QString UserDyeFilePath();
QString DefaultDyeFilePath();
enum class DyeListSource { UserElseDefault, DefaultOnly };

struct DyeListLoad {
    DyeFile file;
    bool read = false; // a file was opened and read
    QString keptAs;    // a damaged per-user file was kept here (the user is to be told once)
    // False when the per-user file is damaged and could not be kept aside: it must not be written.
    bool writable = true;
};

// The per-user file, else the shipped one (or only the shipped one); an empty list when none reads.
// A damaged per-user file is copied to "<path>.bad" and rewritten with its readable dyes.
DyeListLoad LoadDyeList(DyeListSource source = DyeListSource::UserElseDefault);
// Writes through a temporary file renamed over the old one; false (old file intact) on failure.
bool SaveDyeFile(const QString& path, const DyeFile& file);
// Writes *file merged, under the file's lock, with what other running instances wrote since base
// was read or written (dyes matched by name, ignoring case); *file takes the merged dyes.
bool SaveDyeFileMerged(const QString& path, const DyeFile& base, DyeFile* file);

// The dye whose colour is nearest (squared RGB distance, first of equals); -1 for an empty list.
int NearestDye(const std::vector<DyeEntry>& dyes, COLORREF colour);
// Names in the editor's order: case-insensitive, then as written.
std::vector<int> DyesByName(const std::vector<DyeEntry>& dyes);
