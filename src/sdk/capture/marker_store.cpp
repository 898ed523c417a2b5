/*
 * Keeps one process-wide set of marker records and copies them in and out whole. The getters and
 * setters share one template that checks the index and holds the store's single mutex during the
 * copy, so a reader never gets a half-written record.
 */
#include "sdk/capture/marker_store.h"

#include <array>
#include <mutex>

namespace {

struct Store {
    std::mutex mutex;
    std::array<MarkerGeometry, kMarkerRecords> geometry{};
    std::array<MarkerText, kMarkerRecords> text{};
};

Store& TheStore() {
    static Store store;
    return store;
}

// A null `in` or `out` skips that half of the copy, so a getter given a null `out` still returns
// true for a valid index.
template <typename Record, std::size_t N>
bool Copy(std::array<Record, N>& records, int index, const Record* in, Record* out) {
    if (index < 0 || index >= int(N))
        return false;
    std::lock_guard lock(TheStore().mutex);
    if (in)
        records[std::size_t(index)] = *in;
    if (out)
        *out = records[std::size_t(index)];
    return true;
}

} // namespace

bool marker_get_markergeo(int index, MarkerGeometry* out) {
    return Copy(TheStore().geometry, index, static_cast<const MarkerGeometry*>(nullptr), out);
}

bool marker_set_markergeo(int index, const MarkerGeometry& record) {
    return Copy(TheStore().geometry, index, &record, static_cast<MarkerGeometry*>(nullptr));
}

bool marker_get_markertxt(int index, MarkerText* out) {
    return Copy(TheStore().text, index, static_cast<const MarkerText*>(nullptr), out);
}

bool marker_set_markertxt(int index, const MarkerText& record) {
    return Copy(TheStore().text, index, &record, static_cast<MarkerText*>(nullptr));
}
