#include "sdk/camera/native_camera.h"
#include "sdk/camera/sim_camera.h"
#include "sdk/camera/sim_tec.h"

#include <gtest/gtest.h>

namespace {

TEST(SimTecTest, VoltageFollowsTheHeatPumped) {
    struct Case {
        SimTecInput input;
        int tenths;
    };
    const Case cases[] = {
        {{false, 25, 0, -10, 35}, 0},                        // off: no drive whatever the temperatures
        {{true, 25, 25, 25, 35}, 0},                         // on at ambient with nothing to do
        {{true, 25, -10, -10, 35}, kSimTecMaxVoltageTenths}, // holding the deepest difference
        {{true, 25, 7.5, 7.5, 35}, 60},                      // holding half of it
        {{true, 25, 25, 15, 35}, 103},                       // pulling down from ambient: 3 x 10/35
        {{true, 25, 25, -10, 35}, kSimTecMaxVoltageTenths},  // far from the target: full drive
        {{true, 25, 0, 10, 35}, 86},                         // below the target: only holding, 25/35
    };
    for (const Case& c : cases)
        EXPECT_EQ(SimTecVoltageTenths(c.input), c.tenths) << c.input.sensorC << " " << c.input.targetC;
}

TEST(SimTecTest, CooledCameraAnswersOptions32And33) {
    SimulatedCamera camera(SimulatedCamera::AstronomyModel(), SimSceneKind::StarField);
    int maximum = 0, voltage = -1;
    ASSERT_EQ(camera.GetOption(CameraOption::TecMaxVoltage, &maximum), 0);
    EXPECT_EQ(maximum, kSimTecMaxVoltageTenths);
    ASSERT_EQ(camera.GetOption(CameraOption::TecVoltage, &voltage), 0);
    EXPECT_EQ(voltage, 0) << "the cooler starts off";
    ASSERT_EQ(camera.cooling().PutCooler(1), 0);
    ASSERT_EQ(camera.GetOption(CameraOption::TecVoltage, &voltage), 0);
    EXPECT_EQ(voltage, kSimTecMaxVoltageTenths) << "switched on far above its target: full drive";

    SimulatedCamera uncooled(SimulatedCamera::MicroscopeModel(), SimSceneKind::MicroscopeSlide);
    EXPECT_LT(uncooled.GetOption(CameraOption::TecMaxVoltage, &maximum), 0);
    EXPECT_LT(uncooled.GetOption(CameraOption::TecVoltage, &voltage), 0);
}

} // namespace
