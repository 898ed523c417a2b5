#pragma once
// The reports subsystem as the main window sees it: File > Current Report... (F10) and the
// File > Report submenu with every template, the Report page of the preferences, the installation
// of the default templates at start-up, and the report service for the other subsystems.

#include "platform/module_host.h"
#include "reports/report_service.h"

#include <functional>

class QMenu;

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
};

// Opens a finished report or a template in the desktop's program for it; tests put their own here.
using DocumentOpener = std::function<bool(const QString& path)>;
void SetDocumentOpener(DocumentOpener opener);
bool OpenDocumentExternally(const QString& path);
