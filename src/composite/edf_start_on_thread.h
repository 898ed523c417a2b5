#pragma once
// Work started on a thread of its own, for a step that overlaps it with its own; where no thread
// can be had, the work runs when its result is asked for.

#include <future>
#include <system_error>

template <typename Work> auto EdfStartOnThread(Work work) {
    try {
        return std::async(std::launch::async, work);
    } catch (const std::system_error&) {
        return std::async(std::launch::deferred, work);
    }
}
