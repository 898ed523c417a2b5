/*
 * Turns the ways an open can fail into phrases for the user. The three cause functions translate a
 * reader's status or a library's message into a short phrase, and OpenFailureText puts such a
 * phrase into the full sentence with the path. An empty cause is allowed and becomes the "unknown"
 * phrase there.
 */
#include "files/open_failure.h"

#include "files/ser_file.h"
#include "sdk/lngx/lngx.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtGlobal>

QString OpenFailureText(const QString& path, const QString& cause) {
    // A web address does not count as absolute for QFileInfo, so it keeps its forward slashes on
    // Windows.
    const QString shown = QFileInfo(path).isAbsolute() ? QDir::toNativeSeparators(path) : path;
    return lngx_format("ids_openfailed",
                       {shown, cause.isEmpty() ? lngx_string("ids_opencause_unknown") : cause});
}

// Without a default label a compiler can warn when a new problem is added but not handled; None
// shares the text for damaged files.
QString FitsOpenCause(FitsReadProblem problem) {
    switch (problem) {
    case FitsReadProblem::NoPicture:
        return lngx_string("ids_opencause_nopicture");
    case FitsReadProblem::CutShort:
        return lngx_string("ids_opencause_cutshort");
    case FitsReadProblem::TooLarge:
        return lngx_string("ids_opencause_toolarge");
    case FitsReadProblem::None:
    case FitsReadProblem::Damaged:
        break;
    }
    return lngx_string("ids_opencause_damaged");
}

QString SerOpenCause(int status, const QString& path) {
    switch (status) {
    case SerFile::kCannotOpen:
        // One status covers both cases, so the disk is asked now: a path that exists must have
        // been refused.
        return lngx_string(QFileInfo::exists(path) ? "ids_opencause_noaccess" : "ids_opencause_missing");
    case SerFile::kUnsupportedColour:
        return lngx_string("ids_opencause_sercolour");
    case SerFile::kImpossibleHeader:
        return lngx_string("ids_opencause_serheader");
    case SerFile::kNoWholeFrame:
        return lngx_string("ids_opencause_serframes");
    default:
        return lngx_string("ids_opencause_notser");
    }
}

QString LibraryOpenCause(const QString& libraryText, const QString& path) {
    if (!libraryText.isEmpty())
        qWarning("%s: %s", qPrintable(path), qPrintable(libraryText));
    // Trimmed first, because the prefix pattern matches at the very start of the text.
    QString cause = libraryText.trimmed();
    // "TIFF: ..." names the decoder, which tells the user nothing.
    static const QRegularExpression prefix(QStringLiteral("^[A-Z0-9]{2,5}: "));
    cause.remove(prefix);
    if (cause.isEmpty() || cause.contains(u"unsupported image format", Qt::CaseInsensitive))
        return lngx_string("ids_opencause_format");
    while (cause.endsWith(u'.'))
        cause.chop(1);
    // Lowers the first letter for use inside a sentence, unless the word looks like an
    // abbreviation: "TIFF: Bad header." ends as "bad header", while "LZW data" keeps its capitals
    // because its second letter is no lower-case one.
    if (cause.size() > 1 && cause.at(0).isUpper() && cause.at(1).isLower())
        cause[0] = cause.at(0).toLower();
    return cause;
}
