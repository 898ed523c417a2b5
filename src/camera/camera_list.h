#pragma once
// The application's one list of cameras that can be opened: the capture library's sources,
// narrowed to the configured USB devices and renamed as configured, with change detection so that
// menus and lists are rebuilt only when something changed.

#include "config/app_identity.h"
#include "sdk/capture/vcore.h"

#include <QString>

#include <vector>

// "usb#(P)|(Q).*\\global" for the configured device patterns; empty without patterns or when
// factory mode shows every device.
QString BuildDeviceFilter(const std::vector<ExmlDevice>& devices, bool factoryModeOff);

class CameraList {
public:
    using Enumerator = std::vector<CameraDeviceInfo> (*)(const QString& filter);

    // Rebuilds the list from the sources `enumerate` finds (the capture library's, through the
    // camera session: EnumerateCameras()); true when it differs from the previous one (count,
    // order, ids or names).
    bool Enumerate(const std::vector<ExmlDevice>& devices, bool factoryModeOff, Enumerator enumerate);
    const std::vector<CameraDeviceInfo>& rows() const { return rows_; }

private:
    std::vector<CameraDeviceInfo> rows_;
};

// The process-wide list.
CameraList& Cameras();
