/*
 * Derives both report folders from the per-user data folder and picks the current template,
 * filling an empty store with the shipped defaults before the choice is made.
 */
#include "reports/report_locations.h"

#include "config/app_identity.h"
#include "config/display_helpers.h"
#include "platform/settings_keys.h"
#include "reports/report_templates.h"

#include <QDir>

QString ReportTemplateFolder() {
    QString folder;
    return GetUserDataFilePath(&folder, QString()) ? folder : QString();
}

QString ReportOutputFolder() {
    const QString folder = ReportTemplateFolder();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("Reports"));
}

bool InstallDefaultsIntoEmptyStore(const QString& folder) {
    // A single listed template is enough to leave the folder alone.
    if (folder.isEmpty() || !ListAllReportTemplates(folder).isEmpty())
        return false;
    const QString defaults = DefaultTemplatesFolder();
    InstallDefaultReportTemplates(defaults, folder, TemplateKind::Word, InstallMode::MissingOnly);
    InstallDefaultReportTemplates(defaults, folder, TemplateKind::Excel, InstallMode::MissingOnly);
    return true;
}

std::optional<QString> CurrentTemplateName(const Profile& profile, const QString& folder) {
    std::optional<QString> setting;
    // A setting never stored and one stored empty differ: both bring in the defaults, but only the
    // first may fall back to the first template of the list.
    if (settings::Has(profile, settings::kReportTemplate))
        setting = settings::Get(profile, settings::kReportTemplate);
    if (!setting || setting->isEmpty())
        InstallDefaultsIntoEmptyStore(folder);
    // Listed after the installation, so that templates just added can be found.
    const QStringList templates = ListAllReportTemplates(folder);
    std::optional<QString> name = ResolveTemplateName(setting, Identity().productName, templates);
    // Nothing chosen yet and no template named after the product: the first template serves.
    if (!setting && name && !templates.contains(*name, Qt::CaseInsensitive) && !templates.isEmpty())
        name = templates.front();
    return name;
}
