#pragma once
// The user manual, a PDF per language in a "help" folder: help/<language>.pdf, else help/en.pdf.

#include <QString>
#include <QStringList>

// The manual in the first of `folders` that holds it: the language's own in any folder goes before
// the English one; empty when none holds either.
QString FindHelpPdf(const QStringList& folders, const QString& languageCode);

// The running program's manual in its current language, searched in the program's data folders:
// beside the program's folder in the build folder, <prefix>/share/scope when installed.
QString ProgramHelpPdf();
