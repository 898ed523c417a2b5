/*
 * Runs one background thread that interrupts Lua calls which pass their deadline. A caller
 * registers its state with a flag, a deadline and a hook; the thread sleeps until the earliest
 * pending deadline, then sets the flag and arms the hook. One mutex guards the table of calls. The
 * flag and the state must stay alive until the matching release.
 */
#include "reports/scripting/lua_watchdog.h"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

class Watchdog {
public:
    ~Watchdog() {
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        wake_.notify_one();
        if (thread_.joinable())
            thread_.join();
    }

    void Watch(lua_State* L, std::atomic<bool>* expired, Clock::time_point deadline, lua_Hook hook) {
        bool notify = false;
        {
            std::lock_guard lock(mutex_);
            if (!thread_.joinable())
                thread_ = std::thread([this] { Run(); });
            // A state watched again replaces its earlier entry, with stopped cleared.
            calls_[L] = {expired, deadline, hook, false};
            // The thread sleeps until its earliest deadline: wake it only for an earlier one.
            notify = deadline < wakeAt_;
        }
        if (notify)
            wake_.notify_one();
    }

    void Release(lua_State* L) {
        // Waits for a scan in progress, since Run holds the mutex except while it sleeps.
        std::lock_guard lock(mutex_);
        calls_.erase(L);
    }

private:
    struct Call {
        std::atomic<bool>* expired;
        Clock::time_point deadline;
        lua_Hook hook;
        bool stopped;
    };

    void Run() {
        std::unique_lock lock(mutex_);
        while (!quit_) {
            const Clock::time_point now = Clock::now();
            // A released call can leave the old wake time too early: the thread then wakes once
            // for nothing and recomputes it here.
            wakeAt_ = Clock::time_point::max();
            for (auto& [L, call] : calls_) {
                if (call.stopped)
                    continue;
                if (call.deadline <= now) {
                    // The flag is set before the hook is armed, so a hook fired by this arming
                    // finds it already set.
                    call.expired->store(true);
                    lua_sethook(L, call.hook, LUA_MASKCOUNT, 1);
                    call.stopped = true;
                } else {
                    wakeAt_ = std::min(wakeAt_, call.deadline);
                }
            }
            if (wakeAt_ == Clock::time_point::max())
                wake_.wait(lock);
            else
                wake_.wait_until(lock, wakeAt_);
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::map<lua_State*, Call> calls_;
    Clock::time_point wakeAt_ = Clock::time_point::max();
    bool quit_ = false;
    std::thread thread_;
};

Watchdog& TheWatchdog() {
    static Watchdog watchdog;
    return watchdog;
}

} // namespace

void WatchLuaCall(lua_State* L, std::atomic<bool>* expired, Clock::time_point deadline, lua_Hook hook) {
    TheWatchdog().Watch(L, expired, deadline, hook);
}

void ReleaseLuaCall(lua_State* L) {
    TheWatchdog().Release(L);
}
