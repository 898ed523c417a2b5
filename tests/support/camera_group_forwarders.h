/*
 * Lets a test camera stand between a caller and a camera's capability groups. Each forwarder
 * implements one group interface by passing arguments and result codes unchanged to its inner
 * group, and a derived class overrides just the calls it wants to see. InterposeGroup links the
 * two by swapping the pointer in the camera's group table. Calls that the inner group makes on
 * itself do not pass through the forwarder.
 */
#pragma once
// Capability groups that hand every call on to another group, for test cameras that watch a few of
// a group's calls: a test camera derives from the forwarder, overrides the calls it watches and
// offers itself in place of the camera's own group (InterposeGroup).

#include "sdk/camera/native_camera.h"

#include <utility>

// Makes `group` the camera's group at `slot`, handing its calls to the group offered before.
// Called from the constructor of a camera derived from the simulated camera.
template <class Forwarder, class Group>
void InterposeGroup(CameraGroups& groups, Group* CameraGroups::*slot, Forwarder& group) {
    // The exchange reads the old pointer before overwriting it, so the slot must already hold a
    // group. Interposing the same forwarder twice in one slot would make it its own inner group
    // and its calls would recurse without end. The table keeps a bare pointer, so the forwarder
    // has to live as long as the table is used.
    group.inner = std::exchange(groups.*slot, &group);
}

class ForwardingTriggerControls : public CameraTriggerControls {
public:
    // Not owned, and null until InterposeGroup sets it; no call may arrive before that.
    CameraTriggerControls* inner = nullptr;
    int Trigger(int count) override { return inner->Trigger(count); }
    // Constness stops at the pointer, so a const getter can still forward. An override in a test
    // camera must repeat the const, or it becomes a separate method that the interface does not
    // call.
    int GetTriggerExposure(TriggerExposureKind kind, unsigned* us) const override {
        return inner->GetTriggerExposure(kind, us);
    }
    int PutTriggerExposure(TriggerExposureKind kind, unsigned us) override {
        return inner->PutTriggerExposure(kind, us);
    }
    int GetTriggerTiming(TriggerTiming* timing) const override { return inner->GetTriggerTiming(timing); }
    int IoControl(int line, int operation, int value, int* out) override {
        return inner->IoControl(line, operation, value, out);
    }
};

// Rectangles are handed on as they came, without range checks, so limits and refusals are those of
// the inner group.
class ForwardingAreaControls : public CameraAreaControls {
public:
    CameraAreaControls* inner = nullptr;
    int GetWhiteBalanceArea(CameraAreaRect* a) const override { return inner->GetWhiteBalanceArea(a); }
    int PutWhiteBalanceArea(const CameraAreaRect& a) override { return inner->PutWhiteBalanceArea(a); }
    int GetExposureArea(CameraAreaRect* a) const override { return inner->GetExposureArea(a); }
    int PutExposureArea(const CameraAreaRect& a) override { return inner->PutExposureArea(a); }
    int GetBlackBalanceArea(CameraAreaRect* a) const override { return inner->GetBlackBalanceArea(a); }
    int PutBlackBalanceArea(const CameraAreaRect& a) override { return inner->PutBlackBalanceArea(a); }
};

class ForwardingLevelControls : public CameraLevelControls {
public:
    CameraLevelControls* inner = nullptr;
    // Array parameters are plain pointers in C++, so the inner group writes straight into the
    // caller's four low and four high entries.
    int GetLevels(std::uint16_t low[4], std::uint16_t high[4]) const override {
        return inner->GetLevels(low, high);
    }
    int PutLevels(const std::uint16_t low[4], const std::uint16_t high[4]) override {
        return inner->PutLevels(low, high);
    }
    int AutoLevels() override { return inner->AutoLevels(); }
    // The callback is moved on and not kept here. Histograms then go from the inner group directly
    // to the receiver, so a test that wants to see them must wrap the callback before forwarding
    // it.
    int SetHistogramCallback(HistogramCallback cb) override {
        return inner->SetHistogramCallback(std::move(cb));
    }
    int SetBinHistogramCallback(BinHistogramCallback cb) override {
        return inner->SetBinHistogramCallback(std::move(cb));
    }
};

class ForwardingPictureControls : public CameraPictureControls {
public:
    CameraPictureControls* inner = nullptr;
    int GetHue(int* v) const override { return inner->GetHue(v); }
    int PutHue(int v) override { return inner->PutHue(v); }
    int GetSaturation(int* v) const override { return inner->GetSaturation(v); }
    int PutSaturation(int v) override { return inner->PutSaturation(v); }
    int GetBrightness(int* v) const override { return inner->GetBrightness(v); }
    int PutBrightness(int v) override { return inner->PutBrightness(v); }
    int GetContrast(int* v) const override { return inner->GetContrast(v); }
    int PutContrast(int v) override { return inner->PutContrast(v); }
    int GetGamma(int* v) const override { return inner->GetGamma(v); }
    int PutGamma(int v) override { return inner->PutGamma(v); }
    int GetNegative(int* v) const override { return inner->GetNegative(v); }
    int PutNegative(int v) override { return inner->PutNegative(v); }
    int GetChrome(int* v) const override { return inner->GetChrome(v); }
    int PutChrome(int v) override { return inner->PutChrome(v); }
    int GetColorMode(int* grey) const override { return inner->GetColorMode(grey); }
    // As with the histograms, notices bypass the forwarder once the callback is registered.
    int SetColorModeCallback(NoticeCallback cb) override {
        return inner->SetColorModeCallback(std::move(cb));
    }
};

// Buffers are passed by pointer without a copy, so lengths and capacities describe the caller's
// own memory, which must stay valid for the call.
class ForwardingPorts : public CameraPorts {
public:
    CameraPorts* inner = nullptr;
    int St4Pulse(int direction, int milliseconds) override {
        return inner->St4Pulse(direction, milliseconds);
    }
    int St4Idle() const override { return inner->St4Idle(); }
    int WriteUart(const std::uint8_t* data, int length) override { return inner->WriteUart(data, length); }
    int ReadUart(std::uint8_t* data, int capacity) override { return inner->ReadUart(data, capacity); }
    int VendorRequest(bool obscure, std::uint8_t request, int direction, std::uint16_t index,
                      std::uint16_t value, std::uint8_t* data, std::uint32_t length,
                      std::uint32_t* transferred) override {
        return inner->VendorRequest(obscure, request, direction, index, value, data, length, transferred);
    }
};
