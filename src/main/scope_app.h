#pragma once
// CScopeApp: the one application object. InitInstance brings the system up in its fixed order and
// ExitInstance takes it down again.

#include <QApplication>
#include <QMainWindow>

#include <memory>

class CScopeApp : public QApplication {
    Q_OBJECT
public:
    CScopeApp(int& argc, char** argv);
    ~CScopeApp() override;

    // False when start-up ended the program; exitCode() then tells the process exit code.
    bool InitInstance();
    int ExitInstance(int loopResult);
    int exitCode() const { return exitCode_; }

private:
    std::unique_ptr<QMainWindow> mainWindow_;
    int exitCode_ = 0;
};
