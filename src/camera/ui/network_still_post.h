#pragma once
// A network camera's still on its way to the main window: the network SDK's still callback copies
// what it delivers and posts it (CameraMsg::NetworkStill), the main window's handler takes the copy.

#include "platform/win32_types.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A copy of the network SDK's still on its way to the main window.
struct NetworkStillPacket {
    std::vector<std::uint8_t> bytes;
    BITMAPINFOHEADER header{};
    bool hasHeader = false;
};

// The network SDK's still callback: copies what it delivers and posts it to the main window.
int OnNetworkStillCaptured(void* mainWindow, const std::uint8_t* bytes, std::size_t count,
                           const BITMAPINFOHEADER* header, int target);
