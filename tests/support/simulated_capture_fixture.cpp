/*
 * Starts a simulated camera before a test and shuts the capture library down after it, so that a
 * test body begins with at least two frames counted.
 */
#include "support/simulated_capture_fixture.h"

#include "support/test_support.h"

#include <opencv2/core/utility.hpp>

void SimulatedCaptureTest::SetUp() {
#if defined(__SANITIZE_THREAD__)
    cv::setNumThreads(0); // OpenCV's pool is not instrumented: its hand-offs would read as races
#endif
    vcore_init({});
    // h stays null when no listed device has the wanted id; the assertion below reports that.
    for (const CameraDeviceInfo& device : vcore_enum_device())
        if (device.id == deviceId_)
            h = vcore_device(&frame, &view, device);
    ASSERT_NE(h, nullptr) << deviceId_.toStdString();
    vcore_get_interface(h)->PutResolutionIndex(2);
    ASSERT_GE(vcore_start(h, &frame, 2125, 0, 0, 0, 0), 0);
    ASSERT_TRUE(testsupport::WaitFor([&] { return vcore_frame_count(h) >= 2; }, 60000));
}

void SimulatedCaptureTest::TearDown() {
    vcore_stop(h);
    vcore_fini();
}
