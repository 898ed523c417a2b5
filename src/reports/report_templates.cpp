/*
 * Lists the report templates in a folder, installs the shipped ones and turns a setting into a
 * template's file name. Installing takes the names from ListReportTemplates, passes each through
 * InstalledTemplateName and copies the file under the result. Decoded names and names built from a
 * setting go through IsSafeTemplateName before they are used or returned. Nothing is kept between
 * calls, and failures show up as an empty list, an absent name or a lower count.
 */
#include "reports/report_templates.h"

#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cctype>

TemplateKind TemplateKindOf(const QString& name) {
    return name.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive) ? TemplateKind::Excel
                                                                       : TemplateKind::Word;
}

const char* TemplateExtension(TemplateKind kind) {
    return kind == TemplateKind::Excel ? ".xlsx" : ".docx";
}

QStringList ListReportTemplates(const QString& folder, TemplateKind kind) {
    // QDir takes an empty path as the current directory, whose files would then be listed as
    // templates.
    if (folder.isEmpty())
        return {};
    // QDir matches name filters without regard to case unless told otherwise, so REPORT.DOCX is
    // listed too.
    const QString pattern = QStringLiteral("*") + QLatin1String(TemplateExtension(kind));
    // Hidden files are left out by the filter (no QDir::Hidden).
    QDir dir(folder, pattern, QDir::Name | QDir::IgnoreCase, QDir::Files);
    return dir.entryList();
}

QStringList ListAllReportTemplates(const QString& folder) {
    return ListReportTemplates(folder, TemplateKind::Word) + ListReportTemplates(folder, TemplateKind::Excel);
}

bool IsSafeTemplateName(const QString& name) {
    // Names are joined to a folder path later, so one that means a directory or contains a
    // separator could lead out of that folder. Only the exact names "." and ".." are refused here;
    // dots within a name are allowed.
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral(".."))
        return false;
    for (const QChar c : name)
        if (c == u'/' || c == u'\\' || c == u':' || c == QChar(0))
            return false;
    return true;
}

std::optional<QString> InstalledTemplateName(const QString& shippedName) {
    if (!shippedName.startsWith(u'@'))
        return IsSafeTemplateName(shippedName) ? std::optional<QString>(shippedName) : std::nullopt;
    const qsizetype dot = shippedName.lastIndexOf(u'.');
    if (dot < 1)
        return std::nullopt;
    // For "@41004200.docx" the digits are 41004200, the bytes 41 00 42 00 and the text "AB";
    // having no extension of its own, it becomes "AB.docx".
    const QString digits = shippedName.mid(1, dot - 1);
    if (digits.isEmpty() || digits.size() % 2 != 0 || digits.size() > 520)
        return std::nullopt;
    QByteArray bytes;
    for (qsizetype i = 0; i < digits.size(); i += 2) {
        bool ok = false;
        const uint byte = digits.mid(i, 2).toUInt(&ok, 16);
        // toUInt alone would also accept a pair such as "+4", so both characters are checked as
        // well.
        if (!ok || !std::isxdigit(digits[i].toLatin1()) || !std::isxdigit(digits[i + 1].toLatin1()))
            return std::nullopt;
        bytes.append(char(byte));
    }
    // Completes the last 16-bit unit when its high byte was left out: 410042 is read like
    // 41004200.
    if (bytes.size() % 2 != 0)
        bytes.append('\0');
    QString name = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    // The text ends at its first NUL, as the shipped names were written; a name that starts with one
    // names nothing.
    if (const qsizetype nul = name.indexOf(QChar(0)); nul >= 0)
        name.truncate(nul);
    if (name.isEmpty())
        return std::nullopt;
    if (QFileInfo(name).suffix().isEmpty() && !name.endsWith(u'.'))
        name += shippedName.mid(dot);
    // Checked after decoding, because the digits can spell characters the shipped name does not
    // show: 2F00 is a slash.
    if (!IsSafeTemplateName(name))
        return std::nullopt;
    return name;
}

int InstallDefaultReportTemplates(const QString& defaultsFolder, const QString& folder, TemplateKind kind,
                                  InstallMode mode) {
    // mkpath also succeeds when the folder already exists.
    if (defaultsFolder.isEmpty() || folder.isEmpty() || !QDir().mkpath(folder))
        return 0;
    int copied = 0;
    for (const QString& shipped : ListReportTemplates(defaultsFolder, kind)) {
        const std::optional<QString> name = InstalledTemplateName(shipped);
        if (!name)
            continue;
        const QString target = QDir(folder).filePath(*name);
        if (QFileInfo::exists(target)) {
            if (mode == InstallMode::MissingOnly)
                continue;
            // QFile::copy does not overwrite, so the old file has to go first. If it cannot be
            // removed, the copy fails and is not counted.
            QFile::remove(target);
        }
        if (QFile::copy(QDir(defaultsFolder).filePath(shipped), target)) {
            // The copy takes over the permissions of the shipped file, which may be read-only; the
            // owner must be able to edit the installed template.
            QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                         QFile::ReadOther);
            ++copied;
        }
    }
    return copied;
}

QString DefaultTemplatesFolder() {
    if (ExecutablePath().isEmpty())
        return {};
    // Beside the executable's folder in the build, in the data folder once installed.
    if (const QString found = FindProgramData(QStringLiteral("mso")); !found.isEmpty())
        return found;
    // For /opt/app/bin/program this gives /opt/app/mso. The path is returned without a check that
    // it exists.
    QDir dir = QFileInfo(ExecutablePath()).dir();
    if (!dir.cdUp())
        return {};
    return dir.filePath(QStringLiteral("mso"));
}

std::optional<QString> ResolveTemplateName(const std::optional<QString>& setting, const QString& productName,
                                           const QStringList& templates) {
    QString name = setting ? *setting : productName;
    // An empty setting and a missing one differ: the first picks from the list, the second falls
    // back to the product name.
    if (setting && setting->isEmpty()) {
        if (templates.isEmpty())
            return std::nullopt;
        return templates.front();
    }
    if (name.isEmpty())
        return std::nullopt;
    // Only the two known extensions count, so "v1.2" becomes "v1.2.docx", while "A.XLSX" stays as
    // it is.
    if (!name.endsWith(QStringLiteral(".docx"), Qt::CaseInsensitive) &&
        !name.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        name += name.endsWith(u'.') ? QStringLiteral("docx") : QStringLiteral(".docx");
    if (!IsSafeTemplateName(name))
        return std::nullopt;
    // The name is not looked up in the list, so it may belong to no existing file.
    return name;
}
