/*
 * Splits the command line's arguments with the caller's test and makes local names absolute,
 * keeping the given order in both.
 */
#include "mainframe/command_line_files.h"

#include "platform/paths.h"

#include <QFileInfo>

CommandLineFiles SortCommandLineFiles(const QStringList& arguments,
                                      const std::function<bool(const QString& argument)>& opens) {
    CommandLineFiles files;
    // Starting at 1 passes over the program's name; an empty list gives two empty results.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument.isEmpty())
            continue;
        (opens(argument) ? files.opened : files.refused) << argument;
    }
    return files;
}

QStringList AbsoluteLocalNames(const QStringList& names) {
    QStringList absolute;
    // Empty names keep their place, so the result matches the input index by index.
    for (const QString& name : names)
        absolute << (name.isEmpty() || IsUrl(name) ? name : QFileInfo(name).absoluteFilePath());
    return absolute;
}
