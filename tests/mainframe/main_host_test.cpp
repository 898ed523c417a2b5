// The module host: step bodies in module order, registrations that leave with their module, typed
// services, and the main window's services while a window is attached.

#include "mainframe/main_host.h"
#include "mainframe/ui/mainframe.h"
#include "platform/command_ids.h"
#include "platform/messages.h"

#include <QAction>
#include <QComboBox>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Log shared by the modules of all tests here. A test clears it before the run it checks, since
// entries from earlier runs would otherwise remain.
std::vector<std::string> g_ran;

// A module that leaves its name in g_ran from its step bodies.
template <int Kind> class TracingModule final : public Module {
public:
    explicit TracingModule(std::string name, bool endStartup = false)
        : name_(std::move(name)), endStartup_(endStartup) {}
    // Both bodies capture this, so the module has to stay alive for as long as the host may run
    // them.
    void Start(ModuleHost& host) override {
        host.AddStartupStep(StartupStep::Cameras, [this] {
            g_ran.push_back(name_);
            // Returning false ends the startup step, so bodies of later modules do not run.
            return !endStartup_;
        });
        host.AddShutdownStep(ShutdownStep::CaptureLibrary, [this] { g_ran.push_back(name_ + "-down"); });
    }
    void Stop() override { ++stops; }
    int stops = 0;

private:
    std::string name_;
    bool endStartup_;
};

// An interface and its implementation, kept apart so that a service can be offered under the base
// type and looked up under either.
struct Greeting {
    virtual ~Greeting() = default;
    virtual std::string Text() = 0;
};
struct Hello final : Greeting {
    std::string Text() override { return "hello"; }
};

// A module with one of every registration.
class EverythingModule final : public Module {
public:
    void Start(ModuleHost& host) override {
        // The empty last member means the command has no update rule, which matters for the count
        // of commands with rules.
        host.AddCommand({40001, [] { g_ran.push_back("command"); }, {}});
        host.AddPane({40, "ids_camera", PaneSide::Right, 0, {}});
        host.SetMessageHandler(4000, [](ScopeMessageEvent&) { g_ran.push_back("message"); });
        host.SetChildFrameFactory(ChildFrameClass::ThumbnailFrame, [](int) { return nullptr; });
        // The host is given a pointer to a member of this module, so the service has to be
        // withdrawn before the module goes away.
        host.Offer<Greeting>(&hello_);
    }

private:
    Hello hello_;
};

TEST(MainHost, StepBodiesRunInModuleOrderAndASecondModuleOfAKindTakesOver) {
    MainHost host;
    // The template number makes these two different types, and the host tells kinds of modules
    // apart by type.
    TracingModule<1> first("first");
    TracingModule<2> second("second");
    host.StartModule(first);
    host.StartModule(second);
    g_ran.clear();
    EXPECT_TRUE(host.RunStartupStep(StartupStep::Cameras));
    EXPECT_TRUE(host.RunStartupStep(StartupStep::Runtime)); // nobody registered: nothing runs
    host.RunShutdownStep(ShutdownStep::CaptureLibrary);
    // Shutdown bodies run in the same order as startup bodies, not in reverse.
    EXPECT_EQ(g_ran, (std::vector<std::string>{"first", "second", "first-down", "second-down"}));

    // Another application object's module of the first kind keeps the first one's place.
    TracingModule<1> again("again");
    // The new module replaces the registrations of first but keeps its position. The log therefore
    // reads again, second, with no entry from first.
    host.StartModule(again);
    g_ran.clear();
    host.RunStartupStep(StartupStep::Cameras);
    EXPECT_EQ(g_ran, (std::vector<std::string>{"again", "second"}));

    host.StopModule(again);
    EXPECT_EQ(again.stops, 1);
    g_ran.clear();
    host.RunStartupStep(StartupStep::Cameras);
    EXPECT_EQ(g_ran, std::vector<std::string>{"second"});
}

TEST(MainHost, AStartupBodyThatFailsEndsTheStep) {
    MainHost host;
    TracingModule<1> failing("failing", true);
    TracingModule<2> later("later");
    host.StartModule(failing);
    host.StartModule(later);
    g_ran.clear();
    // The false from the first body becomes the result of the whole step, and later is never
    // reached.
    EXPECT_FALSE(host.RunStartupStep(StartupStep::Cameras));
    EXPECT_EQ(g_ran, std::vector<std::string>{"failing"});
}

TEST(MainHost, RegistrationsAndServicesLeaveWithTheirModule) {
    MainHost host;
    // Added outside any module's Start, so it belongs to no module and has to survive StopModule
    // below.
    host.AddCommand({40002, [] {}, [] { return CommandState{}; }}); // the application's own
    EverythingModule module;
    host.StartModule(module);
    ASSERT_NE(host.FindCommand(40001), nullptr);
    EXPECT_NE(host.FindPane(40), nullptr);
    EXPECT_TRUE(host.HandlerFor(4000));
    EXPECT_TRUE(host.FactoryFor(ChildFrameClass::ThumbnailFrame));
    ASSERT_NE(host.Find<Greeting>(), nullptr);
    EXPECT_EQ(host.Find<Greeting>()->Text(), "hello");
    EXPECT_EQ(host.Find<Hello>(), nullptr) << "services are found by the type they were offered as";
    // Only 40002 counts, because 40001 was registered without a rule.
    EXPECT_EQ(host.CommandsWithUpdateRules().size(), 1u);

    host.StopModule(module);
    EXPECT_EQ(host.FindCommand(40001), nullptr);
    EXPECT_EQ(host.FindPane(40), nullptr);
    EXPECT_FALSE(host.HandlerFor(4000));
    EXPECT_FALSE(host.FactoryFor(ChildFrameClass::ThumbnailFrame));
    EXPECT_EQ(host.Find<Greeting>(), nullptr);
    EXPECT_NE(host.FindCommand(40002), nullptr);
}

TEST(MainHost, WithoutAWindowTheServicesAnswerNothing) {
    MainHost host;
    EXPECT_EQ(host.Window().Widget(), nullptr);
    EXPECT_EQ(host.Window().CreateChildFrame(ChildFrameClass::ImageFrame, 130), nullptr);
    EXPECT_EQ(host.VideoFrame().Get(), nullptr);
    EXPECT_EQ(host.Toolbar().Box(cmd::ID_ZOOM_COMBO), nullptr);
    // With no window attached the value is dropped rather than kept for later, so the reading
    // stays 0.
    host.Activity().Set(true, ActivityRecording);
    EXPECT_EQ(host.Activity().Value(), 0u);
}

// Capture Image with an update rule that follows `enabled`.
// Capture Image with its rule and its menu entry.
constexpr MenuEntry kCaptureMenu[] = {
    {kMenuBar, MenuGroup::BarCamera, 0, 0, MenuShown::Always, "mnu_camera"},
    {"mnu_camera", MenuGroup::CameraCapture, 10, cmd::ID_CAPTURE_IMAGE},
};

// The rule reads enabled whenever it is evaluated, so a test changes the field and then asks for a
// refresh.
class CaptureRuleModule final : public Module {
public:
    bool enabled = true;
    void Start(ModuleHost& host) override {
        host.AddCommand({cmd::ID_CAPTURE_IMAGE, [] {},
                         [this] {
                             return CommandState{enabled, false, QString()};
                         }});
        host.AddMenuTable(kCaptureMenu);
    }
};

TEST(MainHost, TheMainWindowServesTheHostWhileItIsTheMainWindow) {
    // This host is shared by the whole process, unlike the local ones above. The test has to
    // detach its window and stop its module at the end, or the host would keep references to dead
    // locals.
    MainHost& host = TheMainHost();
    CaptureRuleModule rule;
    // The module starts before the window is created, so its command and menu entry are already
    // registered when Create runs.
    host.StartModule(rule);
    CMainFrame frame(false);
    ASSERT_TRUE(frame.Create());
    EXPECT_EQ(host.Window().Widget(), nullptr) << "not the main window yet";
    // Creating the window does not attach it. This call does, and from here on the host's services
    // reach the frame.
    SetMainFrame(&frame);
    EXPECT_EQ(host.Window().Widget(), &frame);
    EXPECT_EQ(ActiveModuleHost(), &host);
    ASSERT_NE(host.Toolbar().Box(cmd::ID_ZOOM_COMBO), nullptr);
    EXPECT_EQ(host.Toolbar().Box(cmd::ID_ZOOM_COMBO)->currentText(), QStringLiteral("100%"));
    // The activity set through the host arrives in the frame's own value, whereas without a window
    // it was lost.
    host.Activity().Set(true, ActivityRecording);
    EXPECT_EQ(frame.activity(), std::uint32_t(ActivityRecording));

    ASSERT_NE(frame.action(cmd::ID_CAPTURE_IMAGE), nullptr);
    rule.enabled = false;
    // The refresh evaluates the rule again and carries its answer to the action, once for disabled
    // and once for enabled.
    host.Window().RefreshCommandStates();
    EXPECT_FALSE(frame.action(cmd::ID_CAPTURE_IMAGE)->isEnabled());
    rule.enabled = true;
    host.Window().RefreshCommandStates();
    EXPECT_TRUE(frame.action(cmd::ID_CAPTURE_IMAGE)->isEnabled());

    // Detaching comes before frame is destroyed at the end of the scope, so the host is not left
    // pointing at a dead window.
    SetMainFrame(nullptr);
    EXPECT_EQ(host.Window().Widget(), nullptr);
    host.StopModule(rule);
}

} // namespace
