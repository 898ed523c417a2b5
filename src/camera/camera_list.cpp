/*
 * Builds the device filter, asks the given enumerator for the sources, renames the configured ones
 * and compares the result with the previous rows.
 */
#include "camera/camera_list.h"

#include "platform/camera_source_kind.h"

QString BuildDeviceFilter(const std::vector<ExmlDevice>& devices, bool factoryModeOff) {
    if (!factoryModeOff || devices.empty())
        return {};
    QString filter = QStringLiteral("usb#");
    for (std::size_t i = 0; i < devices.size(); ++i) {
        if (i)
            filter += u'|';
        filter += u'(' + devices[i].pidvid + u')';
    }
    return filter + QStringLiteral(".*\\\\global");
}

bool CameraList::Enumerate(const std::vector<ExmlDevice>& devices, bool factoryModeOff,
                           Enumerator enumerate) {
    auto signature = [](const CameraDeviceInfo& r) { return r.id + r.name; };
    // The old signatures are taken before rows_ is replaced, and the new rows are compared after
    // renaming, so a configured name does not show up as a change each time.
    std::vector<QString> old;
    for (const auto& r : rows_)
        old.push_back(signature(r));

    std::vector<CameraDeviceInfo> fresh = enumerate(BuildDeviceFilter(devices, factoryModeOff));
    for (CameraDeviceInfo& row : fresh) {
        if (row.kind != int(CameraSourceKind::VideoDevice))
            continue;
        // A configured device gives its name to the first device whose identifier holds its pattern.
        for (const ExmlDevice& d : devices) {
            // An empty pattern must be skipped, since every identifier contains it.
            if (!d.name.isEmpty() && !d.pidvid.isEmpty() && row.id.contains(d.pidvid)) {
                row.name = d.name;
                break;
            }
        }
    }
    rows_ = std::move(fresh);
    if (old.size() != rows_.size())
        return true;
    // Rows are compared by position, so the same cameras in another order count as a change.
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (signature(rows_[i]) != old[i])
            return true;
    return false;
}

CameraList& Cameras() {
    static CameraList list;
    return list;
}
