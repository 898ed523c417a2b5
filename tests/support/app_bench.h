#pragma once
// The application bench: starts the modules a test needs through the process's module host, as the
// application does at start-up, runs their start-up and shutdown step bodies, answers the file
// commands' dialogs in place of a user, and withdraws everything again, newest first. Tests that
// drive a subsystem through the main window use it instead of wiring the subsystem by hand.

#include "platform/module_host.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

struct FileCommandDialogs;
struct ImageFileInfo;

// What the bench answers the file commands' dialogs, and what they showed.
struct DialogAnswers {
    QStringList toOpen; // Open's choice (empty: Cancel)
    QString saveAsPath; // Save As's choice (empty: Cancel); its type follows the extension
    std::function<void(ImageFileInfo& record)> saveAsOptions; // further choices of the Save As dialog
    std::optional<QString> rename; // the quick-save rename: the new name, empty keeps it; none: Cancel
    int answer = 3;                // Yes/No/Cancel questions: 1 Yes, 2 No, 3 Cancel

    std::vector<QString> warnings;
    std::vector<QString> informs;
    int questions = 0;
    int saveAsShown = 0;
    int renames = 0;
};

class AppBench {
public:
    AppBench();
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

    // Runs the bodies the modules registered for every start-up step, in the steps' order, as the
    // application does; false when one of them ended the start-up (the later steps then do not run).
    bool RunStartupSteps();
    // The same for the shutdown steps.
    void RunShutdownSteps();

    // From now until the bench goes (or StopAnswering), the file commands' dialogs take the
    // answers below instead of asking.
    void AnswerFileDialogs();
    void StopAnswering();
    DialogAnswers& answers() { return answers_; }
    // The dialogs as they were before the bench answered them (the real ones, unless a test put
    // others): a test that wants one real dialog takes it from here.
    const FileCommandDialogs& DialogsBeforeAnswering() const { return *savedDialogs_; }

    // Empties the settings profile, so that no test sees another's values.
    static void ClearProfile();

private:
    void StartModule(std::unique_ptr<Module> module);

    std::vector<std::unique_ptr<Module>> modules_;
    DialogAnswers answers_;
    std::unique_ptr<FileCommandDialogs> savedDialogs_; // the dialogs before AnswerFileDialogs
};
