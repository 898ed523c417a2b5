/*
 * Checks which dialog a network camera's parameter id leads to, given the source kind, the device
 * flags, astronomy mode and availability, with an empty answer where no dialog applies. The same
 * routing result carries a notice number for the two flip parameters. Whether a parameter is
 * offered at all is checked separately, from the entries in the device's own bytes.
 */
#include "camera/network_param_route.h"
#include "platform/camera_source_kind.h"

#include <gtest/gtest.h>

namespace {

using D = CameraDialog;
constexpr int kUsb = int(CameraSourceKind::UsbCamera), kNet = int(CameraSourceKind::NetworkCamera);

TEST(NetworkParamRoute, EachParameterReachesItsDialog) {
    struct Case {
        int kind;
        std::uint32_t flags;
        int id;
        std::optional<CameraDialog> dialog;
        // Rows that leave these out describe an available camera outside astronomy mode.
        bool astronomy = false;
        bool available = true;
    };
    // Many ids appear twice with one fact changed: id 4 goes to WbUvc under 0x20 but to NetCheckWb
    // under 0x10, and id 25 has a dialog only with 0x100.
    const Case cases[] = {
        {kNet, 0, 1, D::ExposureNtv},
        {kNet, 0x20, 17, D::ExposureUvc},
        {kNet, 0, 11, D::ExposureNtv},
        {kNet, 0x20, 4, D::WbUvc},
        {kNet, 0x40, 5, std::nullopt},
        {kNet, 0x10, 4, D::NetCheckWb},
        {kNet, 0, 5, D::NetOnePushWb},
        {kNet, 0, 8, D::HsbNtv},
        {kNet, 0x20, 10, D::HsbUvc},
        {kNet, 0, 13, D::Sample},
        {kNet, 0, 14, D::PowerLineUvc},
        {kNet, 0, 14, std::nullopt, true},
        {kNet, 0, 15, D::Bandwidth},
        {kNet, 0, 18, D::MiscUvcNet},
        {kNet, 0, 18, std::nullopt, true},
        {kNet, 0, 19, std::nullopt},
        {kNet, 0x40 | 0x10, 19, D::NetCheckGainWb},
        {kNet, 0x40 | 0x800, 20, D::Wb4k},
        {kNet, 0x40, 21, D::NetOnePushGainWb},
        {kNet, 0, 24, std::nullopt},
        {kNet, 0, 25, std::nullopt},
        {kNet, 0x100, 25, D::Autofocus},
        {kNet, 0, 36, D::Flip},
        {kNet, 0, 37, D::Flip},
        {kNet, 0, 99, std::nullopt},
        {kNet, 0, 1, std::nullopt, false, false},
        {kUsb, 0, 132, D::Autofocus},
        {kUsb, 0, 1, std::nullopt},
        {int(CameraSourceKind::VideoDevice), 0, 1, std::nullopt},
    };
    for (const Case& c : cases) {
        NetworkParamFacts facts;
        facts.sourceKind = c.kind;
        facts.deviceFlags = c.flags;
        facts.astronomy = c.astronomy;
        facts.available = c.available;
        EXPECT_EQ(RouteNetworkParam(facts, c.id).dialog, c.dialog)
            << "kind " << c.kind << " flags " << c.flags << " id " << c.id;
    }
}

TEST(NetworkParamRoute, FlipsAreToldToTheMainWindowWhenTheCameraOffersThem) {
    NetworkParamFacts facts;
    facts.sourceKind = kNet;
    facts.vflipAvailable = true;
    // Id 37 gives 1 and id 36 gives 2; 0 means nothing to tell.
    EXPECT_EQ(RouteNetworkParam(facts, 37).flipNotice, 1);
    EXPECT_EQ(RouteNetworkParam(facts, 36).flipNotice, 2);
    EXPECT_EQ(RouteNetworkParam(facts, 13).flipNotice, 0);
    facts.vflipAvailable = false;
    EXPECT_EQ(RouteNetworkParam(facts, 37).flipNotice, 0);

    NetCameraDevice device;
    EXPECT_TRUE(NetworkParamOffered(device, 36)) << "a zero entry is offered";
    // Entries are 16 bytes apart, so this sets the second byte of entry 36, 577 bytes past
    // kParamsAt. Nonzero there withdraws the parameter.
    device.bytes[NetCameraDevice::kParamsAt + 16 * 36 + 1] = 1;
    EXPECT_FALSE(NetworkParamOffered(device, 36));
    EXPECT_FALSE(NetworkParamOffered(device, 100000)) << "outside the record";
}

} // namespace
