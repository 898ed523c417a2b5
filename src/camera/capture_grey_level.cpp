/*
 * Starts and stops the measurement through one library call; an empty area with no receiver and
 * message 0 ends it.
 */
#include "camera/capture_grey_level.h"

#include "platform/message_ids.h"
#include "sdk/capture/grey_level.h"

void CaptureGreyLevel::Start(const QRect& area, QObject* receiver) const {
    vcore_set_greycalibration(capture_, area, receiver, msg::MSG_GREY_LEVEL);
}

void CaptureGreyLevel::Stop() const {
    vcore_set_greycalibration(capture_, QRect(), nullptr, 0);
}
