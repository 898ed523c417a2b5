/*
 * Keeps two kinds of process-wide state in hand for a test: the modules registered with the main
 * host and the table of file command dialogs. Modules are owned here while the host works with
 * them, and the dialog table is overwritten in place, with a saved copy to put back. The
 * destructor undoes both.
 */
#include "support/app_bench.h"

#include "files/ui/file_command_dialogs.h"
#include "mainframe/main_host.h"
#include "platform/profile.h"
#include "sdk/imagefile/fotrix.h"

#include <filesystem>

AppBench::AppBench() = default;

AppBench::~AppBench() {
    StopAnswering();
    StopAll();
}

void AppBench::StartModule(std::unique_ptr<Module> module) {
    TheMainHost().StartModule(*module);
    modules_.push_back(std::move(module));
}

// The host lets go of a module before the pop destroys it.
void AppBench::StopAll() {
    while (!modules_.empty()) {
        TheMainHost().StopModule(*modules_.back());
        modules_.pop_back();
    }
}

bool AppBench::RunStartupSteps() {
    for (int step = 0; step < kStartupStepCount; ++step)
        if (!TheMainHost().RunStartupStep(StartupStep(step)))
            return false;
    return true;
}

void AppBench::RunShutdownSteps() {
    for (int step = 0; step < kShutdownStepCount; ++step)
        TheMainHost().RunShutdownStep(ShutdownStep(step));
}

void AppBench::AnswerFileDialogs() {
    // Saved only once, so that a second call does not keep the bench's own answers as the
    // originals.
    if (!savedDialogs_)
        savedDialogs_ = std::make_unique<FileCommandDialogs>(TheFileCommandDialogs());
    // The handlers refer to the bench's answers, so a test may change them afterwards. They must
    // not outlive the bench, which is why its destructor puts the old table back.
    DialogAnswers& a = answers_;
    FileCommandDialogs& d = TheFileCommandDialogs();
    d.warn = [&a](const QString& text) { a.warnings.push_back(text); };
    d.inform = [&a](const QString& text) { a.informs.push_back(text); };
    d.ask = [&a](const QString&, bool) {
        ++a.questions;
        return a.answer;
    };
    d.chooseOpenFiles = [&a](QWidget*, bool) { return a.toOpen; };
    d.chooseSaveAs = [&a](QWidget*, const PackedDib&, QString* path, ImageFileInfo* record) {
        ++a.saveAsShown;
        if (a.saveAsPath.isEmpty())
            return false;
        *path = a.saveAsPath;
        // Set before the test's own options run, so those can still override the format.
        record->FormatId = Fotrix_GetExtFmt(std::filesystem::path(a.saveAsPath.toStdString()));
        if (a.saveAsOptions)
            a.saveAsOptions(*record);
        return true;
    };
    d.quickSaveRename = [&a](QString* name, const QString&) {
        ++a.renames;
        if (!a.rename)
            return false;
        if (!a.rename->isEmpty())
            *name = *a.rename;
        return true;
    };
}

void AppBench::StopAnswering() {
    if (!savedDialogs_)
        return;
    TheFileCommandDialogs() = *savedDialogs_;
    savedDialogs_.reset();
}

void AppBench::ClearProfile() {
    Profile& profile = AppProfile();
    for (const QString& section : profile.Sections())
        profile.RemoveSection(section);
}
