#include "files/truncation_guard.h"

#include <csetjmp>
#include <csignal>
#include <mutex>

namespace {

thread_local sigjmp_buf* t_guard = nullptr;
struct sigaction g_previous {};

void PassOn(int signal, siginfo_t* info, void* context) {
    if (g_previous.sa_flags & SA_SIGINFO) {
        if (g_previous.sa_sigaction)
            g_previous.sa_sigaction(signal, info, context);
        return;
    }
    if (g_previous.sa_handler == SIG_IGN)
        return;
    if (g_previous.sa_handler == SIG_DFL || !g_previous.sa_handler) {
        // Returning would run the faulting access again: end as the default would.
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    g_previous.sa_handler(signal);
}

void OnBusError(int signal, siginfo_t* info, void* context) {
    if (sigjmp_buf* guard = t_guard) {
        t_guard = nullptr;
        siglongjmp(*guard, 1);
    }
    PassOn(signal, info, context);
}

void Install() {
    struct sigaction action {};
    action.sa_sigaction = &OnBusError;
    // Not blocked while handled, so the jump out needs no saved signal mask (no system call per read).
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, &g_previous);
}

} // namespace

bool RunGuardedAgainstTruncation(void (*copy)(void* context), void* context) {
    static std::once_flag installed;
    std::call_once(installed, Install);
    sigjmp_buf here;
    if (sigsetjmp(here, 0) != 0)
        return false;
    t_guard = &here;
    copy(context);
    t_guard = nullptr;
    return true;
}
