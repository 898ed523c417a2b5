/*
 * Clicks the exposure group's time button against a simulated camera and answers the modal entry
 * it opens. After each click the camera's exposure time and the button's text must agree with the
 * entry typed, or with the previous time when it was cancelled.
 */
#include "camera/exposure_scale.h"
#include "camera/ui/camera_dialogs.h"
#include "camera/ui/exposure_entry_dlg.h"
#include "sdk/camera/sim_camera.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The exposure group's time button opens the millisecond entry (the simulated range ends at one
// minute) and writes what was typed.
TEST(ExposureTimeButtonTest, TypedTimeReachesTheCamera) {
    SimulatedCamera camera(SimulatedCamera::MicroscopeModel(), SimSceneKind::MicroscopeSlide);
    // Automatic exposure is switched off so that it cannot change the time the test reads back.
    camera.exposure().PutAutoExposure(0);
    CameraContext context;
    context.sourceKind = 1;
    context.camera = &camera;
    auto dialog = MakeCameraDialog(CameraDialog::ExposureNtv, context);
    auto* button = qobject_cast<QPushButton*>(dialog->Control(1144));

    struct Entry {
        const char* typed; // null: cancelled
        unsigned expected;
    };
    const Entry entries[] = {{"12.5", 12500}, {nullptr, 12500}, {" 250 ", 250000}};
    for (const Entry& e : entries) {
        bool seen = false;
        // Queued before the click because click() does not return while the entry is open; the
        // timer fires inside the entry's own event loop.
        QTimer::singleShot(0, [&] {
            auto* entry = qobject_cast<CExposureTimeDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(entry, nullptr) << "the millisecond entry is open";
            seen = true;
            if (!e.typed) {
                entry->reject();
                return;
            }
            entry->edit()->setText(QString::fromLatin1(e.typed));
            entry->accept();
        });
        button->click();
        EXPECT_TRUE(seen);
        unsigned us = 0;
        camera.exposure().GetExposureTime(&us);
        EXPECT_EQ(us, e.expected) << (e.typed ? e.typed : "cancel");
        EXPECT_EQ(button->text(), FormatExposureCompact(e.expected));
    }
}

} // namespace
