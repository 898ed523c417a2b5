/*
 * Packs a window number, a still flag and a process id into 13 raw bytes in the machine's own byte
 * order, and reads them back.
 */
#include "document/dragged_view.h"

#include <cstring>

QByteArray DraggedViewBytes(std::uint64_t window, bool still, std::int64_t processId) {
    QByteArray bytes(13, '\0');
    std::memcpy(bytes.data(), &window, 8);
    bytes[8] = still ? 1 : 0;
    const auto pid = std::uint32_t(processId);
    std::memcpy(bytes.data() + 9, &pid, 4);
    return bytes;
}

bool ReadDraggedView(const QByteArray& bytes, DraggedView& view) {
    if (bytes.size() < 12)
        return false;
    std::memcpy(&view.window, bytes.constData(), 8);
    view.still = bytes[8] != 0;
    // With exactly 12 bytes, processId keeps the caller's value.
    if (bytes.size() >= 13)
        std::memcpy(&view.processId, bytes.constData() + 9, 4);
    return true;
}
