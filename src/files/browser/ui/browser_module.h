#pragma once
// The folder browser's module: the Folders pane, the browser and strip windows (Ctrl+B, Ctrl+T),
// Batch Save, Mosaic, the commands on a window's file, the browser's start-up and shutdown steps
// (its model and thumbnail worker, its settings) and the selections it offers the composite jobs.

#include "platform/module_host.h"

#include <QString>

#include <functional>
#include <memory>

class BrowserContext;

class BrowserModule final : public Module {
public:
    // browsable: whether files of an extension are shown (the file-format table's switch).
    explicit BrowserModule(std::function<bool(const QString& extension)> browsable);
    ~BrowserModule() override;

    void Start(ModuleHost& host) override;
    void Stop() override;

private:
    class Services;
    bool StartModel();
    void StopModel();

    std::function<bool(const QString&)> browsable_;
    ModuleHost* host_ = nullptr;
    std::unique_ptr<BrowserContext> context_;
    std::unique_ptr<Services> services_;
};
