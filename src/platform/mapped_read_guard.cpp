#include "platform/mapped_read_guard.h"

#include <csetjmp>
#include <csignal>
#include <mutex>

namespace {

// Where this thread's guarded copy goes on when it faults; null outside one.
thread_local sigjmp_buf* tGuardedCopy = nullptr;
struct sigaction gPreviousAction {};

void OnBusError(int signal, siginfo_t* info, void* context) {
    if (sigjmp_buf* const resume = tGuardedCopy) {
        tGuardedCopy = nullptr;
        siglongjmp(*resume, 1);
    }
    // Not a guarded copy's: to the handler that was there before.
    if ((gPreviousAction.sa_flags & SA_SIGINFO) != 0 && gPreviousAction.sa_sigaction != nullptr) {
        gPreviousAction.sa_sigaction(signal, info, context);
        return;
    }
    if (gPreviousAction.sa_handler != SIG_DFL && gPreviousAction.sa_handler != SIG_IGN) {
        gPreviousAction.sa_handler(signal);
        return;
    }
    // The default action, as if no handler had been set: a fault's instruction faults again when
    // it runs, and a signal sent by another process is sent again here.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(SIGBUS, &standard, nullptr);
    raise(signal);
}

void InstallOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_sigaction = &OnBusError;
        // Not blocked while handled: the jump out leaves the handler without returning, and a later
        // fault must be caught again without restoring the mask (a system call every copy).
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        sigaction(SIGBUS, &action, &gPreviousAction);
    });
}

} // namespace

bool RunMappedCopy(void (*copy)(void* context), void* context) {
    InstallOnce();
    sigjmp_buf resume;
    sigjmp_buf* const outer = tGuardedCopy;
    if (sigsetjmp(resume, 0) != 0) {
        tGuardedCopy = outer;
        return false;
    }
    tGuardedCopy = &resume;
    copy(context);
    tGuardedCopy = outer;
    return true;
}
