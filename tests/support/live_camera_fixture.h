#pragma once
// A main window with the camera module, the files module's video roads (a source that fails to
// start closes its window and says why) and the capture library started, image, camera and playback
// windows registered, and the simulated cameras at their smallest preview size: the setting camera
// tests start from. A test that starts its cameras otherwise sets its own starter after SetUp.

#include "camera/camera_list.h"
#include "camera/capture_library.h"
#include "camera/ui/camera_commands.h"
#include "camera/ui/camera_module.h"
#include "camera/ui/camera_window.h"
#include "files/new_picture_document.h"
#include "files/ui/open_video.h"
#include "mainframe/main_host.h"
#include "mainframe/ui/mainframe.h"
#include "support/app_bench.h"
#include "support/camera_bench.h"
#include "support/test_support.h"
#include "view/ui/scope_frame.h"
#include "view/ui/view_module.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

// Open Video, Open URL, the video messages and the documents of new pictures, as the files module
// registers them.
class VideoRoadsModule final : public Module {
public:
    void Start(ModuleHost& host) override {
        RegisterOpenVideo(host);
        host.Offer<PictureDocuments>(&documents_);
    }

private:
    FilePictureDocuments documents_;
};

class LiveCameraFixture : public ::testing::Test {
protected:
    void SetUp() override {
        app.Start<ViewModule>();
        app.Start<VideoRoadsModule>();
        app.Start<CameraModule>();
        main = std::make_unique<CMainFrame>(false);
        ASSERT_TRUE(main->Create());
        SetMainFrame(main.get());
        StartCaptureLibrary(main.get());
        main->show();
        // The smallest preview size keeps the simulated frames quick. Received streams and
        // broadcasts have no camera to set.
        CameraWindowController::SetStarterForTesting([](HVCORE h, QObject* frame) {
            if (auto* camera = vcore_get_interface(h))
                camera->PutResolutionIndex(2);
            return vcore_start(h, frame, 2125, 0, 0, 0, 0);
        });
        CameraWindowController::SetFailureHandlerForTesting(
            [this](const QString& text) { failures.push_back(text); });
    }
    void TearDown() override {
        CameraWindowController::SetFailureHandlerForTesting(nullptr);
        CameraWindowController::SetStarterForTesting(nullptr);
        main->CloseImageWindows(nullptr);
        for (QMdiSubWindow* w : main->mdiArea()->subWindowList())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetMainFrame(nullptr);
        main.reset();
        FinishCaptureLibrary();
        app.StopAll();
        QCoreApplication::sendPostedEvents();
    }

    // The listed camera whose identifier is `id` live in a camera window, after its first frame; null
    // when it did not start.
    CameraWindowController* OpenCamera(const QString& id) {
        EnumerateCameras();
        const auto& rows = Cameras().rows();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].id != id)
                continue;
            QMdiSubWindow* w = OpenListedCamera(TheMainHost(), int(i));
            CameraWindowController* c = w ? CameraWindowController::Of(w) : nullptr;
            if (!c || !testsupport::WaitFor([&] {
                    return c->session().capture && vcore_frame_count(c->session().capture) >= 1;
                }))
                return nullptr;
            return c;
        }
        return nullptr;
    }
    CameraWindowController* OpenMicroscope() { return OpenCamera(QStringLiteral("sim:microscope")); }

    // A command through the main window's route, as its menu entry or key runs it.
    void RunCommand(unsigned id) { main->RunCommand(id); }
    // The state of a command a module registered, by its update rule (enabled without one); null when
    // no module registered it.
    std::optional<CommandState> RegisteredState(unsigned id) {
        const CommandRegistration* command = TheMainHost().FindCommand(id);
        if (!command)
            return std::nullopt;
        return command->update ? command->update() : CommandState{true, false, {}};
    }

    CameraBench bench; // small sensors keep the simulated frames quick
    AppBench app;
    std::unique_ptr<CMainFrame> main;
    std::vector<QString> failures;
};
