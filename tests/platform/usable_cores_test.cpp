/*
 * Compares the usable core count with the scheduler's affinity mask, first on the test's own
 * thread, then on one held to a single core.
 */
#include "platform/usable_cores.h"

#include <sched.h>

#include <gtest/gtest.h>

#include <thread>

// The count follows the affinity mask: a thread held to one core may use one.
TEST(UsableCores, FollowsTheAffinityMask) {
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    EXPECT_GE(usable_cores(), 1);
    EXPECT_LE(usable_cores(), CPU_COUNT(&allowed));
    int first = 0;
    while (!CPU_ISSET(first, &allowed))
        ++first;
    int inside = 0;
    // The mask is narrowed on a separate thread because it belongs to the calling thread; later
    // tests keep theirs.
    std::thread([&] {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(first, &one);
        if (sched_setaffinity(0, sizeof one, &one) == 0)
            inside = usable_cores();
        else
            inside = -1;
    }).join();
    if (inside == -1)
        GTEST_SKIP() << "the affinity mask cannot be narrowed here";
    EXPECT_EQ(inside, 1);
}
