#pragma once
// Opens one of the further simulated video devices or network cameras through the capture library
// (their controls answer without streaming) and makes a side-bar group for it.

#include "camera/ui/camera_dialogs.h"
#include "platform/camera_source_kind.h"
#include "sdk/camera/net_camera.h"
#include "sdk/capture/sim_devices.h"
#include "sdk/capture/vcore_device.h"
#include "support/camera_bench.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class VideoDeviceGroupTest : public ::testing::Test {
protected:
    void SetUp() override { SetFurtherSimulatedCamerasListed(true); }
    void TearDown() override {
        dialog.reset();
        if (capture)
            vcore_stop(capture);
        capture = nullptr;
        context = CameraContext{};
        SetFurtherSimulatedCamerasListed(false);
    }
    // Closes the device of the last case and starts afresh.
    void Reopen() {
        TearDown();
        SetUp();
    }
    // A video device (kind 3) or a network camera (kind 2) with its device record.
    void OpenKind(const char* id, int kind, int chipFlags, int colorMode, CameraDialog which) {
        capture = vcore_device(nullptr, nullptr, {QLatin1String(id), QLatin1String(id), kind});
        ASSERT_NE(capture, nullptr);
        context.sourceKind = kind;
        context.capture = capture;
        context.chipFlags = chipFlags;
        context.colorMode = colorMode;
        if (kind == int(CameraSourceKind::NetworkCamera)) {
            context.network = vcore_get_network_camera(capture);
            Orvipan_get_Device(context.network, &context.networkDevice);
        }
        dialog = MakeCameraDialog(which, context);
    }
    void Open(const char* id, int chipFlags, int colorMode, CameraDialog which) {
        OpenKind(id, int(CameraSourceKind::VideoDevice), chipFlags, colorMode, which);
    }
    template <class T> T* Control(int id) { return qobject_cast<T*>(dialog->Control(id)); }
    std::vector<bool> Enabled(std::initializer_list<int> ids) {
        std::vector<bool> on;
        for (int id : ids)
            on.push_back(dialog->Control(id)->isEnabled());
        return on;
    }

    CameraBench bench;
    HVCORE capture = nullptr;
    CameraContext context;
    std::unique_ptr<CCameraBaseDlg> dialog;
};
