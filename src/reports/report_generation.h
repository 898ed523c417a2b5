#pragma once
// Filling a report: the template is copied to a hidden working file in the reports folder, its text
// placeholders, pictures and tables are filled in the package, and the finished file is published
// under a new name that no existing file has (a hard link, which never replaces a file). The
// template itself is never changed.

#include "reports/office_package.h"
#include "reports/report_content.h"
#include "reports/report_templates.h"

#include <QString>

struct ReportOutcome {
    bool ok = false;
    QString path;  // the new report
    QString error; // why not, for the user (the template path or the reason added)
    enum class Failure { None, TemplateUnreadable, Damaged, CannotWrite } failure = Failure::None;
};

// Fills an opened package in place (the working copy); false when its main part is missing or
// damaged.
bool FillReportPackage(OfficePackage& package, TemplateKind kind, const ReportContent& content);

// The first worksheet's part of a workbook ("xl/worksheets/sheet1.xml"); empty when there is none.
std::string FirstWorksheetPart(const OfficePackage& package);

// Fills a copy of the template into a new file of the reports folder, named after the template and
// the content's clock reading.
ReportOutcome GenerateReportFile(const QString& templatePath, const QString& reportsFolder,
                                 const ReportContent& content);

// A new, uniquely named hard link to `source` in the folder ("<base> <stamp>.<ext>", then
// "<base> <stamp> (2).<ext>", ...); the path, empty when none could be made.
QString PublishUniqueFile(const QString& source, const QString& folder, const QString& base,
                          const QString& extension);
