#pragma once
// Where alignment and the registration check take their working memory: pictures and transform
// arrays of 128 KiB or more made on a thread inside a scope come from one process-wide working heap
// (edf_working_heap.h) instead of the C library, which maps each such block afresh and faults it
// in 4 KiB at a time. Threads that a scope's thread starts for the step (its pair matchers and
// helpers) work in it too. When the last scope of the process closes, the heap's free pages go
// back to the system, so that what alignment used does not lie under the fusion that follows.
//
// OpenCV's matrices reach the heap through an allocator of ours that is OpenCV's default for the
// whole process and hands everything outside a scope (and every small block) to OpenCV's own.
// Builds with a sanitiser leave every block to the C library, where the sanitiser sees it.

#include <cstddef>

class EdfWorkingMemoryScope {
public:
    EdfWorkingMemoryScope() : EdfWorkingMemoryScope(true) {}
    // Open only when `open`: a thread started for a step passes whether its starter was in a scope.
    explicit EdfWorkingMemoryScope(bool open);
    ~EdfWorkingMemoryScope();
    EdfWorkingMemoryScope(const EdfWorkingMemoryScope&) = delete;
    EdfWorkingMemoryScope& operator=(const EdfWorkingMemoryScope&) = delete;

private:
    bool open_;
};

// Whether this thread is inside a scope: a thread it starts for the step opens one of its own.
bool EdfInWorkingMemory();

// A block of `bytes` from the working heap when this thread is in a scope and the block is large,
// else nullptr (the caller allocates as it would have). Starts on a 4 KiB boundary.
void* EdfWorkingAllocate(std::size_t bytes);
// Frees a block of the working heap; false for any other pointer, which the caller frees itself.
bool EdfWorkingFree(void* block);
// Gives the working heap's free pages back to the system unless a scope is open (its blocks
// freed after the last scope closed, such as a thread's kept transforms, are back only now).
void EdfWorkingMemoryGiveBack();
// Whether p lies in the working heap.
bool EdfWorkingOwns(const void* p);

// What the working heap holds now; all zero where it is not used (builds with a sanitiser).
struct EdfWorkingMemoryUse {
    bool used = false;
    std::size_t blocksHandedOut = 0; // since the process started
    std::size_t bytesInUse = 0;
    std::size_t bytesResident = 0;
};
EdfWorkingMemoryUse EdfWorkingMemoryNow();
