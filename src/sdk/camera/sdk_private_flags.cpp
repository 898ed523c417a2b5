/*
 * Holds three independent process-wide atomics and changes the two flag words by a masked
 * read-modify-write, so callers on several threads need no lock.
 */
#include "sdk/camera/sdk_private_flags.h"

#include <atomic>

namespace {

std::atomic<std::uint32_t> usbFlags{0};
std::atomic<std::uint32_t> networkFlags{0};
std::atomic<bool> uvcDebug{false};

void PutMasked(std::atomic<std::uint32_t>& word, std::uint32_t value, std::uint32_t mask) {
    std::uint32_t old = word.load();
    // A failed exchange reloads old, so bits another thread has just changed outside the mask
    // survive.
    while (!word.compare_exchange_weak(old, (old & ~mask) | (value & mask))) {
    }
}

} // namespace

std::uint32_t DllgetPrivateFlag() {
    return usbFlags;
}

void DllputPrivateFlag(std::uint32_t value, std::uint32_t mask) {
    PutMasked(usbFlags, value, mask);
}

std::uint32_t Orvipan_get_PriFlag() {
    return networkFlags;
}

void Orvipan_PriFlag(std::uint32_t value, std::uint32_t mask) {
    PutMasked(networkFlags, value, mask);
}

void Tivlan_put_debug(bool on) {
    uvcDebug = on;
}

bool Tivlan_get_debug() {
    return uvcDebug;
}
