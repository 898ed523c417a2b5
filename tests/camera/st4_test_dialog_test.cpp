/*
 * Runs the pulse dialog against a simulated camera whose ports group is wrapped, so that each
 * pulse is noted as a direction and a duration and then passed on to the simulation. The dialog
 * takes its duration from the application profile, so the tests store a value before they create
 * it. The profile is shared by both tests, and each writes its own starting value.
 */
#include "camera/ui/st4_test_dialog.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/camera/sim_camera.h"
#include "support/camera_group_forwarders.h"

#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <vector>

namespace {

class PulseCountingCamera : public SimulatedCamera {
public:
    PulseCountingCamera() : SimulatedCamera(AstronomyModel(), SimSceneKind::StarField) {
        CameraGroups groups = OfferedGroups();
        InterposeGroup(groups, &CameraGroups::ports, countingPorts_);
        OfferGroups(groups);
    }
    std::vector<std::pair<int, int>> pulses;

private:
    struct CountingPorts : ForwardingPorts {
        explicit CountingPorts(std::vector<std::pair<int, int>>& pulses) : pulses(pulses) {}
        int St4Pulse(int direction, int ms) override {
            pulses.push_back({direction, ms});
            return ForwardingPorts::St4Pulse(direction, ms);
        }
        std::vector<std::pair<int, int>>& pulses;
    };
    // Keeps a reference to pulses, which is declared earlier and therefore built first and
    // destroyed last.
    CountingPorts countingPorts_{pulses};
};

TEST(St4TestDialog, StoredDurationsAreClampedIntoTheirRange) {
    for (const auto& [stored, shown] : {std::pair{50, 100}, std::pair{70000, 60000}, std::pair{1500, 1500}}) {
        settings::Put(AppProfile(), settings::kSt4PulseDuration, stored);
        PulseCountingCamera camera;
        St4TestDialog dialog(&camera, nullptr);
        EXPECT_EQ(dialog.findChild<QSpinBox*>(QStringLiteral("1039"))->value(), shown) << stored;
    }
}

TEST(St4TestDialog, APulseBlocksTheDirectionsUntilIdleAndClosingStopsIt) {
    settings::Put(AppProfile(), settings::kSt4PulseDuration, 5000);
    PulseCountingCamera camera;
    {
        St4TestDialog dialog(&camera, nullptr);
        auto* north = dialog.findChild<QPushButton*>(QStringLiteral("1346"));
        ASSERT_TRUE(north->isEnabled());
        north->click();
        EXPECT_EQ(camera.pulses, (std::vector<std::pair<int, int>>{{0, 5000}}));
        EXPECT_FALSE(north->isEnabled());
        dialog.Pulse(2); // a click while the pulse runs sends nothing
        EXPECT_EQ(camera.pulses.size(), 1u);
        // Changed while the 5000 ms pulse runs; the new value has to reach the profile by the time
        // the dialog is gone.
        dialog.findChild<QSpinBox*>(QStringLiteral("1039"))->setValue(700);
    }
    // Direction 4 with 0 ms is the stop request, sent after the one real pulse.
    EXPECT_EQ(camera.pulses.back(), (std::pair<int, int>{4, 0})) << "closing stops the pulse";
    EXPECT_EQ(camera.ports().St4Idle(), 1);
    EXPECT_EQ(settings::Get(AppProfile(), settings::kSt4PulseDuration), 700);
}

} // namespace
