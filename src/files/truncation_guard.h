#pragma once
// Reading a file through a memory mapping while another program may shorten the file: a page past
// the new end raises SIGBUS, which would end the process. A guarded read is abandoned instead and
// reports false. SIGBUS raised anywhere else goes to whoever handled it before.

// Runs copy(context) on this thread; false when the mapping lost pages under it. The copy must
// hold nothing that needs destroying (it may be left half way), and write nothing but its target.
bool RunGuardedAgainstTruncation(void (*copy)(void* context), void* context);
