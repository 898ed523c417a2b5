#pragma once
// The numbered properties of a DirectShow device's bridge chip (fbs, nxp or sam), as the capture
// library reaches them: the reads and writes the live view's areas need. By default they go to the
// capture library's chip calls; tests put a provider of their own.

#include "sdk/camera/bridge_chip.h"
#include "sdk/capture/vcore.h"

#include <functional>

class BridgeChipAccess {
public:
    virtual ~BridgeChipAccess() = default;
    // Negative on failure, as the capture library's property calls are.
    virtual int Get(BridgeChip chip, int property, int* value) = 0;
    virtual int Put(BridgeChip chip, int property, int value) = 0;
};

// The property access of a capture handle (null for none); without a provider, the capture
// library's chip calls on that handle.
using BridgeChipAccessProvider = std::function<BridgeChipAccess*(HVCORE capture)>;
void SetBridgeChipAccessProvider(BridgeChipAccessProvider provider);
BridgeChipAccess* BridgeChipAccessOf(HVCORE capture);
