// The application bench runs the step bodies its modules registered as the application would, and
// answers the file commands' dialogs until it stops.

#include "files/ui/file_command_dialogs.h"
#include "platform/module_host.h"
#include "sdk/imagefile/fotrix.h"
#include "support/app_bench.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Registers a start-up body for each given step (the one named `refuse` ends the start-up) and a
// shutdown body for each given shutdown step; every body that runs leaves its name in the trace.
class TracingModule : public Module {
public:
    TracingModule(std::vector<std::string>& trace, std::vector<StartupStep> startup,
                  std::vector<ShutdownStep> shutdown, std::optional<StartupStep> refuse = {})
        : trace_(trace), startup_(std::move(startup)), shutdown_(std::move(shutdown)), refuse_(refuse) {}
    void Start(ModuleHost& host) override {
        for (StartupStep step : startup_)
            host.AddStartupStep(step, [this, step] {
                trace_.push_back("start " + std::to_string(int(step)));
                return step != refuse_;
            });
        for (ShutdownStep step : shutdown_)
            host.AddShutdownStep(step,
                                 [this, step] { trace_.push_back("stop " + std::to_string(int(step))); });
    }

private:
    std::vector<std::string>& trace_;
    std::vector<StartupStep> startup_;
    std::vector<ShutdownStep> shutdown_;
    std::optional<StartupStep> refuse_;
};

std::string Started(StartupStep step) {
    return "start " + std::to_string(int(step));
}
std::string Stopped(ShutdownStep step) {
    return "stop " + std::to_string(int(step));
}

TEST(AppBench, RunsTheModulesStepBodiesInStepOrder) {
    std::vector<std::string> trace;
    AppBench bench;
    // Registered out of order and by two modules: the steps' order decides.
    bench.Start<TracingModule>(trace, std::vector{StartupStep::Cameras, StartupStep::Configuration},
                               std::vector{ShutdownStep::ProfileFlush});
    bench.Start<TracingModule>(trace, std::vector{StartupStep::MainWindow},
                               std::vector{ShutdownStep::SaveQueue, ShutdownStep::CaptureLibrary});
    ASSERT_TRUE(bench.RunStartupSteps());
    bench.RunShutdownSteps();
    EXPECT_EQ(trace, (std::vector<std::string>{
                         Started(StartupStep::Configuration), Started(StartupStep::MainWindow),
                         Started(StartupStep::Cameras), Stopped(ShutdownStep::SaveQueue),
                         Stopped(ShutdownStep::CaptureLibrary), Stopped(ShutdownStep::ProfileFlush)}));

    // Once the modules are withdrawn, their bodies no longer run.
    bench.StopAll();
    trace.clear();
    EXPECT_TRUE(bench.RunStartupSteps());
    bench.RunShutdownSteps();
    EXPECT_TRUE(trace.empty());
}

TEST(AppBench, AStepThatFailsEndsTheStartUp) {
    std::vector<std::string> trace;
    AppBench bench;
    bench.Start<TracingModule>(trace, std::vector{StartupStep::Configuration, StartupStep::Cameras},
                               std::vector<ShutdownStep>{}, StartupStep::Configuration);
    EXPECT_FALSE(bench.RunStartupSteps());
    EXPECT_EQ(trace, std::vector<std::string>{Started(StartupStep::Configuration)});
}

TEST(AppBench, AnswersTheFileDialogsUntilItStops) {
    FileCommandDialogs& dialogs = TheFileCommandDialogs();
    const FileCommandDialogs before = dialogs;
    int realWarnings = 0;
    dialogs.warn = [&realWarnings](const QString&) { ++realWarnings; };
    {
        AppBench bench;
        bench.AnswerFileDialogs();
        DialogAnswers& a = bench.answers();

        a.toOpen = {QStringLiteral("/tmp/a.png")};
        EXPECT_EQ(dialogs.chooseOpenFiles(nullptr, false), a.toOpen);
        WarnFileCommand(QStringLiteral("careful"));
        EXPECT_EQ(a.warnings, std::vector<QString>{QStringLiteral("careful")});
        EXPECT_EQ(realWarnings, 0);

        EXPECT_EQ(dialogs.ask(QStringLiteral("Save?"), true), 3) << "Cancel unless told otherwise";
        a.answer = 1;
        EXPECT_EQ(dialogs.ask(QStringLiteral("Save?"), true), 1);
        EXPECT_EQ(a.questions, 2);

        // Rename: none cancels, empty keeps the name, a text replaces it.
        QString name = QStringLiteral("frame");
        EXPECT_FALSE(dialogs.quickSaveRename(&name, QStringLiteral("tif")));
        a.rename = QString();
        EXPECT_TRUE(dialogs.quickSaveRename(&name, QStringLiteral("tif")));
        EXPECT_EQ(name, QStringLiteral("frame"));
        a.rename = QStringLiteral("plate");
        EXPECT_TRUE(dialogs.quickSaveRename(&name, QStringLiteral("tif")));
        EXPECT_EQ(name, QStringLiteral("plate"));
        EXPECT_EQ(a.renames, 3);

        // Save As takes the path and the format its extension names; an empty path is Cancel.
        QString path;
        ImageFileInfo record{};
        EXPECT_FALSE(dialogs.chooseSaveAs(nullptr, PackedDib(), &path, &record));
        a.saveAsPath = QStringLiteral("/tmp/out.png");
        a.saveAsOptions = [](ImageFileInfo& r) { r.TftCompressRatio = 90; };
        EXPECT_TRUE(dialogs.chooseSaveAs(nullptr, PackedDib(), &path, &record));
        EXPECT_EQ(path, a.saveAsPath);
        EXPECT_EQ(record.FormatId, kFmtPng);
        EXPECT_EQ(record.TftCompressRatio, 90);
        EXPECT_EQ(a.saveAsShown, 2);
    }
    // The bench gone, the dialogs it found are back.
    WarnFileCommand(QStringLiteral("again"));
    EXPECT_EQ(realWarnings, 1);
    dialogs = before;
}

} // namespace
