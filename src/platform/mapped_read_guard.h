#pragma once
// Reads through a mapping of a file fault when the file was shortened after it was mapped: the
// processor finds no page behind the bytes and the kernel sends SIGBUS, which would end the program.
// A copy run here is stopped there instead and reported as failed, as a short read would be.

// Runs copy(context) on this thread; false when it touched mapped bytes the file no longer holds
// (it stopped part way). Other SIGBUS signals go to the handler that was there before, or end the
// program as they would have.
bool RunMappedCopy(void (*copy)(void* context), void* context);

template <typename Copy> bool RunMappedCopy(Copy& copy) {
    return RunMappedCopy([](void* context) { (*static_cast<Copy*>(context))(); }, &copy);
}
