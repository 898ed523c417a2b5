#include "mainframe/command_line_files.h"

CommandLineFiles SortCommandLineFiles(const QStringList& arguments,
                                      const std::function<bool(const QString& argument)>& opens) {
    CommandLineFiles files;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument.isEmpty())
            continue;
        (opens(argument) ? files.opened : files.refused) << argument;
    }
    return files;
}
