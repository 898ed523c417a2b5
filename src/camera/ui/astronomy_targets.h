#pragma once
// The astronomy target list as the camera module offers it through the module host: read at start-up
// from the per-user ".tgt" file (the default names when that cannot be read), and an edited list
// stored in that file and shown in the main toolbar's target box.

#include "camera/astronomy_targets.h"
#include "camera/target_list.h"
#include "platform/module_host.h"
#include "platform/toolbar_box_sources.h"

#include <functional>
#include <optional>

class AstronomyTargetService final : public AstronomyTargets, public TargetBoxSource {
public:
    explicit AstronomyTargetService(ModuleHost* host) : host_(host) {}

    // The start-up step's body.
    void Load();
    std::vector<QString> Names() override { return list_.names(); }
    void Apply(const std::vector<QString>& names) override;
    std::vector<QString> Targets() override { return list_.names(); }

    // For tests: the file instead of the per-user one, and the failure text instead of its box.
    void SetFilePath(const QString& path) { path_ = path; }
    void SetFailureHookForTesting(std::function<void(const QString&)> hook) {
        failureHook_ = std::move(hook);
    }

private:
    QString FilePath() const;
    void ReportFailure(const QString& text);

    ModuleHost* host_;
    TargetList list_;
    std::optional<QString> path_;
    std::function<void(const QString&)> failureHook_;
};

// Offers the service (also as the target box's source), registers its start-up step and names
// captures after the target box's choice (astronomy mode only).
void RegisterAstronomyTargets(ModuleHost& host, AstronomyTargetService& service);
