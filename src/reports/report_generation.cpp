#include "reports/report_generation.h"

#include "reports/ooxml_nodes.h"
#include "reports/report_pictures.h"
#include "reports/report_placeholders.h"
#include "reports/report_tables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <unistd.h>

namespace {

bool IsWordTextPart(const std::string& name) {
    const auto starts = [&](const char* prefix) { return name.rfind(prefix, 0) == 0; };
    const bool xml = name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0;
    return xml && (name == "word/document.xml" || starts("word/header") || starts("word/footer"));
}

bool EditXmlPart(OfficePackage& package, const std::string& name,
                 const std::function<bool(pugi::xml_document&)>& edit) {
    const std::optional<std::string> bytes = package.ReadPart(name);
    pugi::xml_document doc;
    if (!bytes || !ParseXmlPart(*bytes, doc))
        return false;
    if (edit(doc))
        package.WritePart(name, WriteXmlPart(doc));
    return true;
}

bool FillWord(OfficePackage& package, const ReportContent& content) {
    const PlaceholderResolver resolve = ReportTextResolver(content);
    if (!EditXmlPart(package, "word/document.xml",
                     [&](pugi::xml_document& doc) { return ReplaceWordPlaceholders(doc, resolve) > 0; }))
        return false;
    for (const std::string& name : package.PartNames())
        if (name != "word/document.xml" && IsWordTextPart(name))
            EditXmlPart(package, name,
                        [&](pugi::xml_document& doc) { return ReplaceWordPlaceholders(doc, resolve) > 0; });
    PlaceWordPictures(package, content.images);
    if (content.RowCount() > 0)
        EditXmlPart(package, "word/document.xml",
                    [&](pugi::xml_document& doc) { return FillWordTables(doc, content); });
    return true;
}

bool FillExcel(OfficePackage& package, const ReportContent& content) {
    const std::string sheet = FirstWorksheetPart(package);
    if (sheet.empty())
        return false;
    const PlaceholderResolver resolve = ReportTextResolver(content);
    const std::string strings = "xl/sharedStrings.xml";
    std::vector<QString> sharedTexts;
    if (package.HasPart(strings))
        EditXmlPart(package, strings, [&](pugi::xml_document& doc) {
            const bool changed = ReplaceExcelStringPlaceholders(doc, resolve) > 0;
            sharedTexts = SharedStringTexts(doc);
            return changed;
        });
    if (!EditXmlPart(package, sheet, [&](pugi::xml_document& doc) {
            bool changed = ReplaceExcelStringPlaceholders(doc, resolve) > 0;
            if (content.RowCount() > 0)
                changed = FillExcelTables(doc, sharedTexts, content) || changed;
            return changed;
        }))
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
    const std::string id = AttributeByLocalName(sheets.front(), "id").value();
    for (pugi::xml_node rel = rels.document_element().first_child(); rel; rel = rel.next_sibling())
        if (id == rel.attribute("Id").value()) {
            const std::string part = ResolvePartTarget(workbookPart, rel.attribute("Target").value());
            return package.HasPart(part) ? part : std::string();
        }
    return {};
}

bool FillReportPackage(OfficePackage& package, TemplateKind kind, const ReportContent& content) {
    return kind == TemplateKind::Excel ? FillExcel(package, content) : FillWord(package, content);
}

QString PublishUniqueFile(const QString& source, const QString& folder, const QString& base,
                          const QString& extension) {
    const QByteArray from = QFile::encodeName(source);
    for (int n = 1; n < 10000; ++n) {
        const QString name = n == 1 ? QStringLiteral("%1%2").arg(base, extension)
                                    : QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(extension);
        const QString path = QDir(folder).filePath(name);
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
    const TemplateKind kind = TemplateKindOf(templatePath);
    const QString extension = QLatin1String(TemplateExtension(kind));
    QTemporaryFile work(QDir(reportsFolder).filePath(QStringLiteral(".report-XXXXXX") + extension));
    if (!work.open() || work.write(source.readAll()) != source.size() || !work.flush()) {
        outcome.failure = ReportOutcome::Failure::CannotWrite;
        outcome.error = QDir::toNativeSeparators(reportsFolder);
        return outcome;
    }
    work.close();
    OfficePackage package;
    QString why;
    if (!package.Open(work.fileName(), &why) || !FillReportPackage(package, kind, content) ||
        !package.Commit(&why)) {
        outcome.failure = ReportOutcome::Failure::Damaged;
        outcome.error =
            QDir::toNativeSeparators(templatePath) + (why.isEmpty() ? QString() : QStringLiteral("\n") + why);
        return outcome;
    }
    const QString stamp = (content.now.isValid() ? content.now : QDateTime::currentDateTime())
                              .toString(QStringLiteral("yyyy-MM-dd HHmmss"));
    const QString base = QFileInfo(templatePath).completeBaseName() + QLatin1Char(' ') + stamp;
    outcome.path = PublishUniqueFile(work.fileName(), reportsFolder, base, extension);
    if (outcome.path.isEmpty()) {
        outcome.failure = ReportOutcome::Failure::CannotWrite;
        outcome.error = QDir::toNativeSeparators(reportsFolder);
        return outcome;
    }
    outcome.ok = true;
    return outcome; // the hidden working file goes with `work`
}
