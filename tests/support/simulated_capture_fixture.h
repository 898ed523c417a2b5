#pragma once
// A simulated camera of the capture library live at its third resolution, with no camera window:
// for the tests of what taps the capture thread (live stacking, the live composite feed).

#include "sdk/capture/vcore.h"
#include "support/camera_bench.h"

#include <QObject>
#include <QString>

#include <gtest/gtest.h>

class SimulatedCaptureTest : public ::testing::Test {
protected:
    // deviceId: the capture library's id of the simulated camera ("sim:microscope", "sim:astronomy").
    explicit SimulatedCaptureTest(QString deviceId) : deviceId_(std::move(deviceId)) {}
    void SetUp() override;
    void TearDown() override;

    CameraBench bench;
    QObject frame, view;
    HVCORE h = nullptr;

private:
    QString deviceId_;
};
