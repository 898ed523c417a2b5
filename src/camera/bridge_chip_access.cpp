#include "camera/bridge_chip_access.h"

#include "sdk/capture/vcore_device.h"

#include <map>
#include <memory>
#include <mutex>

namespace {

BridgeChipAccessProvider& ProviderSlot() {
    static BridgeChipAccessProvider provider;
    return provider;
}

// The capture library's chip calls on one handle; a chip the device does not have fails there.
class CaptureLibraryChips final : public BridgeChipAccess {
public:
    explicit CaptureLibraryChips(HVCORE capture) : capture_(capture) {}
    int Get(BridgeChip chip, int property, int* value) override {
        switch (chip) {
        case BridgeChip::Fbs:
            return vcore_get_fbs(capture_, property, value);
        case BridgeChip::Nxp:
            return vcore_get_nxp(capture_, property, value);
        case BridgeChip::Sam:
            return vcore_get_sam(capture_, property, value);
        default:
            return -1;
        }
    }
    int Put(BridgeChip chip, int property, int value) override {
        switch (chip) {
        case BridgeChip::Fbs:
            return vcore_put_fbs(capture_, property, value);
        case BridgeChip::Nxp:
            return vcore_put_nxp(capture_, property, value);
        case BridgeChip::Sam:
            return vcore_put_sam(capture_, property, value);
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

void SetBridgeChipAccessProvider(BridgeChipAccessProvider provider) {
    ProviderSlot() = std::move(provider);
}

BridgeChipAccess* BridgeChipAccessOf(HVCORE capture) {
    if (ProviderSlot())
        return ProviderSlot()(capture);
    return capture ? CaptureLibraryAccess(capture) : nullptr;
}
