#pragma once
// The files named on the command line: every argument after the program's name, sorted into those
// the program opens and those it refuses (told together in one message). Empty arguments are
// dropped.

#include <QString>
#include <QStringList>

#include <functional>

struct CommandLineFiles {
    QStringList opened;  // in the order given
    QStringList refused; // in the order given
};

// arguments: the whole command line, the program first; opens: whether this program opens a file.
CommandLineFiles SortCommandLineFiles(const QStringList& arguments,
                                      const std::function<bool(const QString& argument)>& opens);

// The names as another process may use them: a local name made absolute against this process's
// current folder, a URL as it is.
QStringList AbsoluteLocalNames(const QStringList& names);
