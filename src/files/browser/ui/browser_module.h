#pragma once
// The folder browser's module: the Folders pane, the browser and strip windows (Ctrl+B, Ctrl+T),
// Batch Save, Mosaic, the commands on a window's file, the browser's start-up and shutdown steps
// (its model and thumbnail worker, its settings) and the selections it offers the composite jobs.

#include "platform/module_host.h"

#include <QObject>

#include <memory>

class BrowserContext;

class BrowserModule final : public Module {
public:
    // The browser shows the extensions the file-format table has switched on.
    BrowserModule();
    ~BrowserModule() override;

    void Start(ModuleHost& host) override;
    void Stop() override;

private:
    class Services;
    bool StartModel();
    void StopModel();

    ModuleHost* host_ = nullptr;
    // The strip's connections to the image views; its end disconnects them.
    std::unique_ptr<QObject> followViews_;
    std::unique_ptr<BrowserContext> context_;
    std::unique_ptr<Services> services_;
};
