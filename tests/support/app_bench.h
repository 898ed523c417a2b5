#pragma once
// The application bench: starts the modules a test needs through the process's module host, as the
// application does at start-up, and withdraws them again, newest first. Tests that drive a
// subsystem through the main window use it instead of wiring the subsystem by hand.

#include "platform/module_host.h"

#include <memory>
#include <utility>
#include <vector>

class AppBench {
public:
    AppBench() = default;
    ~AppBench();
    AppBench(const AppBench&) = delete;
    AppBench& operator=(const AppBench&) = delete;

    // Makes a module of kind M and starts it; it stays registered until StopAll.
    template <class M, class... Args> M& Start(Args&&... args) {
        auto module = std::make_unique<M>(std::forward<Args>(args)...);
        M& started = *module;
        StartModule(std::move(module));
        return started;
    }
    // Stops every started module, newest first (also done when the bench goes).
    void StopAll();

    // Empties the settings profile, so that no test sees another's values.
    static void ClearProfile();

private:
    void StartModule(std::unique_ptr<Module> module);

    std::vector<std::unique_ptr<Module>> modules_;
};
