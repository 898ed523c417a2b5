#pragma once
// What the parts of the image view share: sizes scaled to the screen's density and the messages the
// view sends its frame (ruler origin and mouse, zoom ratio).

#include "platform/messages.h"
#include "platform/win32_math.h"
#include "view/ui/scope_frame.h"

#include <QWidget>

#include <cstdint>

inline int ScaleForDpi(const QWidget* w, int px) {
    return MulDiv(px, w->logicalDpiY(), 96);
}

inline void SendToFrame(CScopeFrame* frame, int message, std::uintptr_t wparam, std::intptr_t lparam) {
    if (!frame)
        return;
    SendScopeMessage(frame, message, std::intptr_t(wparam), lparam);
}
