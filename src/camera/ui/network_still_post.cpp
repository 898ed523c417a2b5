/*
 * Turns a still delivered by callback into a posted message that owns its data. Nothing in the
 * message points into the caller's buffers.
 */
#include "camera/ui/network_still_post.h"

#include "camera/camera_session.h"
#include "platform/messages.h"

#include <QObject>

#include <memory>

int OnNetworkStillCaptured(void* mainWindow, const std::uint8_t* bytes, std::size_t count,
                           const BITMAPINFOHEADER* header, int target) {
    auto packet = std::make_unique<NetworkStillPacket>();
    if (bytes && count)
        packet->bytes.assign(bytes, bytes + count);
    // hasHeader tells the receiver whether a header came, since the packet's own header is zeroed
    // otherwise.
    if (header) {
        packet->header = *header;
        packet->hasHeader = true;
    }
    if (!mainWindow)
        return 0;
    PostScopeMessage(static_cast<QObject*>(mainWindow), CameraMsg::NetworkStill, 0, target,
                     MakePayload(std::move(packet)));
    return 1;
}
