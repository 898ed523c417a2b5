#pragma once
// What the parts of the image view share: sizes scaled to the screen's density and the messages the
// view sends its frame (ruler origin and mouse, zoom ratio).

#include "document/ui/screen_scale.h"
#include "platform/messages.h"
#include "platform/win32_math.h"
#include "view/ui/scope_frame.h"

#include <QPoint>
#include <QWidget>

#include <cstdint>

inline void SendToFrame(CScopeFrame* frame, int message, std::uintptr_t wparam, std::intptr_t lparam) {
    if (!frame)
        return;
    SendScopeMessage(frame, message, std::intptr_t(wparam), lparam);
}

// MSG_RULER_MOUSE carries whether the pointer is over the picture in wparam (1 over, 0 left) and
// its screen point in lparam, x in the high and y in the low 32 bits: any real point, negative ones
// of a multi-monitor desktop too.
inline std::intptr_t PackRulerPoint(QPoint global) {
    return std::intptr_t((std::uint64_t(std::uint32_t(global.x())) << 32) | std::uint32_t(global.y()));
}
inline QPoint UnpackRulerPoint(std::intptr_t packed) {
    const auto bits = std::uint64_t(packed);
    return QPoint(int(std::int32_t(bits >> 32)), int(std::int32_t(bits & 0xffffffffu)));
}
