#pragma once
// The camera's ports beside the picture: the ST4 guide port, the UART and USB vendor requests.
// Cameras without them fail (negative).

#include <cstdint>

class CameraPorts {
public:
    virtual ~CameraPorts() = default;

    // A guide pulse moves the mount in a direction (0 north, 1 south, 2 east, 3 west) for a number
    // of milliseconds; direction 4 stops a running pulse. St4Idle is 1 while no pulse runs and 0
    // while one does.
    virtual int St4Pulse(int /*direction*/, int /*milliseconds*/) { return -1; }
    virtual int St4Idle() const { return -1; }
    // Bytes sent, and bytes received up to the capacity (the count read).
    virtual int WriteUart(const std::uint8_t* /*data*/, int /*length*/) { return -1; }
    virtual int ReadUart(std::uint8_t* /*data*/, int /*capacity*/) { return -1; }
    // A USB vendor request: direction 0 sends `length` bytes of `data`, direction 1 reads up to
    // `length` bytes into it; *transferred counts the bytes moved. 0 on success, else a negative
    // HRESULT (0x80004005 for a request the camera refuses).
    virtual int VendorRequest(bool /*obscure*/, std::uint8_t /*request*/, int /*direction*/,
                              std::uint16_t /*index*/, std::uint16_t /*value*/, std::uint8_t* /*data*/,
                              std::uint32_t /*length*/, std::uint32_t* /*transferred*/) {
        return -1;
    }
};
