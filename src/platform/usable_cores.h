#pragma once
// How many cores this process may really run on: the CPU affinity mask it was started with (taskset,
// a container's cpuset) and the cgroup's CPU quota, not the number of cores the machine has.

// At least 1. The affinity mask is read on every call (it may change); the quota once.
int usable_cores();
