#pragma once
// The reports subsystem as the main window sees it: File > Current Report... (F10) and the
// File > Report submenu with every template, the Report page of the preferences, the installation
// of the default templates at start-up, the report service for the other subsystems, and the
// custom-calculation runner with the dialogs of the user's definitions.

#include "measure/model/custom_definition_dialogs.h"
#include "platform/custom_calculation_service.h"
#include "platform/module_host.h"
#include "reports/report_service.h"

#include <functional>

class QMenu;

// The custom calculations and the dialogs of their definitions, offered beside the reports.
class ScriptingServices final : public CustomCalculationService, public CustomDefinitionDialogs {
public:
    CalculationResult Run(const std::string& script, const std::vector<const Shape*>& objects,
                          const CalculationInfo& info) override;
    std::string Check(const std::string& script) override;
    bool EditCustomColumns(std::list<CustomColumn>& working, QWidget* parent) override;
    bool EditCustomRows(std::list<CustomRow>& working, QWidget* parent) override;
    bool EditObjectTypes(std::list<CustomObjectType>& working, QWidget* parent) override;
    std::optional<CustomCalculation> NewCalculation(const std::list<CustomCalculation>& existing,
                                                    QWidget* parent) override;
};

class ReportsModule final : public Module, public ReportService {
public:
    void Start(ModuleHost& host) override;
    void Stop() override;

    void GenerateReport(const std::vector<QMdiSubWindow*>& windows, const QString& templateName) override;
    QStringList TemplateNames() const override;

    // The windows a report covers now: the active image window, or the strip's selected images in
    // the order they were selected while the strip is active.
    std::vector<QMdiSubWindow*> ReportWindows() const;
    // Rebuilds the template submenu (every template; the first 32 carry their command ids).
    void FillTemplateMenu(QMenu& menu) const;

private:
    void HookTemplateMenu();

    ModuleHost* host_ = nullptr;
    ScriptingServices scripting_;
};

// Opens a finished report or a template in the desktop's program for it; tests put their own here.
using DocumentOpener = std::function<bool(const QString& path)>;
void SetDocumentOpenerForTesting(DocumentOpener opener);
bool OpenDocumentExternally(const QString& path);
