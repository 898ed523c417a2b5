#pragma once
// The application as the tests of src/main drive it: a configuration that names the product (and so
// the profile file), an empty profile, the chosen mode, the file dialogs answered by the bench, and
// the application started through its start-up steps. TearDown closes its windows without asking,
// runs the shutdown steps and puts back what SetUp changed.

#include "config/app_identity.h"
#include "main/scope_app.h"
#include "main/startup_foundation.h"
#include "mainframe/main_host.h"
#include "mainframe/ui/mainframe.h"
#include "platform/command_ids.h"
#include "platform/message_ids.h"
#include "platform/messages.h"
#include "support/app_bench.h"
#include "support/test_support.h"
#include "view/ui/scope_frame.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QString>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

class MainAppFixture : public ::testing::Test {
protected:
    // product names the profile, so that each test program keeps its own; start false leaves the
    // application to the test (Configure has run).
    explicit MainAppFixture(const char* product, bool start = true) : product_(product), start_(start) {}

    void SetUp() override {
        Configure();
        if (start_) {
            ASSERT_TRUE(StartApplication());
        }
    }
    void TearDown() override {
        if (started_ && !exited_)
            Exit();
        bench_.StopAnswering();
        MutableAppIdentity().astronomyMode = false;
    }

    // The configuration (names fixed before the single-instance step, as a configuration file would
    // fix them), an empty profile, the mode and the answered dialogs.
    void Configure() {
        const QString product = QString::fromLatin1(product_);
        SetConfigurationLoaderForTesting([product] {
            MutableAppIdentity().productName = product;
            MutableAppIdentity().companyName = QStringLiteral("ScopeTests");
            return std::optional<QString>();
        });
        AppBench::ClearProfile();
        MutableAppIdentity().astronomyMode = astronomy_;
        bench_.AnswerFileDialogs();
    }
    bool StartApplication() {
        started_ = core_.InitInstance({QStringLiteral("scope")});
        return started_;
    }
    // Closes the windows without asking and runs the shutdown steps.
    void Exit() {
        CloseWindows();
        main().close();
        core_.ExitInstance(0);
        exited_ = true;
    }
    virtual void CloseWindows() {
        for (CScopeFrame* f : Frames())
            if (f->View())
                SendScopeMessage(f, msg::MSG_CLOSE_FRAME, 0, 0);
        testsupport::Pump();
    }

    CMainFrame& main() { return *core_.mainFrame(); }
    std::vector<CScopeFrame*> Frames() {
        std::vector<CScopeFrame*> frames;
        for (QMdiSubWindow* w : main().services().Children())
            if (auto* f = qobject_cast<CScopeFrame*>(w))
                frames.push_back(f);
        return frames;
    }
    // Runs a command as the menu does and lets what it posted happen.
    void Run(unsigned id) {
        main().RunCommand(id);
        testsupport::Pump();
    }
    DialogAnswers& answers() { return bench_.answers(); }
    // Whether the command's menu and toolbar entry is enabled now, as a menu opened now shows it.
    bool Enabled(unsigned id) {
        main().RefreshCommandStates();
        QAction* a = main().action(id);
        return a && a->isEnabled();
    }
    // Opens a file through File > Open and makes its window the active one; null when none opened.
    CScopeView* OpenOne(const QString& path) {
        answers().toOpen = {path};
        Run(cmd::ID_FILE_OPEN);
        const auto frames = Frames();
        if (frames.empty())
            return nullptr;
        main().services().ActivateChild(frames.back());
        return frames.back()->View();
    }

    bool astronomy_ = false; // set by a derived fixture's constructor
    AppBench bench_;
    ScopeAppCore core_;

private:
    const char* product_;
    bool start_;
    bool started_ = false;
    bool exited_ = false;
};
