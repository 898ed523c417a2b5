#pragma once
// The numbered properties of a DirectShow device's bridge chip (fbs, nxp or sam), as the capture
// library reaches them: the reads and writes the live view's areas need, through the capture
// library's chip calls.

#include "sdk/camera/bridge_chip.h"
#include "sdk/capture/vcore.h"

class BridgeChipAccess {
public:
    virtual ~BridgeChipAccess() = default;
    // Negative on failure, as the capture library's property calls are.
    virtual int Get(BridgeChip chip, int property, int* value) = 0;
    virtual int Put(BridgeChip chip, int property, int value) = 0;
};

// The property access of a capture handle (null for none): the capture library's chip calls on it.
BridgeChipAccess* BridgeChipAccessOf(HVCORE capture);
