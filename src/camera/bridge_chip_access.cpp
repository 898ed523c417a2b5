#include "camera/bridge_chip_access.h"

#include "camera/capture_device.h"

#include <map>
#include <memory>
#include <mutex>

namespace {

// The capture library's chip calls on one handle; a chip the device does not have fails there.
class CaptureLibraryChips final : public BridgeChipAccess {
public:
    explicit CaptureLibraryChips(HVCORE capture) : capture_(capture) {}
    int Get(BridgeChip chip, int property, int* value) override {
        switch (chip) {
        case BridgeChip::Fbs:
            return CaptureDevice(capture_).GetFbs(property, value);
        case BridgeChip::Nxp:
            return CaptureDevice(capture_).GetNxp(property, value);
        case BridgeChip::Sam:
            return CaptureDevice(capture_).GetSam(property, value);
        default:
            return -1;
        }
    }
    int Put(BridgeChip chip, int property, int value) override {
        switch (chip) {
        case BridgeChip::Fbs:
            return CaptureDevice(capture_).PutFbs(property, value);
        case BridgeChip::Nxp:
            return CaptureDevice(capture_).PutNxp(property, value);
        case BridgeChip::Sam:
            return CaptureDevice(capture_).PutSam(property, value);
        default:
            return -1;
        }
    }

private:
    HVCORE capture_;
};

// One access object per handle, kept for the program's life: callers hold the pointer while a
// drag lasts, and a handle's object holds nothing but the handle.
BridgeChipAccess* CaptureLibraryAccess(HVCORE capture) {
    static std::mutex mutex;
    static std::map<HVCORE, std::unique_ptr<CaptureLibraryChips>> objects;
    std::lock_guard lock(mutex);
    auto& object = objects[capture];
    if (!object)
        object = std::make_unique<CaptureLibraryChips>(capture);
    return object.get();
}

} // namespace

BridgeChipAccess* BridgeChipAccessOf(HVCORE capture) {
    return capture ? CaptureLibraryAccess(capture) : nullptr;
}
