// SANE's thread helper runs a backend's page reader with asynchronous cancellation, and the test
// device cancels its reader at every page's end. A thread stopped that way inside free()
// keeps malloc's arena lock; its own exit then waits on that lock and the join in sane_read never
// returns. The programs that scan through the test device take cancellation at the next
// cancellation point instead: the reader's write to its pipe and its sleeps are such points.
//
// This file is linked as an object into those programs and exported from them (see
// scope_test_sane_device in CMakeLists.txt), so the backend's call binds here before the C library.

#include "support/sane_reader_deferred_cancel.h"

#include <dlfcn.h>
#include <pthread.h>

extern "C" int pthread_setcanceltype(int type, int* oldType) {
    using SetCancelType = int (*)(int, int*);
    static const auto libraryCall =
        reinterpret_cast<SetCancelType>(dlsym(RTLD_NEXT, "pthread_setcanceltype"));
    (void)type;
    return libraryCall(PTHREAD_CANCEL_DEFERRED, oldType);
}

bool SaneReaderCancelIsDeferred() {
    return dlsym(RTLD_DEFAULT, "pthread_setcanceltype") == reinterpret_cast<void*>(&pthread_setcanceltype);
}
