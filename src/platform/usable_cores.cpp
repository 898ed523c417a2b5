#include "platform/usable_cores.h"

#include <sched.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <thread>

namespace {

int cores_in_affinity_mask() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return int(std::max(1u, std::thread::hardware_concurrency()));
    return std::max(1, CPU_COUNT(&set));
}

// The cgroup (version 2) this process belongs to, from /proc/self/cgroup's "0::/path" line.
std::string own_cgroup_folder() {
    std::ifstream in("/proc/self/cgroup");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("0::", 0) == 0)
            return "/sys/fs/cgroup" + line.substr(3);
    return {};
}

// Cores' worth of CPU time the cgroup allows ("quota period" in cpu.max, rounded up); 0 for no limit.
int cgroup_quota_cores() {
    const std::string folder = own_cgroup_folder();
    if (folder.empty())
        return 0;
    std::ifstream in(folder + "/cpu.max");
    std::string quota;
    double period = 0;
    if (!(in >> quota >> period) || quota == "max" || period <= 0)
        return 0;
    try {
        return std::max(1, int(std::ceil(std::stod(quota) / period)));
    } catch (...) {
        return 0;
    }
}

} // namespace

int usable_cores() {
    static const int quota = cgroup_quota_cores();
    const int mask = cores_in_affinity_mask();
    return quota > 0 ? std::min(mask, quota) : mask;
}
