#include "platform/shared_file_lock.h"

namespace {

// A merge takes milliseconds; a holder this late is stuck, and the user's change matters more.
constexpr int kWaitMs = 10000;

} // namespace

SharedFileLock::SharedFileLock(const QString& path) : lock_(path + QStringLiteral(".merge.lock")) {
    locked_ = !path.isEmpty() && lock_.tryLock(kWaitMs);
}

SharedFileLock::~SharedFileLock() {
    if (locked_)
        lock_.unlock();
}
