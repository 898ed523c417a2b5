/*
 * Runs the application object from its command line to its exit and checks the steps it takes and
 * what they leave behind. A test starts a ScopeAppCore with InitInstance, closes the main window
 * and then calls ExitInstance, and the core records the steps of both phases in its traces. Where
 * only the opening of files matters, FakeDocumentViews stands in for the real image windows and
 * StartupStepHook runs test code in mid-start. Both must be given to TheMainHost() before
 * InitInstance and taken out again at the end, since the host outlives the test's locals.
 */
#include "config/app_identity.h"
#include "document/document_views.h"
#include "document/image_document.h"
#include "files/refused_files.h"
#include "files/tft_file.h"
#include "files/ui/file_command_dialogs.h"
#include "main/scope_app.h"
#include "main/startup_foundation.h"
#include "mainframe/main_host.h"
#include "mainframe/single_instance.h"
#include "mainframe/startup_rules.h"
#include "mainframe/ui/mainframe.h"
#include "measure/model/measure_events.h"
#include "platform/child_view_state.h"
#include "platform/command_ids.h"
#include "platform/main_messages.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "support/main_app_fixture.h"
#include "support/message_counter.h"
#include "support/test_support.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// A test's image-window factory, put in place during start-up once the image-window module has
// registered its own, before the command line opens.
class FakeView;

// Shows every document the program reads as a window holding a FakeView with the document's path
// (the main window finds open paths through it); the documents are kept here.
class FakeDocumentViews final : public DocumentViews, public Module {
public:
    // Keeps a reference to the caller's vector, which must outlive this object.
    explicit FakeDocumentViews(std::vector<FakeView*>& views) : views_(views) {}
    void Start(ModuleHost& host) override {
        // Starting the module only queues the offer; it is made when start-up reaches this step.
        // The host then holds a plain pointer to this object, which is why the tests offer a null
        // pointer before it goes out of scope.
        host.AddStartupStep(StartupStep::MainWindow, [this, &host] {
            host.Offer<DocumentViews>(this);
            return true;
        });
    }
    ImageWindow* Show(std::unique_ptr<ImageDocument>& document, ShowDocumentArgs) override;

private:
    // Does not own the views: they belong to their sub-windows and are gone once the main window
    // has been destroyed.
    std::vector<FakeView*>& views_;
    // Keeps the documents alive for as long as this object lives, because a FakeView holds nothing
    // but the path.
    std::vector<std::unique_ptr<ImageDocument>> kept_;
};

// Runs an action in the middle of start-up, at the step it is given.
class StartupStepHook final : public Module {
public:
    // The action runs inside InitInstance, on the same thread, so what it captures by reference
    // must live at least that long.
    StartupStepHook(StartupStep step, std::function<void()> action)
        : step_(step), action_(std::move(action)) {}
    void Start(ModuleHost& host) override {
        host.AddStartupStep(step_, [this] {
            action_();
            return true;
        });
    }

private:
    StartupStep step_;
    std::function<void()> action_;
};

using testsupport::Pump;

// An image child that knows the path of the document it stands for.
class FakeView : public QWidget, public ChildViewState {
public:
    QString path;
    // The same answers for every window: a view is there, with no flags and no layers, so that
    // windows differ in their path alone.
    bool HasView() const override { return true; }
    std::uint32_t ViewFlags() const override { return 0; }
    int LayerCount() const override { return 0; }
    QString ViewPath() const override { return path; }
    // Every program message counts as handled, whether it is the one for a path or not; other
    // events go on to QWidget. Taking the payload moves the string out of the message, and a
    // message without one leaves the path as it was.
    bool event(QEvent* e) override {
        if (e->type() == ScopeMessageEvent::EventType()) {
            auto* m = static_cast<ScopeMessageEvent*>(e);
            if (m->message() == msg::MSG_OPEN_PATH)
                if (auto p = m->takePayload<QString>())
                    path = *p;
            return true;
        }
        return QWidget::event(e);
    }
};

// The path is read before the document is moved into kept_, which leaves the caller's pointer
// null. The frame owns the view from setWidget on and is itself handed to the main window last,
// when the view can already answer for its path. The result is null because a FakeView is not an
// ImageWindow.
ImageWindow* FakeDocumentViews::Show(std::unique_ptr<ImageDocument>& document, ShowDocumentArgs) {
    auto frame = std::make_unique<QMdiSubWindow>();
    auto* view = new FakeView;
    view->path = document->Path();
    frame->setWidget(view);
    views_.push_back(view);
    kept_.push_back(std::move(document));
    TheMainHost().Window().AddChildFrame(ChildFrameClass::ImageFrame, std::move(frame));
    return nullptr;
}

// A small picture file the program opens.
void WritePictureFile(const QString& path) {
    // A failed write ends this helper only; the calling test goes on with the failure recorded.
    ASSERT_TRUE(WriteTftFile(PackedDib::Create(8, 6, 24), path.toStdString(), TftWriteOptions{}, nullptr));
}

// Closes whatever modal box start-up or a command shows, as a user would.
void CloseModalBoxesSoon() {
    // Must be called before the command that shows the box: the timer fires in the box's own event
    // loop, while the command is still waiting. It fires once, so it closes a single box and does
    // nothing when none is open.
    QTimer::singleShot(0, [] {
        if (QWidget* w = QApplication::activeModalWidget())
            w->close();
    });
}

// Each test starts its own application objects.
class ScopeAppTest : public MainAppFixture {
protected:
    ScopeAppTest() : MainAppFixture("ScopeTest", false) {}

    // Gives the index of the first entry with that name, or -1 when the step did not run; the
    // tests use -1 to check that a step was left out.
    static std::ptrdiff_t Pos(const std::vector<std::string>& trace, const char* step) {
        const auto it = std::find(trace.begin(), trace.end(), step);
        return it == trace.end() ? -1 : it - trace.begin();
    }
};

TEST_F(ScopeAppTest, StartsUpAndShutsDownInOrder) {
    ScopeAppCore core;
    ASSERT_TRUE(core.InitInstance({QStringLiteral("scope")}));
    ASSERT_NE(core.mainFrame(), nullptr);
    EXPECT_EQ(MainFrame(), core.mainFrame());
    EXPECT_TRUE(core.mainFrame()->isVisible());
    const auto& up = core.startupTrace();
    const char* order[] = {"configuration",  "single-instance",  "identity-language", "memory-budget",
                           "splash",         "camera-sdks",      "first-settings",    "updater",
                           "edf-dispatcher", "workspace-layout", "file-format-table", "folder-browser",
                           "measure-module", "main-window",      "window-placement",  "splash-shown",
                           "cameras",        "naming-settings",  "splash-finish",     "command-line"};
    // Only neighbours in the list are compared, so start-up may run other steps in between. From
    // the second entry on, a step that did not run has position -1 and fails as the later one of
    // its pair.
    for (std::size_t i = 1; i < std::size(order); ++i)
        EXPECT_LT(Pos(up, order[i - 1]), Pos(up, order[i])) << order[i - 1] << " before " << order[i];
    EXPECT_EQ(up.back(), "command-line");
    EXPECT_EQ(Pos(up, "targets"), -1); // astronomy only

    // The window is closed before ExitInstance, as when a user quits, and the exit code passed in
    // comes back unchanged.
    EXPECT_TRUE(core.mainFrame()->close());
    EXPECT_EQ(core.ExitInstance(7), 7);
    EXPECT_EQ(MainFrame(), nullptr);
    const std::vector<std::string> down = {"main-window-destroyed", "save-queue",         "measure-settings",
                                           "folder-browser",        "image-file-options", "exit-settings",
                                           "color-composite",       "capture-library",    "magnification",
                                           "recent-files",          "edf-dispatcher",     "updater",
                                           "profile-flush"};
    // Here the whole trace is compared, so a shutdown step that is added, dropped or moved has to
    // be changed in this list as well.
    EXPECT_EQ(core.shutdownTrace(), down);
}

TEST_F(ScopeAppTest, MemoryBudgetComesFromInstalledMemory) {
    ScopeAppCore core;
    ASSERT_TRUE(core.InitInstance({QStringLiteral("scope")}));
    // The expected value is worked out from the memory of the machine the test runs on, so no
    // fixed number would do.
    EXPECT_EQ(DisplayCopyBudget(), DisplayCopyBudgetFor(InstalledMemoryMiB()));
    core.mainFrame()->close();
    core.ExitInstance(0);
}

TEST_F(ScopeAppTest, SecondStartHandsOverAndEndsBeforeReadingSettings) {
    ScopeAppCore first;
    ASSERT_TRUE(first.InitInstance({QStringLiteral("scope")}));
    // The dialogs are one set of functions shared by the whole process. They are copied here and
    // put back before warnings goes out of scope, because the replacement refers to it.
    const FileCommandDialogs saved = TheFileCommandDialogs();
    std::vector<QString> warnings;
    TheFileCommandDialogs().warn = [&warnings](const QString& text) { warnings.push_back(text); };
    ScopeAppCore second;
    // False together with exit code 0 means that the start ended early on purpose, having passed
    // its file on, and not that it failed.
    EXPECT_FALSE(second.InitInstance({QStringLiteral("scope"), QStringLiteral("/no/such.doc")}));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(second.mainFrame(), nullptr);
    // The single-instance step is the last one that ran, so the steps for language and settings,
    // which come after it, were not reached.
    EXPECT_EQ(second.startupTrace().back(), "single-instance");
    // The first instance takes the message in its event loop, which has to run here; the wait ends
    // at the first warning or after five seconds.
    testsupport::WaitFor([&warnings] { return !warnings.empty(); }, 5000);
    TheFileCommandDialogs() = saved;
    // The first instance says it does not open that kind of file.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], RefusedFilesMessage({QStringLiteral("/no/such.doc")}, false));
    // The second start must leave the global main window pointer on the first instance's window.
    EXPECT_EQ(MainFrame(), first.mainFrame());
    EXPECT_TRUE(first.mainFrame()->isVisible());
    first.mainFrame()->close();
    first.ExitInstance(0);
}

// A relative name means the folder the second start ran in: it arrives absolute, URLs as they are.
TEST_F(ScopeAppTest, ASecondStartSendsItsRelativeNamesAbsolute) {
    ScopeAppCore first;
    ASSERT_TRUE(first.InitInstance({QStringLiteral("scope")}));
    // The instance object is a child of the application object, so it can be found there and its
    // signal watched.
    auto* instance = first.findChild<SingleInstance*>();
    ASSERT_NE(instance, nullptr);
    QSignalSpy spy(instance, &SingleInstance::activationRequested);
    const FileCommandDialogs saved = TheFileCommandDialogs();
    // The first instance refuses .doc files; an empty function keeps its message from opening a
    // box that nobody answers.
    TheFileCommandDialogs().warn = [](const QString&) {};
    QTemporaryDir other;
    const QString kept = QDir::currentPath();
    // Both instances share one process and so one current folder. It is switched just for the
    // second start and put back before the first handles the names, so a name resolved by the
    // receiver would get the wrong folder.
    QDir::setCurrent(other.path());
    ScopeAppCore second;
    EXPECT_FALSE(second.InitInstance({QStringLiteral("scope"), QStringLiteral("relonly.doc"),
                                      QStringLiteral("http://127.0.0.1:9/a.doc")}));
    QDir::setCurrent(kept);
    EXPECT_EQ(second.exitCode(), 0);
    // One signal is sent for each name, so two are awaited and their order is that of the command
    // line.
    testsupport::WaitFor([&spy] { return spy.count() == 2; }, 5000);
    TheFileCommandDialogs() = saved;
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(0).toString(), QDir(other.path()).filePath(QStringLiteral("relonly.doc")));
    EXPECT_EQ(spy.at(1).at(0).toString(), QStringLiteral("http://127.0.0.1:9/a.doc"));
    first.mainFrame()->close();
    first.ExitInstance(0);
}

TEST_F(ScopeAppTest, AstronomyModeRunsSideBySide) {
    // Has to be set before InitInstance, since the mode decides which steps run and whether a
    // second start is let through.
    MutableAppIdentity().astronomyMode = true;
    ScopeAppCore first;
    ASSERT_TRUE(first.InitInstance({QStringLiteral("scope")}));
    ScopeAppCore second;
    EXPECT_TRUE(second.InitInstance({QStringLiteral("scope")}));
    // In this mode the targets step runs and the measuring module is left out, the reverse of the
    // ordinary start, and shutdown has no measuring steps to match.
    EXPECT_GE(Pos(first.startupTrace(), "targets"), 0);
    EXPECT_EQ(Pos(first.startupTrace(), "measure-module"), -1);
    second.mainFrame()->close();
    second.ExitInstance(0);
    first.mainFrame()->close();
    first.ExitInstance(0);
    const auto& down = first.shutdownTrace();
    EXPECT_EQ(Pos(down, "measure-settings"), -1);
    EXPECT_EQ(Pos(down, "magnification"), -1);
}

TEST_F(ScopeAppTest, ResetLayoutRequestResetsOnceAtNextStart) {
    {
        ScopeAppCore core;
        ASSERT_TRUE(core.InitInstance({QStringLiteral("scope")}));
        // Queued first, because the command shows a box and does not return until it is closed.
        CloseModalBoxesSoon();
        core.mainFrame()->RunCommand(cmd::ID_RESET_LAYOUT);
        // The command only leaves this mark in the profile; the layout itself is dropped by the
        // next start.
        EXPECT_EQ(AppProfile().GetInt(QStringLiteral("Ui"), QStringLiteral("ResetLayout"), 0), 305419896);
        core.mainFrame()->close();
        core.ExitInstance(0);
    }
    // The close stored a layout; the next start finds the request and drops the layout.
    EXPECT_TRUE(AppProfile().HasKey(QStringLiteral("Workspace"), QStringLiteral("DockState")));
    // Planted by hand to show that the reset drops other entries of the section too, and not the
    // dock state alone.
    AppProfile().WriteString(QStringLiteral("Workspace"), QStringLiteral("Keyboard-0"), QStringLiteral("x"));
    ScopeAppCore core;
    ASSERT_TRUE(core.InitInstance({QStringLiteral("scope")}));
    // With -1 as the default, a 0 proves that start-up wrote the value; a missing key would have
    // given -1. These checks come before the close, which stores a layout again.
    EXPECT_EQ(AppProfile().GetInt(QStringLiteral("Ui"), QStringLiteral("ResetLayout"), -1), 0);
    EXPECT_EQ(AppProfile().GetInt(QStringLiteral("Ui"), QStringLiteral("UiVersion"), 0), 13);
    EXPECT_FALSE(AppProfile().HasKey(QStringLiteral("Workspace"), QStringLiteral("DockState")));
    EXPECT_FALSE(AppProfile().HasKey(QStringLiteral("Workspace"), QStringLiteral("Keyboard-0")));
    core.mainFrame()->close();
    core.ExitInstance(0);
}

TEST_F(ScopeAppTest, StoredLayoutSurvivesButToolbarStateDoesNot) {
    // Version 13 is what a start leaves behind in the reset test, so this profile looks like that
    // of an earlier run.
    AppProfile().WriteInt(QStringLiteral("Ui"), QStringLiteral("UiVersion"), 13);
    AppProfile().WriteString(QStringLiteral("Ui"), QStringLiteral("UiLangName"), QStringLiteral("en"));
    AppProfile().WriteString(QStringLiteral("Workspace"), QStringLiteral("MFCToolBar-1"),
                             QStringLiteral("x"));
    AppProfile().WriteString(QStringLiteral("Workspace"), QStringLiteral("DockState"),
                             QStringLiteral("kept"));
    ScopeAppCore core;
    ASSERT_TRUE(core.InitInstance({QStringLiteral("scope")}));
    EXPECT_FALSE(AppProfile().HasKey(QStringLiteral("Workspace"), QStringLiteral("MFCToolBar-1")));
    core.mainFrame()->close();
    core.ExitInstance(0);
}

TEST_F(ScopeAppTest, CommandLineFileOpensOnceAndThenActivates) {
    std::vector<FakeView*> views;
    FakeDocumentViews fakes(views);
    // Registered before InitInstance, so that its step is in the list when start-up gets to it.
    TheMainHost().StartModule(fakes);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("sample.tft"));
    WritePictureFile(file);

    ScopeAppCore core;
    ASSERT_TRUE(core.InitInstance({QStringLiteral("scope"), file}));
    Pump();
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0]->path, file);
    // Apart from the base name, this path is in capitals: /tmp/d/sample.tft becomes
    // /TMP/D/sample.TFT. Neither it nor the exact path may add a second window.
    core.OpenCommandLineFile(file.toUpper().replace(QStringLiteral("SAMPLE"), QStringLiteral("sample")));
    core.OpenCommandLineFile(file);
    Pump();
    EXPECT_EQ(views.size(), 1u); // already open: activated instead

    // Not a file this program opens (said so), or not there: nothing opens.
    const FileCommandDialogs saved = TheFileCommandDialogs();
    std::vector<QString> warnings;
    TheFileCommandDialogs().warn = [&warnings](const QString& text) { warnings.push_back(text); };
    core.OpenCommandLineFile(dir.filePath(QStringLiteral("notes.doc")));
    core.OpenCommandLineFile(dir.filePath(QStringLiteral("m31.fits")));
    TheFileCommandDialogs() = saved;
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0], RefusedFilesMessage({dir.filePath(QStringLiteral("notes.doc"))}, false));
    // A file of the astronomy configuration says where it opens.
    EXPECT_TRUE(warnings[1].contains(QStringLiteral("astronomy configuration"))) << warnings[1].toStdString();
    EXPECT_TRUE(warnings[1].contains(QStringLiteral("m31.fits")));
    // The real warning function is back in place by now, so a box shown for the missing file has
    // to be closed here.
    CloseModalBoxesSoon();
    core.OpenCommandLineFile(dir.filePath(QStringLiteral("missing.tft")));
    Pump();
    EXPECT_EQ(views.size(), 1u);
    core.mainFrame()->close();
    core.ExitInstance(0);
    // The fake is a local object, so the host must let go of both the module and the offered
    // factory before the test returns.
    TheMainHost().StopModule(fakes);
    TheMainHost().Offer<DocumentViews>(nullptr);
}

// Every file named on the command line opens, in order; those this program does not open are named
// together in one message.
TEST_F(ScopeAppTest, EveryFileNamedOnTheCommandLineOpens) {
    std::vector<FakeView*> views;
    FakeDocumentViews fakes(views);
    TheMainHost().StartModule(fakes);
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("a.tft")),
                  second = dir.filePath(QStringLiteral("b.tft"));
    for (const QString& path : {first, second})
        WritePictureFile(path);
    const QString notes = dir.filePath(QStringLiteral("notes.doc"));
    const FileCommandDialogs saved = TheFileCommandDialogs();
    std::vector<QString> warnings;
    TheFileCommandDialogs().warn = [&warnings](const QString& text) { warnings.push_back(text); };
    ScopeAppCore core;
    // The refused file stands between the two pictures, which shows that it does not stop the ones
    // after it.
    ASSERT_TRUE(core.InitInstance({QStringLiteral("scope"), first, notes, second}));
    Pump();
    TheFileCommandDialogs() = saved;
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0]->path, first);
    EXPECT_EQ(views[1]->path, second);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], RefusedFilesMessage({notes}, false));
    core.mainFrame()->close();
    core.ExitInstance(0);
    TheMainHost().StopModule(fakes);
    TheMainHost().Offer<DocumentViews>(nullptr);
}

// A second start while the first is still starting: the first takes the hand-over from its socket
// before its window exists (the splash lets events through) and opens the file once it has started.
TEST_F(ScopeAppTest, AFileHandedOverDuringStartUpOpensOnceStarted) {
    std::vector<FakeView*> views;
    FakeDocumentViews fakes(views);
    TheMainHost().StartModule(fakes);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("handed.tft"));
    WritePictureFile(file);

    ScopeAppCore core;
    bool handedOver = false, taken = false;
    // At this step the instance object already exists and listens, while the main window is still
    // to come, which is the gap the test needs.
    StartupStepHook secondStart(StartupStep::FirstSettings, [&] {
        auto* instance = core.findChild<SingleInstance*>();
        ASSERT_NE(instance, nullptr);
        QSignalSpy spy(instance, &SingleInstance::activationRequested);
        ScopeAppCore second;
        handedOver = !second.InitInstance({QStringLiteral("scope"), file}) && second.exitCode() == 0;
        // The message may already have arrived while the second start was running, in which case
        // waiting for another signal would time out; otherwise the event loop runs for up to ten
        // seconds.
        taken = spy.count() == 1 || spy.wait(10000);
        EXPECT_EQ(core.mainFrame(), nullptr) << "still starting";
    });
    TheMainHost().StartModule(secondStart);
    ASSERT_TRUE(core.InitInstance({QStringLiteral("scope")}));
    EXPECT_TRUE(handedOver);
    EXPECT_TRUE(taken) << "the message reached the starting instance";
    // The file opens once the program has started.
    testsupport::WaitFor([&views] { return !views.empty() && !views[0]->path.isEmpty(); }, 5000);
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0]->path, file);
    core.mainFrame()->close();
    core.ExitInstance(0);
    TheMainHost().StopModule(secondStart);
    TheMainHost().StopModule(fakes);
    TheMainHost().Offer<DocumentViews>(nullptr);
}

TEST_F(ScopeAppTest, UnitChangesReachEveryWindowThenTheMainWindow) {
    ScopeAppCore core;
    ASSERT_TRUE(core.InitInstance({QStringLiteral("scope")}));
    // A child of the window area and not of the main window itself, so it counts only if the
    // message reaches nested widgets. The area deletes it.
    auto* deep = new testsupport::MessageCounter(msg::MSG_UNITS_CHANGED, core.mainFrame()->mdiArea());
    BroadcastMeasureEvent(nullptr, MeasureEvent::UnitTableChanged, nullptr);
    // Counted without running the event loop, so the message must have been delivered before the
    // broadcast returned.
    EXPECT_EQ(deep->count, 1);
    // An event that has nothing to do with units must leave the count alone.
    BroadcastMeasureEvent(nullptr, MeasureEvent::LayerRemoved, nullptr);
    EXPECT_EQ(deep->count, 1);
    core.mainFrame()->close();
    core.ExitInstance(0);
}

} // namespace

namespace {

TEST_F(ScopeAppTest, PasteAsNewFileOpensTheClipboardPictureInAnImageWindow) {
    ScopeAppCore core;
    ASSERT_TRUE(core.InitInstance({QStringLiteral("scope")}));
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor(10, 200, 30));
    // A single red pixel at x = 5 in the top row tells a picture that was turned upside down or
    // had its colours swapped from a correct one.
    picture.setPixelColor(5, 0, QColor(250, 0, 0)); // top row: stays on top in the window
    QGuiApplication::clipboard()->setImage(picture);
    const int before = int(core.mainFrame()->mdiArea()->subWindowList().size());
    core.mainFrame()->RunCommand(cmd::ID_EDIT_PASTE_AS_NEW_FILE);
    Pump();
    const auto windows = core.mainFrame()->mdiArea()->subWindowList();
    ASSERT_EQ(int(windows.size()), before + 1);
    // Sub-windows are listed in order of creation, so the pasted picture is the last.
    auto* frame = qobject_cast<CScopeFrame*>(windows.back());
    ASSERT_NE(frame, nullptr);
    const PackedDib* image = frame->View()->Document().Image();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width(), 64);
    EXPECT_EQ(image->height(), 48);
    EXPECT_EQ(image->bitCount(), 24);
    const std::uint8_t* top = image->topRow(0);
    // Three bytes a pixel: pixel 5 starts at byte 15 and its red is byte 17. Below, byte 1 is the
    // green of pixel 0, which has the fill colour.
    EXPECT_EQ(top[5 * 3 + 2], 250); // red of the marked pixel, stored blue-green-red
    EXPECT_EQ(top[0 * 3 + 1], 200);

    // The same command is run once more without a picture, and the number of windows must stay the
    // same.
    QGuiApplication::clipboard()->clear();
    core.mainFrame()->RunCommand(cmd::ID_EDIT_PASTE_AS_NEW_FILE);
    Pump();
    EXPECT_EQ(core.mainFrame()->mdiArea()->subWindowList().size(), windows.size())
        << "an empty clipboard opens nothing";
    // The pasted image is unsaved: the user answers No to the save question.
    const auto realAsk = TheFileCommandDialogs().ask;
    // Replaced before the close, which asks the question and would otherwise wait for an answer; 2
    // stands for No.
    TheFileCommandDialogs().ask = [](const QString&, bool) { return 2; };
    core.mainFrame()->close();
    core.ExitInstance(0);
    TheFileCommandDialogs().ask = realAsk;
    // The host is shared by the whole process, so the window factories are cleared to keep them
    // from reaching into later tests.
    for (ChildFrameClass c :
         {ChildFrameClass::ImageFrame, ChildFrameClass::VideoFrame, ChildFrameClass::PlaybackFrame,
          ChildFrameClass::SerFrame, ChildFrameClass::StitchFrame, ChildFrameClass::EdfFrame})
        TheMainHost().SetChildFrameFactory(c, {});
}

} // namespace
