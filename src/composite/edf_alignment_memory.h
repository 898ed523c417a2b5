#pragma once
// What alignment leaves behind before the larger steps after it. Its pairs are matched on threads
// of their own, whose allocator arenas keep the pages of every freed working picture, and the
// registration check leaves its thread the phase-correlation transforms of the reduced frame:
// without giving them back they lie under the fusion's planes (or the single pass's sums) and
// raise the job's peak by a few megabytes.

// Lets go of this thread's phase-correlation transforms and the process's plans and band weights,
// and returns the allocator's free pages (of every arena) and the working memory's
// (edf_working_memory.h) to the system.
void EdfReturnAlignmentMemory();
