#pragma once
// The report service the reports module offers through the module host: the strip's menu and other
// subsystems start a report of image windows with it and list the templates it would offer.

#include <QString>
#include <QStringList>

#include <vector>

class QMdiSubWindow;

class ReportService {
public:
    virtual ~ReportService() = default;
    // Reports the windows' pictures and tables, in this order, with the named template (a file name
    // in the template folder), or with the current template when the name is empty.
    virtual void GenerateReport(const std::vector<QMdiSubWindow*>& windows, const QString& templateName) = 0;
    // The templates: documents first, then workbooks.
    virtual QStringList TemplateNames() const = 0;
};
