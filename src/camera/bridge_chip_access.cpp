#include "camera/bridge_chip_access.h"

namespace {

BridgeChipAccessProvider& ProviderSlot() {
    static BridgeChipAccessProvider provider;
    return provider;
}

} // namespace

void SetBridgeChipAccessProvider(BridgeChipAccessProvider provider) {
    ProviderSlot() = std::move(provider);
}

BridgeChipAccess* BridgeChipAccessOf(HVCORE capture) {
    return ProviderSlot() ? ProviderSlot()(capture) : nullptr;
}
