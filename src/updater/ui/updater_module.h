#pragma once
// The updater's module: its start-up pass and its end at exit, and Help > About, which offers a
// verified setup when one is waiting.

#include "platform/module_host.h"
#include "updater/updater.h"

#include <memory>

class UpdaterModule final : public Module {
public:
    void Start(ModuleHost& host) override;
    void Stop() override;

    // Null until the start-up step ran.
    Updater* updater() { return updater_.get(); }

private:
    void ShowAbout(ModuleHost& host);

    std::unique_ptr<Updater> updater_;
};

// The updater's settings for the running deployment: the identity, the version and the key file.
UpdaterOptions UpdaterOptionsForThisProgram();
