#pragma once
// The drag format of a live image window dragged out by its picture: the window's identity (8
// bytes), a still flag (1 byte: the receiver asks for a still image) and the process id (4 bytes).
// The drop target asks the window it names for a capture, and honours only windows of its own.

#include <QByteArray>
#include <QString>

#include <cstdint>

inline const QString kDraggedViewMime =
    QStringLiteral("application/x-scope-{C78DE6ED-FB98-41ee-B8B9-6B88E12B65FD}");

QByteArray DraggedViewBytes(std::uint64_t window, bool still, std::int64_t processId);

struct DraggedView {
    std::uint64_t window = 0;
    bool still = false;
    std::uint32_t processId = 0;
};

// False for fewer than 12 bytes.
bool ReadDraggedView(const QByteArray& bytes, DraggedView& view);
