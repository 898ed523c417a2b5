#pragma once
// A main window with the camera module and the simulated microscope camera live in a camera window:
// the setting most camera-window tests start from.

#include "camera/camera_list.h"
#include "camera/capture_library.h"
#include "camera/ui/camera_commands.h"
#include "camera/ui/camera_module.h"
#include "camera/ui/camera_window.h"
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
#include <vector>

class LiveCameraFixture : public ::testing::Test {
protected:
    void SetUp() override {
        app.Start<ViewModule>();
        app.Start<CameraModule>();
        main = std::make_unique<CMainFrame>(false);
        ASSERT_TRUE(main->Create());
        SetMainFrame(main.get());
        StartCaptureLibrary(main.get());
        main->show();
        // The smallest preview size keeps the simulated frames quick.
        CameraWindowController::SetStarterForTesting([](HVCORE h, QObject* frame) {
            vcore_get_interface(h)->PutResolutionIndex(2);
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

    // The simulated microscope camera live in a camera window; null when it did not start.
    CameraWindowController* OpenMicroscope() {
        EnumerateCameras();
        const auto& rows = Cameras().rows();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].id != QStringLiteral("sim:microscope"))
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

    CameraBench bench; // small sensors keep the simulated frames quick
    AppBench app;
    std::unique_ptr<CMainFrame> main;
    std::vector<QString> failures;
};
