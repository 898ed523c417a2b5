#pragma once
// The table of file formats the program opens: built at start-up from the image-file library's
// formats (with SER and FITS in astronomy mode, TFT in microscope mode), each with its enabled switch
// from the profile ("filefmt"/<extension>, default 1), and written back at exit.

#include <QString>

#include <array>

class Profile;
struct ImageFileFormat;

struct FileFormatEntry {
    QString extension; // without the dot; empty ends the used part of the table
    QString formatText;
    QString formatText2;
    int enabled = 0;
};

inline constexpr int kFileFormatTableSize = 128;
using FileFormatTableType = std::array<FileFormatEntry, kFileFormatTableSize>;

FileFormatTableType& FileFormatTable();

template <class Formats>
void BuildFileFormatTable(FileFormatTableType& table, const Formats& libraryFormats, bool astronomy,
                          const Profile& profile);
void SaveFileFormatTable(const FileFormatTableType& table, Profile& profile);

// The enabled switch of the extension (case ignored); 0 when it is not listed.
int IsExtensionEnabled(const FileFormatTableType& table, const QString& extension);

// Non-template core of BuildFileFormatTable.
void AddFileFormat(FileFormatTableType& table, int* used, const QString& ext, const QString& t1,
                   const QString& t2, const Profile& profile);

template <class Formats>
void BuildFileFormatTable(FileFormatTableType& table, const Formats& libraryFormats, bool astronomy,
                          const Profile& profile) {
    table = {};
    int used = 0;
    if (astronomy) {
        AddFileFormat(table, &used, QStringLiteral("ser"), QStringLiteral("SER"), QStringLiteral("SER"),
                      profile);
        AddFileFormat(table, &used, QStringLiteral("fits"), QStringLiteral("FITS"), QStringLiteral("FITS"),
                      profile);
        AddFileFormat(table, &used, QStringLiteral("fit"), QStringLiteral("FITS"), QStringLiteral("FITS"),
                      profile);
    }
    for (const auto& f : libraryFormats)
        AddFileFormat(table, &used, f.extension, f.formatText, f.formatText2, profile);
    if (!astronomy)
        AddFileFormat(table, &used, QStringLiteral("tft"), QStringLiteral("TFT"), QStringLiteral("TFT"),
                      profile);
}
