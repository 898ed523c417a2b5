/*
 * Supplies the choices shown for automatic naming and turns a set of them into a sample path. The
 * lists are positional: the index of a name style or subfolder label is the number that
 * NamingSamplePath takes, so their order matters as much as their text. Format labels carry the
 * extension at the front, which is how they are later matched to an extension or a library format.
 * CheckNaming tests folder and prefix and reports a problem that NamingProblemKey turns into a
 * message key.
 */
#include "files/naming_choices.h"

#include "files/auto_names.h"
#include "sdk/imagefile/fotrix.h"
#include "sdk/lngx/lngx.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The library's formats that a capture is saved in: those that keep the measurements, less the raw
// mosaic (offered alone for RAW captures).
bool IsCaptureSaveFormat(const FormatInfo& info) {
    return (info.flags & kFmtKeepsMeasurements) && info.id != kFmtDng;
}

// Blanks around the folder are dropped; those inside belong to the path.
QString WithoutBlanks(const QString& text) {
    return text.trimmed();
}

// Joins a translated word and a fixed pattern with no space between: the word "Year" gives
// "Year(YYYY)".
QString Part(const char* key, const char* pattern) {
    return lngx_string(key) + QString::fromLatin1(pattern);
}

} // namespace

QStringList SaveFormatLabels(bool astronomy, bool keepBmp) {
    QStringList labels;
    for (int i = 0; i < kFotrixFormatSlots; ++i) {
        const FormatInfo* info = Fotrix_GetFmtInfo(i);
        // The null test must come first, since the later ones dereference info; the extension is
        // tested because the label is built from it.
        if (!info || info->id <= 0 || !info->ext || !IsCaptureSaveFormat(*info))
            continue;
        labels << QStringLiteral("%1 (%2)").arg(QString::fromStdU16String(info->ext),
                                                QString::fromStdU16String(info->name));
    }
    if (astronomy)
        labels << QStringLiteral("fit (FITS)");
    else if (keepBmp)
        labels << QStringLiteral("bmp (BMP)");
    return labels;
}

QStringList RawSaveFormatLabels(bool astronomy) {
    return {astronomy ? QStringLiteral("fit (FITS)") : QStringLiteral("dng (DNG)")};
}

int FormatIdOfLabel(const QString& label) {
    QString extension = label;
    FormatLabelToExt(extension);
    const int id = Fotrix_FormatOfExtension(extension.toStdU16String());
    return id > 0 ? id : 0;
}

int LabelIndexForExtension(const QStringList& labels, const QString& extension) {
    int found = -1;
    // An empty extension is ruled out because every label starts with it. The result 0 also stands
    // for no match, so a caller cannot tell that from a match on the first label.
    for (int i = 0; i < labels.size(); ++i)
        if (!extension.isEmpty() && labels[i].startsWith(extension, Qt::CaseInsensitive))
            found = i;
    return found < 0 ? 0 : found;
}

QStringList NameStyleLabels(const QString& sequenceLabel) {
    return {QStringLiteral("YYMMDDhhmmss"),
            QStringLiteral("YYYYMMDDhhmmss"),
            QStringLiteral("YY-MM-DD-hh-mm-ss"),
            QStringLiteral("YYYY-MM-DD-hh-mm-ss"),
            QStringLiteral("YYYYMMDDhhmmssmmm"),
            QStringLiteral("YYYY-MM-DD-hh-mm-ss-mmm"),
            sequenceLabel};
}

QStringList SubfolderLabels(bool astronomy) {
    const QString none = lngx_string("ids_none");
    const QString date = Part("ids_date", "(YYYYMMDD)");
    const QString deep = Part("ids_year", "(YYYY)") + QLatin1Char('/') + Part("ids_month", "(MM)") +
                         QLatin1Char('/') + Part("ids_day", "(DD)");
    // The same number differs by mode: 2 is the year/month/day tree here but the plain date in the
    // astronomy list.
    if (!astronomy)
        return {none, date, deep};
    const QString target = lngx_string("ids_target");
    return {none,
            target,
            date,
            deep,
            target + QLatin1Char('/') + date,
            target + QLatin1Char('/') + deep,
            date + QLatin1Char('/') + target,
            deep + QLatin1Char('/') + target};
}

QString NamingSamplePath(const NamingSampleInput& in) {
    // Four digits are a minimum: 7 gives 0007, while 12345 keeps all five.
    const QString stem = in.nameStyle == 6 ? QString::asprintf("%04u", in.sequenceStart)
                                           : FormatTimeStamp(in.nameStyle, &in.now);
    const QString prefix = in.prefix.trimmed();
    // The several-argument form of arg substitutes in one pass, so a %1 typed in the prefix stays
    // as it is.
    const QString name = prefix.isEmpty() ? QStringLiteral("%1.%2").arg(stem, in.extension)
                                          : QStringLiteral("%1%2.%3").arg(prefix, stem, in.extension);
    const QString folder = WithoutBlanks(in.folder);
    const QString sub = in.astronomy ? AppendSubdir(folder, in.subfolder, in.target, in.now.date())
                                     : AppendDateFolder(folder, in.subfolder, in.now.date());
    return QDir::cleanPath(sub + QLatin1Char('/') + name);
}

NamingProblem CheckNaming(const QString& folderText, const QString& prefix, QString* qualified) {
    const QString folder = WithoutBlanks(folderText);
    if (folder.isEmpty())
        return NamingProblem::EmptyFolder;
    const QFileInfo info(folder);
    // A folder that does not exist yet passes; a relative path or an existing file does not.
    if (!info.isAbsolute() || (info.exists() && !info.isDir()))
        return NamingProblem::InvalidFolder;
    if (!IsValidFileNamePart(prefix.trimmed()))
        return NamingProblem::InvalidPrefix;
    // Written only when all checks pass, so a failed check leaves the caller's text alone; null is
    // allowed.
    if (qualified)
        *qualified = QDir::cleanPath(info.absoluteFilePath());
    return NamingProblem::None;
}

const char* NamingProblemKey(NamingProblem problem) {
    switch (problem) {
    case NamingProblem::EmptyFolder:
        return "ids_emptydir";
    case NamingProblem::InvalidFolder:
        return "ids_invaliddir";
    case NamingProblem::InvalidPrefix:
        return "ids_filenr";
    case NamingProblem::None:
        break;
    }
    return "";
}
