#pragma once
// The numbered properties of a DirectShow device's bridge chip (fbs, nxp or sam), as the capture
// library reaches them. Only the reads and writes the live view's areas need are declared here; the
// capture library's own property store supplies an implementation through the provider.

#include "sdk/capture/vcore.h"

#include <functional>

enum class BridgeChip { Fbs, Nxp, Sam };

class BridgeChipAccess {
public:
    virtual ~BridgeChipAccess() = default;
    // Negative on failure, as the capture library's property calls are.
    virtual int Get(BridgeChip chip, int property, int* value) = 0;
    virtual int Put(BridgeChip chip, int property, int value) = 0;
};

// The property access of a capture handle; null when the device has none.
using BridgeChipAccessProvider = std::function<BridgeChipAccess*(HVCORE capture)>;
void SetBridgeChipAccessProvider(BridgeChipAccessProvider provider);
BridgeChipAccess* BridgeChipAccessOf(HVCORE capture);
