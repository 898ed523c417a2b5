#pragma once
// What opening the settings file found, beyond damage that mending lines repairs (profile_repair.h):
// a file far larger than any the store writes (set aside unread as "<path>.bad", so that start-up
// neither waits on it nor fills memory with it), a path that is no file (a folder) or a file that
// cannot be written. In each case the program keeps working on what it could read, or on the
// defaults, and the user is told once.

#include <QString>

enum class SettingsFileProblem {
    None,
    TooLarge,    // set aside unread; the defaults apply and are saved anew
    Unusable,    // neither read nor written (a folder, or too large and not movable); the defaults apply
    NotWritable, // read, but changes cannot be saved
};

struct SettingsFileCheck {
    SettingsFileProblem problem = SettingsFileProblem::None;
    QString keptAs;   // where a mended or too large file was kept; empty when it was not
    QString readPath; // the file the store is to read and write; an unusable one gets a path that
                      // reads nothing and takes no writes
};

// Checks, and when needed mends or sets aside, the settings file at path.
SettingsFileCheck CheckSettingsFile(const QString& path);
