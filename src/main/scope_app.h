#pragma once
// CScopeApp: the one application object. InitInstance brings the system up in its fixed order and
// ExitInstance takes it down again. The orders themselves live in ScopeAppCore, apart from the
// QApplication, so that tests run them inside their own application object. The subsystems join
// as modules: start-up starts them in subsystem order with the module host, and each step runs the
// application's own part, then what the modules registered for it.

#include "mainframe/startup_rules.h"
#include "platform/module_host.h"

#include <QApplication>
#include <QObject>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

class CMainFrame;
class QObject;
class ScopeInputFilter;
class SingleInstance;

class ScopeAppCore : public QObject {
    Q_OBJECT
public:
    ScopeAppCore();
    ~ScopeAppCore() override;

    // False when start-up ended the program; exitCode() then tells the process exit code.
    bool InitInstance(const QStringList& arguments);
    int ExitInstance(int loopResult);
    int exitCode() const { return exitCode_; }

    CMainFrame* mainFrame() const { return mainFrame_.get(); }
    // Names of the steps in the order they ran (for tests and SCOPE_TRACE_FILE).
    const std::vector<std::string>& startupTrace() const { return startupTrace_; }
    const std::vector<std::string>& shutdownTrace() const { return shutdownTrace_; }

    // Opens a file named on the command line (or handed over by a second start).
    void OpenCommandLineFile(const QString& argument);

private:
    bool RunStartup(const QStringList& arguments);
    // The application's own part of a step; false ends the start-up with exitCode_ set.
    bool RunOwnStartupStep(StartupStep step, const QStringList& arguments);
    void RunOwnShutdownStep(ShutdownStep step);
    void StartModules();
    void StopModules();
    bool RunConfigurationStep();
    bool RunSingleInstanceStep(const QStringList& arguments);
    bool CreateMainWindow();
    void DestroyMainWindow();
    // Test hook: writes the smoke report and closes the window once the camera run has finished.
    void QuitForSmokeTest();
    void CheckWorkspaceLayout();
    void RestoreWindowPlacement();
    void OnActivationRequested(const QString& file);
    void WriteTraceFile() const;

    std::vector<std::unique_ptr<Module>> modules_;
    bool modulesStarted_ = false;
    std::unique_ptr<SingleInstance> instance_;
    // What second starts handed over before this start had finished, in the order they came.
    bool startupFinished_ = false;
    QStringList pendingActivations_;
    std::unique_ptr<CMainFrame> mainFrame_;
    std::unique_ptr<ScopeInputFilter> inputFilter_;
    std::vector<std::string> startupTrace_;
    std::vector<std::string> shutdownTrace_;
    int exitCode_ = 0;
    int uiStyle_ = 0;
};

class CScopeApp : public QApplication {
    Q_OBJECT
public:
    CScopeApp(int& argc, char** argv);
    ~CScopeApp() override;

    // The arguments keep their bytes: a file name that is not UTF-8 still opens (file_name_bytes.h).
    bool InitInstance() { return core_.InitInstance(arguments_); }
    int ExitInstance(int loopResult) { return core_.ExitInstance(loopResult); }
    int exitCode() const { return core_.exitCode(); }
    ScopeAppCore& core() { return core_; }

private:
    ScopeAppCore core_;
    QStringList arguments_;
};
