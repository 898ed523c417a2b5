#pragma once
// The simulated camera's notice callbacks (colour mode changed, exposure changed by the camera): set
// from any thread, called on the camera's threads. A notice is never called after its callback was
// withdrawn: the call holds the same lock as the change.

#include "sdk/camera/native_camera.h"

#include <mutex>

class SimNotice {
public:
    void Set(NativeCameraInterface::NoticeCallback callback) {
        std::lock_guard lock(mutex_);
        callback_ = std::move(callback);
    }
    void Fire() {
        std::lock_guard lock(mutex_);
        if (callback_)
            callback_();
    }

private:
    std::mutex mutex_;
    NativeCameraInterface::NoticeCallback callback_;
};
