/*
 * Turns a template into a finished report file. GenerateReportFile checks the template and the
 * folder, fills a package in memory, commits it to bytes, writes those to a working file and links
 * that file under a free name. The filling edits one XML part at a time through EditXmlPart, and a
 * later step on the same part starts from what the earlier one wrote. FillNotes carries out the
 * part that failed and the table placeholders found after filling.
 */
#include "reports/report_generation.h"

#include "reports/ooxml_nodes.h"
#include "reports/report_leftovers.h"
#include "reports/report_pictures.h"
#include "reports/report_placeholders.h"
#include "reports/report_tables.h"
#include "reports/report_work_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <unistd.h>

namespace {

// Accepts word/header1.xml but not word/_rels/header1.xml.rels. The length test keeps size() - 4
// from wrapping round on short names.
bool IsWordTextPart(const std::string& name) {
    const auto starts = [&](const char* prefix) { return name.rfind(prefix, 0) == 0; };
    const bool xml = name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0;
    return xml && (name == "word/document.xml" || starts("word/header") || starts("word/footer"));
}

// Edits a part; false (with the part named in the notes) when it is missing, too large, damaged
// or nested too deeply.
bool EditXmlPart(OfficePackage& package, const std::string& name,
                 const std::function<bool(pugi::xml_document&)>& edit, FillNotes& notes) {
    const std::optional<std::string> bytes = package.ReadPart(name);
    pugi::xml_document doc;
    // A part that is missing or too large counts as Malformed, so the notes name it just like a
    // damaged one.
    const XmlPartParse parse = bytes ? ReadXmlPart(*bytes, doc) : XmlPartParse::Malformed;
    if (parse != XmlPartParse::Parsed) {
        notes.failedPart = name;
        notes.tooDeep = parse == XmlPartParse::TooDeep;
        return false;
    }
    // `edit` tells whether it changed the tree. If not, the part is not written and keeps its
    // original compressed bytes.
    if (edit(doc))
        package.WritePart(name, WriteXmlPart(doc));
    return true;
}

bool FillWord(OfficePackage& package, const ReportContent& content, FillNotes& notes) {
    const PlaceholderResolver resolve = ReportTextResolver(content);
    const auto replaceTexts = [&](pugi::xml_document& doc) {
        return ReplaceWordPlaceholders(doc, resolve) > 0;
    };
    // The body is required: a package without word/document.xml fails here, with that part noted.
    if (!EditXmlPart(package, "word/document.xml", replaceTexts, notes))
        return false;
    // PartNames returns its own list, so writing parts in the loop, which deletes and adds archive
    // entries, does not disturb the walk.
    for (const std::string& name : package.PartNames())
        if (name != "word/document.xml" && IsWordTextPart(name) &&
            !EditXmlPart(package, name, replaceTexts, notes))
            return false;
    PlaceWordPictures(package, content.images);
    if (content.RowCount() > 0 &&
        !EditXmlPart(
            package, "word/document.xml",
            [&](pugi::xml_document& doc) { return FillWordTables(doc, content); }, notes))
        return false;
    // Runs last, so it sees the texts after filling. The edit returns false because it only
    // collects placeholders, and so nothing is rewritten.
    for (const std::string& name : package.PartNames())
        if (IsWordTextPart(name))
            EditXmlPart(
                package, name,
                [&](pugi::xml_document& doc) {
                    AddTablePlaceholdersOfWordPart(doc, notes.unfilled);
                    return false;
                },
                notes);
    return true;
}

bool FillExcel(OfficePackage& package, const ReportContent& content, FillNotes& notes) {
    const std::string sheet = FirstWorksheetPart(package);
    // Fails with no part noted, so GenerateReportFile reports the template path alone.
    if (sheet.empty())
        return false;
    const PlaceholderResolver resolve = ReportTextResolver(content);
    const std::string strings = "xl/sharedStrings.xml";
    std::vector<QString> sharedTexts;
    // Cells refer to this table by index, so it is edited first, and its texts are collected after
    // the replacement, whether or not anything changed. A workbook may lack the table; sharedTexts
    // then stays empty.
    if (package.HasPart(strings) && !EditXmlPart(
                                        package, strings,
                                        [&](pugi::xml_document& doc) {
                                            const bool changed =
                                                ReplaceExcelStringPlaceholders(doc, resolve) > 0;
                                            sharedTexts = SharedStringTexts(doc);
                                            return changed;
                                        },
                                        notes))
        return false;
    if (!EditXmlPart(
            package, sheet,
            [&](pugi::xml_document& doc) {
                bool changed = ReplaceExcelStringPlaceholders(doc, resolve) > 0;
                // The call stands left of the || so that it runs even when `changed` is already
                // true.
                if (content.RowCount() > 0)
                    changed = FillExcelTables(doc, sharedTexts, content) || changed;
                for (const QString& text : ExcelCellTexts(doc, sharedTexts))
                    AddTablePlaceholdersOfText(text, notes.unfilled);
                return changed;
            },
            notes))
        return false;
    PlaceExcelPictures(package, sheet, content.images);
    return true;
}

} // namespace

std::string FirstWorksheetPart(const OfficePackage& package) {
    const std::string workbookPart = "xl/workbook.xml";
    pugi::xml_document workbook, rels;
    const std::optional<std::string> wb = package.ReadPart(workbookPart);
    const std::optional<std::string> rb = package.ReadPart(RelationshipsPartOf(workbookPart));
    if (!wb || !rb || !ParseXmlPart(*wb, workbook) || !ParseXmlPart(*rb, rels))
        return {};
    const std::vector<pugi::xml_node> sheets = DescendantElements(workbook, "sheet");
    if (sheets.empty())
        return {};
    // The first sheet's r:id, say rId1, is looked up among the workbook's relationships, and that
    // entry's Target, say worksheets/sheet1.xml, leads to the part.
    const std::string id = AttributeByLocalName(sheets.front(), "id").value();
    for (pugi::xml_node rel = rels.document_element().first_child(); rel; rel = rel.next_sibling())
        if (id == rel.attribute("Id").value()) {
            const std::string part = ResolvePartTarget(workbookPart, rel.attribute("Target").value());
            // A relationship to a part the package does not hold gives an empty name, the same as
            // finding no sheet.
            return package.HasPart(part) ? part : std::string();
        }
    return {};
}

bool FillReportPackage(OfficePackage& package, TemplateKind kind, const ReportContent& content,
                       FillNotes* notes) {
    // Callers may pass null for the notes; the fill functions still need a place to write them.
    FillNotes local;
    FillNotes& p = notes ? *notes : local;
    return kind == TemplateKind::Excel ? FillExcel(package, content, p) : FillWord(package, content, p);
}

QString PublishUniqueFile(const QString& source, const QString& folder, const QString& base,
                          const QString& extension) {
    const QByteArray from = QFile::encodeName(source);
    // Tries the plain base name, then "base (2)", and gives up after "base (9999)".
    for (int n = 1; n < 10000; ++n) {
        const QString name = n == 1 ? QStringLiteral("%1%2").arg(base, extension)
                                    : QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(extension);
        const QString path = QDir(folder).filePath(name);
        // link fails with EEXIST instead of replacing a file, so testing and claiming a name are
        // one step, and two programs publishing at once get different names. Source and folder
        // must be on one file system. Another error ends the search, since a new number would not
        // cure it.
        if (::link(from.constData(), QFile::encodeName(path).constData()) == 0)
            return path;
        if (errno != EEXIST)
            return {};
    }
    return {};
}

ReportOutcome GenerateReportFile(const QString& templatePath, const QString& reportsFolder,
                                 const ReportContent& content) {
    ReportOutcome outcome;
    QFile source(templatePath);
    // Opened only to tell an unreadable template from a damaged one; OfficePackage opens the file
    // again by its path.
    if (!source.open(QIODevice::ReadOnly)) {
        outcome.failure = ReportOutcome::Failure::TemplateUnreadable;
        outcome.error = QDir::toNativeSeparators(templatePath);
        return outcome;
    }
    if (!QDir().mkpath(reportsFolder)) {
        outcome.failure = ReportOutcome::Failure::CannotWrite;
        outcome.error = QDir::toNativeSeparators(reportsFolder);
        return outcome;
    }
    RemoveStaleReportWorkFiles(reportsFolder);
    const TemplateKind kind = TemplateKindOf(templatePath);
    const QString extension = QLatin1String(TemplateExtension(kind));
    // The report is filled in memory; only the finished archive touches the reports folder.
    OfficePackage package;
    QString why;
    FillNotes notes;
    std::string archive;
    // The steps stop at the first failure. Open and Commit explain theirs in `why`, while a failed
    // fill leaves the part's name in `notes`, which then takes the place of `why` in the message.
    if (!package.Open(templatePath, &why) || !FillReportPackage(package, kind, content, &notes) ||
        !package.Commit(&archive, &why)) {
        outcome.failure = notes.tooDeep ? ReportOutcome::Failure::TooDeep : ReportOutcome::Failure::Damaged;
        if (!notes.failedPart.empty())
            why = QString::fromStdString(notes.failedPart);
        outcome.error =
            QDir::toNativeSeparators(templatePath) + (why.isEmpty() ? QString() : QStringLiteral("\n") + why);
        return outcome;
    }
    ReportWorkFile work(reportsFolder, extension);
    if (!work.ok() || !work.Write(archive)) {
        outcome.failure = ReportOutcome::Failure::CannotWrite;
        outcome.error = QDir::toNativeSeparators(reportsFolder);
        return outcome;
    }
    // Uses the same clock reading as the placeholders, so file name and text agree. For
    // plan.v2.docx on 5 March 2024 at 14:07:09 the base is "plan.v2 2024-03-05 140709".
    const QString stamp = (content.now.isValid() ? content.now : QDateTime::currentDateTime())
                              .toString(QStringLiteral("yyyy-MM-dd HHmmss"));
    const QString base = QFileInfo(templatePath).completeBaseName() + QLatin1Char(' ') + stamp;
    outcome.path = PublishUniqueFile(work.path(), reportsFolder, base, extension);
    if (outcome.path.isEmpty()) {
        outcome.failure = ReportOutcome::Failure::CannotWrite;
        outcome.error = QDir::toNativeSeparators(reportsFolder);
        return outcome;
    }
    // Reached only once the file has its final name. A report without measurement rows still
    // succeeds and is flagged below.
    outcome.ok = true;
    outcome.unfilled = notes.unfilled;
    outcome.noMeasurements = content.RowCount() == 0;
    return outcome; // the hidden working file goes with `work`
}
