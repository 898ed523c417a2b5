#include "main/scope_app.h"

#include "config/app_identity.h"
#include "platform/app_settings.h"
#include "view/child_view_state.h"
#include "image/dib_convert.h"
#include "files/recent_file_list.h"
#include "files/ui/recent_file_menu.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_ruler.h"
#include "view/ui/scope_view.h"
#include "view/ui/view_measurements.h"
#include "view/ui/view_services.h"
#include "camera/camera_services.h"
#include "camera/camera_window.h"
#include "composite/composite_services.h"
#include "composite/edf_frame_files.h"
#include "composite/edf_service.h"
#include "files/files_services.h"
#include "files/fits_file.h"
#include "files/image_open.h"
#include "files/open_requests.h"
#include "files/ser_file.h"
#include "files/tft_file.h"
#include "main/file_commands.h"
#include "main/main_drops.h"
#include "main/startup_foundation.h"
#include "mainframe/file_format_table.h"
#include "mainframe/input_filter.h"
#include "mainframe/main_messages.h"
#include "mainframe/mainframe.h"
#include "mainframe/open_image.h"
#include "mainframe/single_instance.h"
#include "mainframe/status_bar.h"
#include "mainframe/update/updater_services.h"
#include "measure/model/measure_services.h"
#include "measure/model/ui/unit_dialogs.h"
#include "measure/objects/units.h"
#include "measure/panes/measure_panes_services.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "processing/processing_services.h"
#include "sdk/imagefile/fotrix.h"
#include "sdk/lngx/lngx.h"

#include <QClipboard>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QToolBar>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <set>

#ifndef SCOPE_VERSION_MAJOR
#define SCOPE_VERSION_MAJOR 1
#define SCOPE_VERSION_MINOR 0
#define SCOPE_BUILD_NUMBER 1
#define SCOPE_BUILD_DATE "19700101"
#endif

namespace {

// Focus-stacking file jobs read their frames through the image-file library.
PackedDib OpenEdfFrameFile(const wchar_t* path) {
    ImageFileInfo info{};
    return Fotrix_Open(std::filesystem::path(path), &info);
}

const QString kSettings = QStringLiteral("Settings");
const QString kUi = QStringLiteral("Ui");
const QString kWorkspace = QStringLiteral("Workspace");
// The instance id that every start of this installation shares.
const QString kInstanceId = QStringLiteral("{1330F37E-709F-44BF-850A-EF43FBFD1662}");

// The per-user data file of a kind (".magn"): <data>/<company>/<product>/<product>.magn.
QString UserDataFilePath(const QString& suffix) {
    const AppIdentity& id = Identity();
    if (id.productName.isEmpty())
        return {};
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u'/' +
                        id.companyName + u'/' + id.productName;
    return dir + u'/' + id.productName + suffix;
}

void SendToWindowTree(QWidget* root, int message, std::intptr_t wParam) {
    for (QWidget* w : root->findChildren<QWidget*>())
        SendScopeMessage(w, message, wParam, 0);
    SendScopeMessage(root, message, wParam, 0);
}

// What the smoke test checks of the running window, and a screenshot to look at.
struct SmokeCamera {
    bool requested = false;
    bool done = false;
    QStringList lines;
};
SmokeCamera& SmokeCameraRun() {
    static SmokeCamera run;
    return run;
}

void WriteSmokeReport(CMainFrame& frame, const QString& dir) {
    QDir().mkpath(dir);
    frame.grab().save(QDir(dir).filePath(QStringLiteral("mainwindow.png")));
    QFile f(QDir(dir).filePath(QStringLiteral("report.txt")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    auto line = [&f](const QString& s) { f.write((s + u'\n').toUtf8()); };
    line(QStringLiteral("title %1").arg(frame.windowTitle()));
    line(QStringLiteral("visible %1").arg(frame.isVisible() ? 1 : 0));
    line(QStringLiteral("size %1x%2").arg(frame.width()).arg(frame.height()));
    for (QAction* top : frame.menuBar()->actions())
        line(QStringLiteral("menu %1 %2")
                 .arg(top->menu() ? top->menu()->actions().size() : 0)
                 .arg(top->text()));
    line(QStringLiteral("toolbar %1").arg(frame.mainToolBar()->actions().size()));
    for (QDockWidget* dock : frame.findChildren<QDockWidget*>())
        line(QStringLiteral("pane %1 %2 %3")
                 .arg(dock->objectName())
                 .arg(dock->isHidden() ? 0 : 1)
                 .arg(dock->windowTitle()));
    CMFCStatusBarMoreClick* bar = frame.statusBarEx();
    for (int i = 0; i < bar->PaneCount(); ++i)
        line(QStringLiteral("statuspane %1 %2").arg(bar->PaneId(i)).arg(bar->PaneText(i)));
    line(QStringLiteral("hotkeys %1 %2")
             .arg(frame.hotKeyActive(0) ? 1 : 0)
             .arg(frame.hotKeyActive(1) ? 1 : 0));
    line(QStringLiteral("mdi-tabbed %1").arg(frame.mdiArea()->viewMode() == QMdiArea::TabbedView ? 1 : 0));
}

// Adds what the camera run found to the report written before it.
void AppendSmokeCameraLines(const QString& dir) {
    QFile f(QDir(dir).filePath(QStringLiteral("report.txt")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    for (const QString& s : SmokeCameraRun().lines)
        f.write((s + u'\n').toUtf8());
}

// Distinct grey values over a grid of samples of a 24-bit image: a camera picture has many.
int DistinctSamples(const PackedDib& image) {
    if (image.empty() || image.bitCount() != 24)
        return 0;
    std::set<int> values;
    const int w = image.header()->biWidth, h = std::abs(image.header()->biHeight);
    for (int y = 0; y < h; y += std::max(1, h / 16))
        for (int x = 0; x < w; x += std::max(1, w / 16)) {
            const std::uint8_t* p = image.topRow(y) + x * 3;
            values.insert((p[0] + p[1] + p[2]) / 3);
        }
    return static_cast<int>(values.size());
}

// The smoke test's camera run: the first listed camera through its Camera menu entry, then Capture
// Image once the live window has frames; what came of it goes into the report.
void StartSmokeCameraRun(CMainFrame& frame) {
    SmokeCameraRun().requested = true;
    // The snapshot is an unsaved image: the run discards it at the close instead of asking.
    frame.setPromptSaveHook([] { return PromptSaveAnswer::No; });
    CScopeView::SetSaveModifiedPrompt([](CScopeView&) { return true; });
    QAction* entry = frame.menuBar()->findChild<QAction*>(QStringLiteral("31201"));
    if (!entry) {
        SmokeCameraRun().done = true;
        return;
    }
    // Small sensors, as in the test programs: the run checks that frames flow, not their size.
    vcore_set_simulated_sensor_divisor(4);
    entry->trigger();
    auto* timer = new QTimer(&frame);
    QObject::connect(timer, &QTimer::timeout, &frame, [&frame, timer, tries = 0]() mutable {
        auto* live = qobject_cast<CScopeFrame*>(frame.currentVideoFrame());
        const bool ready = live && live->CaptureHandle() && vcore_frame_count(live->CaptureHandle()) >= 1;
        if (!ready && ++tries < 300)
            return;
        timer->deleteLater();
        SmokeCameraRun().done = true;
        if (!ready)
            return;
        SmokeCameraRun().lines << QStringLiteral("camera-window 1")
                               << QStringLiteral("camera-title %1").arg(live->windowTitle());
        if (QAction* capture = frame.action(30835))
            capture->trigger();
        for (QMdiSubWindow* w : frame.mdiArea()->subWindowList()) {
            auto* image = qobject_cast<CScopeFrame*>(w);
            if (!image || image->Kind() != FrameKind::Image || !image->View()->Image())
                continue;
            const PackedDib& dib = *image->View()->Image();
            SmokeCameraRun().lines << QStringLiteral("snapshot %1x%2 %3 metadata %4")
                                          .arg(dib.header()->biWidth)
                                          .arg(dib.header()->biHeight)
                                          .arg(DistinctSamples(dib))
                                          .arg(image->View()->FrameMetadataBytes().size());
        }
        if (const QString dir = qEnvironmentVariable("SCOPE_SMOKE_DIR"); !dir.isEmpty())
            frame.grab().save(QDir(dir).filePath(QStringLiteral("camera.png")));
    });
    timer->start(100);
}

} // namespace

QByteArray UpdaterVersionText() {
    return QByteArray::number(SCOPE_VERSION_MAJOR) + '.' + QByteArray::number(SCOPE_VERSION_MINOR) + '.' +
           QByteArray::number(SCOPE_BUILD_NUMBER) + '.' + QByteArray(SCOPE_BUILD_DATE);
}

ScopeAppCore::ScopeAppCore() = default;

ScopeAppCore::~ScopeAppCore() {
    if (MainFrame() == mainFrame_.get())
        SetMainFrame(nullptr);
}

void ScopeAppCore::Step(const char* name) {
    startupTrace_.emplace_back(name);
}
void ScopeAppCore::ShutdownStep(const char* name) {
    shutdownTrace_.emplace_back(name);
}

bool ScopeAppCore::InitInstance(const QStringList& arguments) {
    const bool started = RunStartup(arguments);
    if (!started)
        WriteTraceFile(); // an ended start still tells how far it came
    return started;
}

bool ScopeAppCore::RunStartup(const QStringList& arguments) {
    Step("runtime");
    std::setlocale(LC_ALL, "");
    std::srand(static_cast<unsigned>(std::time(nullptr)));

    Step("configuration");
    if (const std::optional<QString> failure = LoadConfiguration()) {
        ShowFatalStartupError(*failure);
        exitCode_ = 1; // an unusable start is no success
        return false;
    }
    const bool astronomy = Identity().astronomyMode;

    Step("single-instance");
    if (NeedsSingleInstance(astronomy)) {
        const AppIdentity& id = Identity();
        instance_ =
            std::make_unique<SingleInstance>(id.companyName + u'-' + id.productName + u'-' + kInstanceId);
        const QString handed = arguments.size() == 2 ? arguments.at(1) : QString();
        if (instance_->Acquire(handed) == SingleInstance::Outcome::HandedOver) {
            exitCode_ = 0; // the running instance came forward; this start is done
            return false;
        }
        connect(instance_.get(), &SingleInstance::activationRequested, this,
                &ScopeAppCore::OnActivationRequested);
    }

    Step("identity-language");
    ApplyIdentityDefaultsAndLanguage();

    Step("ui-style");
    // Kept for the visual styles, which apply it once the window exists.
    uiStyle_ = astronomy ? 4 : Identity().defaultUiStyle;

    Step("memory-budget");
    SetDisplayCopyBudget(DisplayCopyBudgetFor(InstalledMemoryMiB()));

    Step("splash");
    ShowSplashIfAny();

    Step("capture-markers");
    StartCaptureMarkers();

    Step("camera-sdks");
    CameraSdkDefaults sdk;
    const char* missing = nullptr;
    if (!LoadCameraSdks(&sdk, &missing)) {
        ShowFatalStartupError(
            QStringLiteral("%1 is missing.").arg(QString::fromUtf8(missing ? missing : "")));
        exitCode_ = 1;
        return false;
    }
    defaultAe_ = DefaultAutoExposureFrom(sdk.hasDefaultAe, sdk.defaultAeResult, sdk.defaultAeTimeUs,
                                         sdk.defaultAeGain);

    Step("first-settings");
    ReadFirstSettings();

    Step("updater");
    kvrenew_init(QStringLiteral("Lumivora"), UpdaterVersionText());
    if (!Identity().updateSource.isEmpty())
        kvrenew_update(Identity().updateSource);

    Step("edf-dispatcher");
    edf_dispatcher_start();
    edf_set_frame_opener(&OpenEdfFrameFile);

    Step("processing-library");
    StartProcessingLibrary();

    Step("workspace-layout");
    CheckWorkspaceLayout();

    Step("dpi-sizes");
    if (const QScreen* screen = qApp->primaryScreen())
        ScaleBrowserMetrics(qRound(screen->logicalDotsPerInchY()));

    Step("file-format-table");
    BuildFileFormatTable(FileFormatTable(), ListImageFileFormats(), astronomy, AppProfile());

    Step("metadata-fields");
    LoadMetadataFieldList();

    Step("image-file-options");
    StartImageFileOptions();

    Step("folder-browser");
    BrowseStartup();

    if (!astronomy) {
        Step("measure-module");
        StartMeasureModule(&ScopeAppCore::OnAppMeasureEvent);
        InstallMeasurementViewHooks();
    }

    Step("image-edit-host");
    InstallImageEditHost();

    if (astronomy) {
        Step("targets");
        LoadTargetList();
    } else {
        Step("magnification");
        if (const QString path = UserDataFilePath(QStringLiteral(".magn")); !path.isEmpty())
            ReadMagnificationFile(path);
    }

    Step("main-window");
    if (!CreateMainWindow()) {
        exitCode_ = 1;
        return false;
    }

    Step("window-placement");
    RestoreWindowPlacement();

    Step("splash-shown");
    OnMainWindowShownForSplash();

    Step("cameras");
    InstallCameraMessageHandlers();
    EnumerateCameras();
    FillCameraMenu(*mainFrame_);
    PostScopeMessage(mainFrame_.get(), msg::MSG_FILL_CAMERA_LIST, 0, 1);
    if (AppProfile().GetInt(kSettings, QStringLiteral("StartupCameraPane"), 1) != 0)
        PostScopeMessage(mainFrame_.get(), msg::MSG_SHOW_PANE, 21);
    PostScopeMessage(mainFrame_.get(), msg::MSG_SHOW_PANE, -1);

    Step("device-notifications");
    WatchCaptureDevices(mainFrame_.get());

    Step("naming-settings");
    ReadNamingSettings();

    if (!astronomy) {
        Step("page-layout");
        SetPageLayoutDelivery(mainFrame_.get(), msg::MSG_OPEN_DIB);
        EnsureReportTemplates();
    }

    Step("splash-finish");
    FinishStartupForSplash();

    Step("command-line");
    if (arguments.size() == 2)
        OpenCommandLineFile(arguments.at(1));

    // Test hooks: the smoke test has the window describe itself and closes it through its ordinary
    // close path after a delay.
    if (const int ms = qEnvironmentVariableIntValue("SCOPE_QUIT_AFTER_MS"); ms > 0) {
        QTimer::singleShot(ms, mainFrame_.get(), [this] { QuitForSmokeTest(); });
    }
    return true;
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
    mainFrame_->close();
}

bool ScopeAppCore::CreateMainWindow() {
    auto frame = std::make_unique<CMainFrame>(Identity().astronomyMode);
    SetMainFrame(frame.get());
    if (!frame->Create()) {
        SetMainFrame(nullptr);
        return false;
    }
    connect(frame.get(), &CMainFrame::commandRequested, this, &ScopeAppCore::OnCommand);
    connect(frame.get(), &CMainFrame::openPathRequested, this, &ScopeAppCore::OpenDocumentFile);
    RegisterMainDropTargets(*frame);
    mainFrame_ = std::move(frame);
    StartRecentFileList();
    // The filter every input of the user-interface thread passes first.
    inputFilter_ = std::make_unique<ScopeInputFilter>(
        mainFrame_->mdiArea(), mainFrame_->mainToolBar()->findChild<QWidget*>(QStringLiteral("30980")),
        &MeasureDrawingWindow, Identity().astronomyMode);
    inputFilter_->setFullScreenTarget([this]() -> QObject* {
        QMdiSubWindow* video = mainFrame_ ? mainFrame_->currentVideoFrame() : nullptr;
        if (!video || !IsFullScreen())
            return nullptr;
        return video->widget() ? static_cast<QObject*>(video->widget()) : video;
    });
    qApp->installEventFilter(inputFilter_.get());
    return true;
}

namespace {

ChildFrameClass ChildClassOf(FrameKind kind) {
    switch (kind) {
    case FrameKind::Video:
        return ChildFrameClass::VideoFrame;
    case FrameKind::Playback:
        return ChildFrameClass::PlaybackFrame;
    case FrameKind::Ser:
        return ChildFrameClass::SerFrame;
    case FrameKind::Stitch:
        return ChildFrameClass::StitchFrame;
    case FrameKind::Edf:
        return ChildFrameClass::EdfFrame;
    default:
        return ChildFrameClass::ImageFrame;
    }
}

} // namespace

std::unique_ptr<CRecentFileListEx>& RecentFilesSlot() {
    static std::unique_ptr<CRecentFileListEx> list;
    return list;
}

// Image windows of every kind are made by the main window through the image-window factories; each
// shows its zoom in the main window's zoom box, and new views take the main window's fit zoom.
CRecentFileListEx* RecentFiles() {
    return RecentFilesSlot().get();
}

namespace {
// Rulers measure in the current length unit, offer the unit picker on their menu and run the menu's
// commands as the main window runs menu commands.
void InstallRulerServices() {
    SetLengthUnitProvider([] {
        const int current = CurrentLengthUnit();
        if (current < 0 || current >= kUnitSlots)
            return 0.0;
        const double perMetre = LengthUnits()[std::size_t(current)].unitsPerMetre;
        return perMetre > 0 ? perMetre : 0.0; // the pixel unit has none
    });
    SetRulerUnitMenuBuilder(&BuildUnitMenu);
    SetRulerCommandRunner([](int id) {
        if (CMainFrame* main = MainFrame())
            main->RunCommand(unsigned(id));
    });
}
} // namespace

void RegisterImageWindows() {
    RegisterImageFrameFactories([](FrameKind kind, ChildFrameFactory factory) {
        SetChildFrameFactory(ChildClassOf(kind), [factory](int resourceId) {
            std::unique_ptr<QMdiSubWindow> child = factory(resourceId);
            if (auto* frame = qobject_cast<CScopeFrame*>(child.get()))
                QObject::connect(frame, &CScopeFrame::zoomTextChanged, [](int num, int den) {
                    if (CMainFrame* main = MainFrame())
                        main->SetZoomText(num, den);
                });
            return child;
        });
    });
    InstallFileCommands();
    InstallRulerServices();
    CScopeView::SetComputeFitZoom([](CScopeView& view, int width, int height, bool cover, bool extended) {
        CMainFrame* main = MainFrame();
        return main ? main->ComputeFitZoom(&view, width, height, cover, extended) : ZoomRatio{1, 1};
    });
}

// The File menu's recent files: read with the profile, kept count from the settings, rebuilt each
// time the menu opens; choosing one opens it as a command-line file would.
void ScopeAppCore::StartRecentFileList() {
    auto& slot = RecentFilesSlot();
    slot = std::make_unique<CRecentFileListEx>(AppProfile());
    slot->ReadList();
    slot->SetMaxCount(Settings().maxRecentFiles);
    const QList<QAction*> tops = mainFrame_->menuBar()->actions();
    QMenu* file = tops.isEmpty() ? nullptr : tops.front()->menu();
    if (!file)
        return;
    connect(file, &QMenu::aboutToShow, this, [file] {
        if (CRecentFileListEx* recent = RecentFiles())
            UpdateRecentFileMenu(*file, *recent, QDir::currentPath());
    });
    connect(file, &QMenu::triggered, this, [this](QAction* action) {
        const int index = action->data().toInt() - CRecentFileListEx::kFirstCommand;
        CRecentFileListEx* recent = RecentFiles();
        if (recent && index >= 0 && index < CRecentFileListEx::kCapacity && !(*recent)[index].isEmpty())
            OpenCommandLineFile((*recent)[index]);
    });
}

void ScopeAppCore::CheckWorkspaceLayout() {
    Profile& p = AppProfile();
    LayoutCheckInput in;
    in.currentLanguage = lngx_current().name;
    in.uiVersion = p.GetInt(kUi, QStringLiteral("UiVersion"), 0);
    in.resetLayout = static_cast<std::uint32_t>(p.GetInt(kUi, QStringLiteral("ResetLayout"), 0));
    in.storedLanguage = p.GetString(kUi, QStringLiteral("UiLangName"), in.currentLanguage);
    const LayoutCheckResult r = ::CheckWorkspaceLayout(in);
    if (r.clearResetRequest)
        p.WriteInt(kUi, QStringLiteral("ResetLayout"), 0);
    if (r.action == LayoutCheckAction::FullReset) {
        p.WriteInt(kUi, QStringLiteral("UiVersion"), kUiVersion);
        p.WriteString(kUi, QStringLiteral("UiLangName"), in.currentLanguage);
        p.RemoveSection(kWorkspace);
    } else {
        // Accelerators and toolbars always start from the program's own definitions.
        for (const char* key : {"Keyboard-0", "MFCToolBarParameters", "MFCToolBar-1", "CommandManager"})
            p.RemoveKey(kWorkspace, QString::fromLatin1(key));
    }
}

void ScopeAppCore::RestoreWindowPlacement() {
    QByteArray placement, docks;
    Profile& p = AppProfile();
    const bool hasPlacement = p.GetBinary(kWorkspace, QStringLiteral("Placement"), &placement);
    if (p.GetBinary(kWorkspace, QStringLiteral("DockState"), &docks))
        mainFrame_->restoreState(docks);
    if (hasPlacement && mainFrame_->restoreGeometry(placement)) {
        mainFrame_->show();
        return;
    }
    mainFrame_->showMaximized();
}

void ScopeAppCore::OnActivationRequested(const QString& file) {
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
    const bool astronomy = Identity().astronomyMode;
    if (!AcceptCommandLineFile(argument, astronomy, ImageLibraryKnowsExtension))
        return;
    OpenDocumentFile(argument);
}

void ScopeAppCore::OpenDocumentFile(const QString& argument) {
    if (argument.isEmpty() || !mainFrame_)
        return;
    QMdiArea* mdi = mainFrame_->mdiArea();
    const QList<QMdiSubWindow*> windows = mdi->subWindowList();
    OpenPathHost host;
    host.openViewPaths = [&windows] {
        QStringList paths;
        for (QMdiSubWindow* w : windows) {
            const auto* state = dynamic_cast<const ChildViewState*>(w->widget());
            if (!state)
                state = dynamic_cast<const ChildViewState*>(w);
            paths << (state && state->HasView() ? state->ViewPath() : QString());
        }
        return paths;
    };
    host.activateView = [&windows, mdi](int index) { mdi->setActiveSubWindow(windows[index]); };
    host.createFrameAndOpen = [this](const QString& target, bool serFrame) {
        QMdiSubWindow* frame = mainFrame_->CreateChildFrame(
            serFrame ? ChildFrameClass::SerFrame : ChildFrameClass::ImageFrame, 130);
        if (!frame)
            return false;
        // Image windows take the path themselves; other children through their content widget.
        QObject* receiver = qobject_cast<CScopeFrame*>(frame) || !frame->widget()
                                ? static_cast<QObject*>(frame)
                                : frame->widget();
        PostScopeMessage(receiver, msg::MSG_OPEN_PATH, 0, 0, MakePayload(std::make_unique<QString>(target)));
        return true;
    };
    host.inform = [](const QString& text) {
        if (const auto& inform = TheFileCommandDialogs().inform)
            inform(text);
    };
    HandleOpenPath(argument, host);
}

void ScopeAppCore::OnAppMeasureEvent(int code, void* window, long long) {
    CMainFrame* frame = MainFrame();
    if (!frame)
        return;
    if (code == 17 || code == 18) {
        SendToWindowTree(frame, msg::MSG_UNITS_CHANGED, code);
        return;
    }
    if ((code == 10 || code == 15) &&
        AppProfile().GetInt(kSettings, QStringLiteral("AutoMeasurePane"), 1) != 0)
        PostScopeMessage(frame, msg::MSG_SHOW_PANE, 12);
    // Only a view of an image window still open reacts; the window is compared, never trusted.
    if (QMdiArea* area = frame->mdiArea())
        for (QMdiSubWindow* sub : area->subWindowList())
            if (auto* child = qobject_cast<CScopeFrame*>(sub);
                child && child->View() && child->View() == window) {
                child->View()->OnMeasureEvent(code);
                return;
            }
}

// Paste as New File: the clipboard's bitmap in a new image window. A bitmap file on the clipboard
// is taken as its bytes (checked, turned bottom-up, converted to 24 bits as needed); any other picture
// through Qt's image.
void PasteAsNewFile() {
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime)
        return;
    PackedDib dib;
    constexpr int kFileHeader = 14;
    if (const QByteArray bmp = mime->data(QStringLiteral("image/bmp")); bmp.size() > kFileHeader)
        dib = PrepareOutsideDib(bmp.constData() + kFileHeader, std::size_t(bmp.size() - kFileHeader));
    if (!dib && mime->hasImage())
        dib = PackedDibFromQImage(qvariant_cast<QImage>(mime->imageData()));
    if (dib)
        OpenImageWindow(dib, AttachImageArgs{});
}

void ScopeAppCore::OnCommand(unsigned commandId) {
    if (commandId == 30773) {
        PasteAsNewFile();
        return;
    }
    if (mainFrame_ && HandleCameraCommand(*mainFrame_, commandId))
        return;
    if (mainFrame_ &&
        RunFileCommand(*mainFrame_, commandId, [this](const QString& path) { OpenDocumentFile(path); }))
        return;
    if (commandId == 30251) {
        AppProfile().WriteInt(kUi, QStringLiteral("ResetLayout"), static_cast<int>(kResetLayoutRequest));
        QMessageBox::information(mainFrame_.get(), QString(), lngx_string("ids_resetlayout"));
    }
}

int ScopeAppCore::ExitInstance(int loopResult) {
    const bool astronomy = Identity().astronomyMode;
    // The main window is gone before the application takes the rest down.
    ShutdownStep("main-window-destroyed");
    if (inputFilter_)
        qApp->removeEventFilter(inputFilter_.get());
    inputFilter_.reset();
    if (MainFrame() == mainFrame_.get())
        SetMainFrame(nullptr);
    mainFrame_.reset();

    ShutdownStep("save-queue");
    StopSaveQueue();
    if (!astronomy) {
        ShutdownStep("measure-settings");
        SaveLengthUnits();
        SaveMeasureSettings();
    }
    ShutdownStep("folder-browser");
    BrowseShutdown();
    ShutdownStep("image-file-options");
    FinishImageFileOptions();
    ShutdownStep("exit-settings");
    WriteExitSettings();
    SaveFileFormatTable(FileFormatTable(), AppProfile());
    ShutdownStep("color-composite");
    DestroyColorCompositeWindow();
    ShutdownStep("capture-library");
    FinishCaptureLibrary();
    if (!astronomy) {
        ShutdownStep("magnification");
        if (const QString path = UserDataFilePath(QStringLiteral(".magn")); !path.isEmpty())
            WriteMagnificationFile(path);
    }
    ShutdownStep("recent-files");
    if (CRecentFileListEx* recent = RecentFiles()) {
        if (AppProfile().GetInt(kSettings, QStringLiteral("ClearRecentFiles"), 0) != 0)
            recent->SetMaxCount(0);
        recent->WriteList();
    }
    ShutdownStep("edf-dispatcher");
    edf_dispatcher_stop();
    ShutdownStep("updater");
    kvrenew_exit();
    ShutdownStep("profile-flush");
    AppProfile().Sync();
    instance_.reset();
    WriteTraceFile();
    return loopResult;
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
    RegisterImageWindows();
}

CScopeApp::~CScopeApp() = default;
