#pragma once
// Filling a report: a copy of the template is filled in memory (text placeholders, pictures and
// tables), written whole to a hidden working file in the reports folder and published from there
// under a new name that no existing file has (a hard link, which never replaces a file). The
// template itself is never changed.

#include "reports/office_package.h"
#include "reports/report_content.h"
#include "reports/report_templates.h"

#include <QString>
#include <QStringList>

#include <string>

struct ReportOutcome {
    bool ok = false;
    QString path;  // the new report
    QString error; // why not, for the user (the template path or the reason added)
    enum class Failure { None, TemplateUnreadable, Damaged, TooDeep, CannotWrite } failure = Failure::None;
    // Measurement placeholders the written report still holds, for the user to be told.
    QStringList unfilled;
    bool noMeasurements = false; // no report table has a row: the table placeholders stay by design
};

// What filling a package found: the part that is missing, damaged or nested too deeply (empty when
// the package itself is), and the measurement placeholders left unfilled.
struct FillNotes {
    std::string failedPart;
    bool tooDeep = false;
    QStringList unfilled;
};

// Fills an opened package; false when its main part, or a part with placeholders, is missing,
// damaged or nested too deeply.
bool FillReportPackage(OfficePackage& package, TemplateKind kind, const ReportContent& content,
                       FillNotes* notes = nullptr);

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
