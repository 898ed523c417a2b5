#include "main/scope_app.h"

#include "config/app_identity.h"
#include "files/network/url_video_copy.h"
#include "files/refused_files.h"
#include "files/ui/document_open.h"
#include "files/ui/file_command_dialogs.h"
#include "main/app_modules.h"
#include "main/smoke_report.h"
#include "main/startup_foundation.h"
#include "main/startup_notices.h"
#include "mainframe/command_line_files.h"
#include "mainframe/main_host.h"
#include "mainframe/single_instance.h"
#include "mainframe/ui/input_filter.h"
#include "mainframe/ui/mainframe.h"
#include "mainframe/ui/visual_styles.h"
#include "platform/app_settings.h"
#include "platform/command_ids.h"
#include "platform/file_name_bytes.h"
#include "platform/main_messages.h"
#include "platform/measure_drawing.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/lngx/lngx.h"
#include "view/ui/full_screen.h"

#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>
#include <QToolBar>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <utility>

namespace {

// The instance id that every start of this installation shares.
const QString kInstanceId = QStringLiteral("{1330F37E-709F-44BF-850A-EF43FBFD1662}");

} // namespace

ScopeAppCore::ScopeAppCore() : modules_(ApplicationModules()) {}

ScopeAppCore::~ScopeAppCore() {
    if (MainFrame() == mainFrame_.get())
        SetMainFrame(nullptr);
    StopModules();
}

bool ScopeAppCore::InitInstance(const QStringList& arguments) {
    const bool started = RunStartup(arguments);
    if (!started)
        WriteTraceFile(); // an ended start still tells how far it came
    return started;
}

// Every step leaves its name in the trace, then runs the application's own part and what the
// modules registered for it. The modules start once this start is the one that runs (a start that
// hands over to the running instance registers nothing).
bool ScopeAppCore::RunStartup(const QStringList& arguments) {
    MainHost& host = TheMainHost();
    for (int i = 0; i < kStartupStepCount; ++i) {
        const auto step = StartupStep(i);
        if (!StartupStepApplies(step, Identity().astronomyMode))
            continue;
        startupTrace_.emplace_back(StartupStepName(step));
        if (!RunOwnStartupStep(step, arguments))
            return false;
        if (!host.RunStartupStep(step)) {
            exitCode_ = 1; // an unusable start is no success
            return false;
        }
        if (step == StartupStep::SingleInstance)
            StartModules();
    }
    startupFinished_ = true;
    for (const QString& file : std::exchange(pendingActivations_, {}))
        OnActivationRequested(file);

    ShowStartupNotices(mainFrame_.get());

    // Test hooks: the smoke test has the window describe itself and closes it through its ordinary
    // close path after a delay.
    if (const int ms = qEnvironmentVariableIntValue("SCOPE_QUIT_AFTER_MS"); ms > 0) {
        QTimer::singleShot(ms, mainFrame_.get(), [this] { QuitForSmokeTest(); });
    }
    return true;
}

bool ScopeAppCore::RunOwnStartupStep(StartupStep step, const QStringList& arguments) {
    const bool astronomy = Identity().astronomyMode;
    switch (step) {
    case StartupStep::Runtime:
        std::setlocale(LC_ALL, "");
        std::srand(static_cast<unsigned>(std::time(nullptr)));
        // Copies of web videos that a killed run left behind.
        SweepAbandonedUrlVideoCopies(QDir::tempPath());
        return true;
    case StartupStep::Configuration:
        return RunConfigurationStep();
    case StartupStep::SingleInstance:
        return RunSingleInstanceStep(arguments);
    case StartupStep::IdentityLanguage:
        ApplyIdentityDefaultsAndLanguage();
        return true;
    case StartupStep::UiStyle:
        // Kept for the visual styles, which apply it once the window exists.
        uiStyle_ = astronomy ? 4 : Identity().defaultUiStyle;
        return true;
    case StartupStep::MemoryBudget:
        SetDisplayCopyBudget(DisplayCopyBudgetFor(InstalledMemoryMiB()));
        return true;
    case StartupStep::Splash:
        ShowSplashIfAny();
        return true;
    case StartupStep::FirstSettings:
        ReadFirstSettings();
        return true;
    case StartupStep::WorkspaceLayout:
        CheckWorkspaceLayout();
        return true;
    case StartupStep::MainWindow:
        // The style the first settings chose (stored, else the mode's default) until the Misc page
        // changes it; written back at once, so that a file started anew holds it.
        ApplyUiStyle(StoreUiStyle(AppProfile(), Settings().uiStyle));
        if (!CreateMainWindow()) {
            exitCode_ = 1;
            return false;
        }
        return true;
    case StartupStep::WindowPlacement:
        RestoreWindowPlacement();
        return true;
    case StartupStep::SplashShown:
        NoteMainWindowShown();
        OnMainWindowShownForSplash();
        return true;
    case StartupStep::Cameras:
        // Menu bar and toolbar are shown whatever the stored layout hid.
        PostScopeMessage(mainFrame_.get(), msg::MSG_SHOW_PANE, -1);
        return true;
    case StartupStep::SplashFinish:
        FinishStartupForSplash();
        return true;
    case StartupStep::CommandLine: {
        const CommandLineFiles files = SortCommandLineFiles(arguments, &IsNamedDocument);
        for (const QString& file : files.opened)
            OpenDocumentPath(file);
        if (!files.refused.isEmpty() && mainFrame_)
            WarnFileCommand(RefusedFilesMessage(files.refused, Identity().astronomyMode));
        return true;
    }
    default:
        return true;
    }
}

bool ScopeAppCore::RunConfigurationStep() {
    if (const std::optional<QString> failure = LoadConfiguration()) {
        ShowFatalStartupError(*failure);
        exitCode_ = 1; // an unusable start is no success
        return false;
    }
    return true;
}

bool ScopeAppCore::RunSingleInstanceStep(const QStringList& arguments) {
    if (!NeedsSingleInstance(Identity().astronomyMode))
        return true;
    const AppIdentity& id = Identity();
    instance_ = std::make_unique<SingleInstance>(id.companyName + u'-' + id.productName + u'-' + kInstanceId,
                                                 QString(), this);
    // Every file named goes to the running instance, which decides what it opens; a relative name
    // means this start's current folder, not the running instance's.
    const QStringList handed =
        AbsoluteLocalNames(SortCommandLineFiles(arguments, [](const QString&) { return true; }).opened);
    switch (instance_->Acquire(handed)) {
    case SingleInstance::Outcome::First:
        break;
    case SingleInstance::Outcome::HandedOver:
        exitCode_ = 0; // the running instance came forward and took every file; this start is done
        return false;
    case SingleInstance::Outcome::NotAnswered:
        ShowFatalStartupError(HandOverFailureText(id.productName, instance_->notHandedOver()));
        exitCode_ = 1; // what was named is not open: no success
        return false;
    }
    connect(instance_.get(), &SingleInstance::activationRequested, this,
            &ScopeAppCore::OnActivationRequested);
    return true;
}

void ScopeAppCore::StartModules() {
    if (modulesStarted_)
        return;
    modulesStarted_ = true;
    for (const std::unique_ptr<Module>& module : modules_)
        TheMainHost().StartModule(*module);
}

void ScopeAppCore::StopModules() {
    if (!modulesStarted_)
        return;
    modulesStarted_ = false;
    for (auto it = modules_.rbegin(); it != modules_.rend(); ++it)
        TheMainHost().StopModule(**it);
}

// Writes the report of the idle window, then runs the camera (it gives up after 30 s) and adds its
// findings before the close.
void ScopeAppCore::QuitForSmokeTest() {
    const QString dir = qEnvironmentVariable("SCOPE_SMOKE_DIR");
    SmokeCamera& camera = SmokeCameraRun();
    if (!camera.requested) {
        if (!dir.isEmpty())
            WriteSmokeReport(*mainFrame_, dir);
        if (qEnvironmentVariableIsSet("SCOPE_SMOKE_CAMERA"))
            StartSmokeCameraRun(*mainFrame_);
    }
    if (camera.requested && !camera.done) {
        QTimer::singleShot(200, mainFrame_.get(), [this] { QuitForSmokeTest(); });
        return;
    }
    if (!dir.isEmpty())
        AppendSmokeCameraLines(dir);
    if (QWidget* box = QApplication::activeModalWidget())
        box->close(); // what the run showed has been seen
    mainFrame_->close();
}

bool ScopeAppCore::CreateMainWindow() {
    auto frame = std::make_unique<CMainFrame>(Identity().astronomyMode);
    SetMainFrame(frame.get());
    if (!frame->Create()) {
        SetMainFrame(nullptr);
        return false;
    }
    mainFrame_ = std::move(frame);
    // The filter every input of the user-interface thread passes first; the measurement tools' drawing
    // window, when they offer one, keeps the input while an object is drawn.
    inputFilter_ = std::make_unique<ScopeInputFilter>(
        mainFrame_->centralWidget(),
        mainFrame_->mainToolBar()->findChild<QWidget*>(QString::number(cmd::ID_ZOOM_COMBO)),
        [] {
            MeasureDrawing* drawing = TheMainHost().Find<MeasureDrawing>();
            return drawing ? drawing->DrawingWindow() : nullptr;
        },
        Identity().astronomyMode);
    inputFilter_->setFullScreenTarget([this]() -> QObject* {
        QMdiSubWindow* video = mainFrame_ ? mainFrame_->currentVideoFrame() : nullptr;
        if (!video || !IsFullScreen())
            return nullptr;
        return video->widget() ? static_cast<QObject*>(video->widget()) : video;
    });
    qApp->installEventFilter(inputFilter_.get());
    return true;
}

void ScopeAppCore::DestroyMainWindow() {
    if (inputFilter_)
        qApp->removeEventFilter(inputFilter_.get());
    inputFilter_.reset();
    if (MainFrame() == mainFrame_.get())
        SetMainFrame(nullptr);
    mainFrame_.reset();
}

void ScopeAppCore::CheckWorkspaceLayout() {
    Profile& p = AppProfile();
    LayoutCheckInput in;
    in.currentLanguage = lngx_current().name;
    in.uiVersion = settings::Get(p, settings::kUiVersion);
    in.resetLayout = static_cast<std::uint32_t>(settings::Get(p, settings::kResetLayout));
    in.storedLanguage = settings::Get(p, settings::kUiLanguage, in.currentLanguage);
    const LayoutCheckResult r = ::CheckWorkspaceLayout(in);
    if (r.clearResetRequest)
        settings::Put(p, settings::kResetLayout, 0);
    if (r.action == LayoutCheckAction::FullReset) {
        settings::Put(p, settings::kUiVersion, kUiVersion);
        settings::Put(p, settings::kUiLanguage, in.currentLanguage);
        settings::RemoveSection(p, settings::kWorkspaceSection);
    } else {
        // Accelerators and toolbars always start from the program's own definitions.
        for (const settings::BinaryKey& key : {settings::kOldKeyboardLayout, settings::kOldToolbarParameters,
                                               settings::kOldToolbar, settings::kOldCommandManager})
            settings::Remove(p, key);
    }
}

void ScopeAppCore::RestoreWindowPlacement() {
    QByteArray placement, docks;
    Profile& p = AppProfile();
    const bool hasPlacement = settings::Get(p, settings::kWindowPlacement, &placement);
    if (settings::Get(p, settings::kDockState, &docks))
        mainFrame_->restoreState(docks);
    if (hasPlacement && mainFrame_->restoreGeometry(placement)) {
        mainFrame_->show();
        return;
    }
    mainFrame_->showMaximized();
}

void ScopeAppCore::OnActivationRequested(const QString& file) {
    // The splash lets events through while start-up goes on: a hand-over taken then waits until
    // there is a window to come forward and the command line's own files have opened.
    if (!startupFinished_) {
        pendingActivations_ << file;
        return;
    }
    if (!mainFrame_)
        return;
    if (mainFrame_->isMinimized())
        mainFrame_->showNormal();
    mainFrame_->raise();
    mainFrame_->activateWindow();
    if (!file.isEmpty())
        OpenCommandLineFile(file);
}

void ScopeAppCore::OpenCommandLineFile(const QString& argument) {
    if (mainFrame_)
        OpenNamedDocument(argument);
}

// The main window is gone before the application takes the rest down; every step then runs the
// application's own part and what the modules registered for it.
int ScopeAppCore::ExitInstance(int loopResult) {
    MainHost& host = TheMainHost();
    for (int i = 0; i < kShutdownStepCount; ++i) {
        const auto step = ShutdownStep(i);
        if (!ShutdownStepApplies(step, Identity().astronomyMode))
            continue;
        shutdownTrace_.emplace_back(ShutdownStepName(step));
        RunOwnShutdownStep(step);
        host.RunShutdownStep(step);
    }
    StopModules();
    instance_.reset();
    WriteTraceFile();
    return loopResult;
}

void ScopeAppCore::RunOwnShutdownStep(ShutdownStep step) {
    switch (step) {
    case ShutdownStep::MainWindowDestroyed:
        DestroyMainWindow();
        return;
    case ShutdownStep::ExitSettings:
        AppProfile().Sync();
        return;
    case ShutdownStep::ProfileFlush:
        SaveSettingsOrTell();
        return;
    default:
        return;
    }
}

void ScopeAppCore::WriteTraceFile() const {
    const QString path = qEnvironmentVariable("SCOPE_TRACE_FILE");
    if (path.isEmpty())
        return;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    for (const std::string& s : startupTrace_)
        f.write(("startup " + s + "\n").c_str());
    for (const std::string& s : shutdownTrace_)
        f.write(("shutdown " + s + "\n").c_str());
}

CScopeApp::CScopeApp(int& argc, char** argv) : QApplication(argc, argv) {
    // What Qt left of the arguments after taking its own.
    for (int i = 0; i < argc; ++i)
        arguments_ << FileNameFromBytes(QByteArray(argv[i]));
}

CScopeApp::~CScopeApp() = default;
