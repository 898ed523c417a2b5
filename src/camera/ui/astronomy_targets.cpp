/*
 * Keeps the astronomy target list in step with its file and the toolbar box, and offers it to
 * other modules through the host. Registration only queues the loading as a start-up step; later
 * edits come in through Apply.
 */
#include "camera/ui/astronomy_targets.h"

#include "config/display_helpers.h"
#include "files/auto_names.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/lngx/lngx.h"

#include <QMessageBox>

QString AstronomyTargetService::FilePath() const {
    if (path_)
        return *path_;
    QString path;
    return GetUserDataFilePath(&path, QStringLiteral(".tgt")) ? path : QString();
}

void AstronomyTargetService::Load() {
    list_.LoadOrDefault(FilePath());
}

void AstronomyTargetService::Apply(const std::vector<QString>& names) {
    const QString path = FilePath();
    QString why;
    const TargetListChange change = list_.Apply(names, path, &why);
    if (change == TargetListChange::Unchanged)
        return;
    // A failed save is reported, but the toolbar box is still refilled below.
    if (change == TargetListChange::NotSaved)
        ReportFailure(lngx_string("ids_targetsavefail").arg(path, why));
    host_->Toolbar().RefillTargetBox();
}

void AstronomyTargetService::ReportFailure(const QString& text) {
    if (failureHook_)
        failureHook_(text);
    else
        QMessageBox::warning(host_->Window().Widget(), QString(), text);
}

void RegisterAstronomyTargets(ModuleHost& host, AstronomyTargetService& service) {
    host.Offer<AstronomyTargets>(&service);
    host.Offer<TargetBoxSource>(&service);
    // Captures name their target from the target box's choice.
    CaptureNaming& naming = TheCaptureNaming();
    // A source that is already installed is kept. This one reads the profile at each call, so it
    // follows the latest stored choice, and "NA" gives an empty name.
    if (!naming.currentTarget)
        naming.currentTarget = [] {
            const QString target = StrippedTargetName(settings::Get(AppProfile(), settings::kTarget));
            return target == u"NA" ? QString() : target;
        };
    // The step holds the service by reference, so the service must still exist when the step runs.
    host.AddStartupStep(StartupStep::Targets, [&service] {
        service.Load();
        return true;
    });
}
