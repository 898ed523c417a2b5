#include "reports/ui/reports_module.h"

#include "config/app_identity.h"
#include "document/image_document.h"
#include "document/image_window.h"
#include "measure/model/layer_set.h"
#include "platform/command_ids.h"
#include "platform/profile.h"
#include "platform/strip_selection.h"
#include "reports/report_generation.h"
#include "reports/report_locations.h"
#include "reports/report_templates.h"
#include "reports/report_work_file.h"
#include "reports/scripting/custom_calculation.h"
#include "reports/scripting/ui/custom_calculation_dialog.h"
#include "reports/scripting/ui/custom_list_dialogs.h"
#include "reports/scripting/ui/custom_object_type_dialogs.h"
#include "reports/ui/report_gathering.h"
#include "reports/ui/report_page.h"
#include "sdk/lngx/lngx.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QUrl>

namespace {

using TB = ToolbarGroup;

constexpr CommandDeclaration kReportsCommands[] = {
    {cmd::ID_REPORT, {"x-office-document", "ids_report", {TB::Report, 10}}},
};

// Its template submenu follows the entry once the main window stands (HookTemplateMenu).
constexpr MenuEntry kReportsMenus[] = {
    {"mnu_file", MenuGroup::FileReport, 10, cmd::ID_REPORT},
};

DocumentOpener& Opener() {
    static DocumentOpener opener;
    return opener;
}

QWidget* DialogParent(ModuleHost* host) {
    QWidget* main = host ? host->Window().Widget() : nullptr;
    return main ? main : QApplication::activeWindow();
}

CommandState EnabledWhen(bool enabled) {
    CommandState s;
    s.enabled = enabled;
    return s;
}

bool ShowsPicture(QMdiSubWindow* window) {
    ImageWindows* windows = FindImageWindows();
    const ImageWindow* image = windows ? windows->Of(window) : nullptr;
    return image && image->Document().Layers().image();
}

// "&" shows as itself in a menu entry, not as a mnemonic.
QString MenuText(const QString& name) {
    QString text = name;
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

void ShowReportFailure(QWidget* parent, const ReportOutcome& outcome) {
    const char* key = outcome.failure == ReportOutcome::Failure::TemplateUnreadable ? "ids_reportdenied"
                      : outcome.failure == ReportOutcome::Failure::Damaged          ? "ids_reportdamaged"
                      : outcome.failure == ReportOutcome::Failure::TooDeep          ? "ids_reporttoodeep"
                                                                                    : "ids_reportwrite";
    QMessageBox::warning(parent, QString(), lngx_string(key) + QStringLiteral("\n") + outcome.error);
}

} // namespace

void SetDocumentOpenerForTesting(DocumentOpener opener) {
    Opener() = std::move(opener);
}

bool OpenDocumentExternally(const QString& path) {
    if (Opener())
        return Opener()(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

CalculationResult ScriptingServices::Run(const std::string& script, const std::vector<const Shape*>& objects,
                                         const CalculationInfo& info) {
    return RunCustomCalculation(script, objects, info);
}

std::string ScriptingServices::Check(const std::string& script) {
    return CheckCalculationScript(script);
}

bool ScriptingServices::EditCustomColumns(std::list<CustomColumn>& working, QWidget* parent) {
    return CColtypeDlg(working, parent).exec() == QDialog::Accepted;
}

bool ScriptingServices::EditCustomRows(std::list<CustomRow>& working, QWidget* parent) {
    return CRowtypeDlg(working, parent).exec() == QDialog::Accepted;
}

bool ScriptingServices::EditObjectTypes(std::list<CustomObjectType>& working, QWidget* parent) {
    return CMeatypeDlg(working, parent).exec() == QDialog::Accepted;
}

std::optional<CustomCalculation>
ScriptingServices::NewCalculation(const std::list<CustomCalculation>& existing, QWidget* parent) {
    CLuaDlg dialog(MeasureLists(), existing, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Record();
}

void ReportsModule::Start(ModuleHost& host) {
    host_ = &host;
    host.Offer<CustomCalculationService>(&scripting_);
    host.Offer<CustomDefinitionDialogs>(&scripting_);
    // The looks stand in both configurations, as every command's do.
    host.DeclareCommands(kReportsCommands);
    // Reports belong to the microscope configuration.
    if (Identity().astronomyMode)
        return;
    host.Offer<ReportService>(this);
    host.AddCommand({cmd::ID_REPORT, [this] { GenerateReport(ReportWindows(), QString()); },
                     [this] { return EnabledWhen(!ReportWindows().empty()); }});
    for (unsigned id = cmd::ID_REPORT_TEMPLATE_FIRST; id <= cmd::ID_REPORT_TEMPLATE_LAST; ++id) {
        const int index = int(id - cmd::ID_REPORT_TEMPLATE_FIRST);
        host.AddCommand({id,
                         [this, index] {
                             // The list may have changed since the menu was made: past its end, nothing.
                             const QStringList names = TemplateNames();
                             if (index < names.size())
                                 GenerateReport(ReportWindows(), names[index]);
                         },
                         [this] { return EnabledWhen(!ReportWindows().empty()); }});
    }
    host.AddMenuTable(kReportsMenus);
    host.AddOptionPage({"ids_report", [](QWidget* parent) { return new CReportPage(parent); }});
    host.AddStartupStep(StartupStep::MeasureModule, [] {
        InstallDefaultsIntoEmptyStore(ReportTemplateFolder());
        // Work files of reports killed in an earlier run (each report sweeps its folder too).
        if (const QString reports = ReportOutputFolder(); !reports.isEmpty())
            RemoveStaleReportWorkFiles(reports);
        return true;
    });
    host.AddStartupStep(StartupStep::MainWindow, [this] {
        HookTemplateMenu();
        return true;
    });
}

void ReportsModule::Stop() {
    if (host_) {
        host_->Offer<CustomCalculationService>(nullptr);
        host_->Offer<CustomDefinitionDialogs>(nullptr);
    }
    if (host_ && !Identity().astronomyMode)
        host_->Offer<ReportService>(nullptr);
    host_ = nullptr;
}

QStringList ReportsModule::TemplateNames() const {
    return ListAllReportTemplates(ReportTemplateFolder());
}

std::vector<QMdiSubWindow*> ReportsModule::ReportWindows() const {
    if (!host_)
        return {};
    QMdiSubWindow* active = host_->Window().ActiveChild();
    if (!active)
        return {};
    if (ShowsPicture(active))
        return {active};
    std::vector<QMdiSubWindow*> windows;
    if (const StripSelection* strip = host_->Find<StripSelection>(); strip && active->inherits("StripFrame"))
        for (QMdiSubWindow* window : strip->SelectedWindowsInSelectionOrder())
            if (ShowsPicture(window))
                windows.push_back(window);
    return windows;
}

void ReportsModule::GenerateReport(const std::vector<QMdiSubWindow*>& windows, const QString& templateName) {
    if (!host_ || windows.empty())
        return;
    const QString folder = ReportTemplateFolder();
    if (folder.isEmpty())
        return;
    std::optional<QString> name = templateName.isEmpty() ? CurrentTemplateName(AppProfile(), folder)
                                                         : std::optional<QString>(templateName);
    if (!name || !IsSafeTemplateName(*name))
        return;
    const QString path = QDir(folder).filePath(*name);
    if (!QFileInfo::exists(path)) {
        // A deleted default comes back; a template of another name stays missing and is reported.
        const QString defaults = DefaultTemplatesFolder();
        InstallDefaultReportTemplates(defaults, folder, TemplateKind::Word, InstallMode::MissingOnly);
        InstallDefaultReportTemplates(defaults, folder, TemplateKind::Excel, InstallMode::MissingOnly);
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const ReportContent content = GatherReportContent(*host_, windows);
    const ReportOutcome outcome =
        content.images.empty() ? ReportOutcome{} : GenerateReportFile(path, ReportOutputFolder(), content);
    QGuiApplication::restoreOverrideCursor();
    if (content.images.empty())
        return;
    if (!outcome.ok) {
        ShowReportFailure(DialogParent(host_), outcome);
        return;
    }
    const bool opened = OpenDocumentExternally(outcome.path);
    QStringList lines;
    if (!opened)
        lines << lngx_string("ids_reportsaved") << QDir::toNativeSeparators(outcome.path);
    if (!outcome.unfilled.isEmpty())
        lines << lngx_string(outcome.noMeasurements ? "ids_reportnorows" : "ids_reportunfilled")
              << outcome.unfilled.join(QStringLiteral(", "));
    if (!lines.isEmpty())
        QMessageBox::information(DialogParent(host_), QString(), lines.join(QLatin1Char('\n')));
}

void ReportsModule::FillTemplateMenu(QMenu& menu) const {
    menu.clear();
    const QStringList names = TemplateNames();
    const bool enabled = !ReportWindows().empty();
    if (names.isEmpty()) {
        QAction* none = menu.addAction(lngx_string("ids_none"));
        none->setData(cmd::ID_REPORT_TEMPLATE_FIRST);
        none->setEnabled(false);
        return;
    }
    ReportsModule* self = const_cast<ReportsModule*>(this);
    for (int i = 0; i < names.size(); ++i) {
        QAction* action = menu.addAction(MenuText(names[i]));
        // Entries past the 32 template commands run the report command with their own template.
        action->setData(i <= int(cmd::ID_REPORT_TEMPLATE_LAST - cmd::ID_REPORT_TEMPLATE_FIRST)
                            ? unsigned(cmd::ID_REPORT_TEMPLATE_FIRST + unsigned(i))
                            : unsigned(cmd::ID_REPORT));
        action->setEnabled(enabled);
        const QString name = names[i];
        QObject::connect(action, &QAction::triggered, &menu,
                         [self, name] { self->GenerateReport(self->ReportWindows(), name); });
    }
}

void ReportsModule::HookTemplateMenu() {
    QMenu* file = host_ ? host_->Window().Menu(QStringLiteral("mnu_file")) : nullptr;
    QAction* report = host_ ? host_->Window().Action(cmd::ID_REPORT) : nullptr;
    if (!file || !report)
        return;
    const QList<QAction*> actions = file->actions();
    const qsizetype at = actions.indexOf(report);
    QAction* after = at >= 0 && at + 1 < actions.size() ? actions[at + 1] : nullptr;
    auto* submenu = new QMenu(lngx_string("mnu_reporttemplates"), file);
    submenu->setObjectName(QStringLiteral("mnu_reporttemplates"));
    submenu->menuAction()->setObjectName(QStringLiteral("mnu_reporttemplates"));
    file->insertMenu(after, submenu);
    FillTemplateMenu(*submenu);
    QObject::connect(submenu, &QMenu::aboutToShow, submenu, [this, submenu] { FillTemplateMenu(*submenu); });
}
