#include "camera/exposure_scale.h"
#include "camera/ui/camera_dialogs.h"
#include "sdk/camera/sim_camera.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

template <class Pred> bool Pump(Pred pred) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!pred() && std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return pred();
}

// Auto exposure switched on behind the group's back moves the camera's exposure on its own thread;
// the notice brings the new time to the slider and the time button, and after the camera is
// detached (or the group is gone) no notice reaches the group.
TEST(ExposureChangeNoticeTest, AutoExposureMovesTheSlider) {
    SimulatedCamera camera(SimulatedCamera::MicroscopeModel(), SimSceneKind::MicroscopeSlide);
    camera.PutResolutionIndex(2);
    camera.exposure().PutAutoExposure(0);
    unsigned minimum = 0, maximum = 0, def = 0;
    camera.exposure().GetExposureRange(&minimum, &maximum, &def);
    camera.exposure().PutExposureTime(minimum);
    CameraContext context;
    context.sourceKind = 1;
    context.camera = &camera;
    auto dialog = MakeCameraDialog(CameraDialog::ExposureNtv, context);
    auto* button = qobject_cast<QPushButton*>(dialog->Control(1144));
    auto* slider = qobject_cast<QSlider*>(dialog->Control(1137));
    const QString before = button->text();
    ASSERT_TRUE(camera.Start(nullptr));
    camera.exposure().PutAutoExposure(1);
    unsigned us = 0;
    const bool followed = Pump([&] {
        camera.exposure().GetExposureTime(&us);
        return us != minimum && button->text() == FormatExposureCompact(us) &&
               slider->value() == int(ExposureToSlider(us, minimum, maximum));
    });
    EXPECT_TRUE(followed) << "camera at " << us << " us, button " << button->text().toStdString();
    EXPECT_NE(button->text(), before);

    // Detached: the camera keeps changing, the group keeps what it showed.
    dialog->OnCameraDetach();
    QCoreApplication::processEvents(); // what was posted before the detach
    const QString shown = button->text();
    camera.exposure().PutAutoExposure(0);
    camera.exposure().PutExposureTime(minimum);
    camera.exposure().PutAutoExposure(1);
    Pump([&] {
        camera.exposure().GetExposureTime(&us);
        return us != minimum;
    });
    for (int i = 0; i < 50; ++i) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(button->text(), shown);

    // A group that went away while its notice is still registered is never touched.
    dialog->OnCameraUpdate();
    dialog.reset();
    camera.exposure().PutAutoExposure(0);
    camera.exposure().PutExposureTime(minimum);
    camera.exposure().PutAutoExposure(1);
    for (int i = 0; i < 100; ++i) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    camera.Stop();
}

} // namespace
