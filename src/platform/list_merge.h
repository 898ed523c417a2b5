#pragma once
// Three-way merge of a list that several running instances keep in one per-user file: each holds
// the list as it last read or wrote it (the base), edits its own copy (ours), and finds on disk what
// the others wrote meanwhile (theirs). What this instance added, changed or removed since the base
// is applied to theirs; the rest stays as the others left it. Items are matched by a key (a name);
// keys are taken as unique within a list, the first of equals counting.

#include <algorithm>
#include <cstddef>
#include <vector>

template <class T, class KeyOf>
std::vector<T> MergeListChanges(const std::vector<T>& base, const std::vector<T>& ours,
                                const std::vector<T>& theirs, KeyOf keyOf) {
    // Only one side changed: it is taken as it stands, order included.
    if (theirs == base)
        return ours;
    if (ours == base)
        return theirs;
    const auto find = [&keyOf](auto& list, const auto& key) {
        return std::find_if(list.begin(), list.end(), [&](const T& item) { return keyOf(item) == key; });
    };
    std::vector<T> merged = theirs;
    // Removed here: removed there too.
    for (const T& item : base)
        if (find(ours, keyOf(item)) == ours.end())
            if (auto gone = find(merged, keyOf(item)); gone != merged.end())
                merged.erase(gone);
    // Added or changed here: taken over, a new item after the one it follows here and after what the
    // others added there before it.
    const auto addedThere = [&](const T& item) {
        return find(base, keyOf(item)) == base.end() && find(ours, keyOf(item)) == ours.end();
    };
    for (std::size_t i = 0; i < ours.size(); ++i) {
        const T& item = ours[i];
        const auto before = find(base, keyOf(item));
        if (before != base.end() && *before == item)
            continue;
        if (auto there = find(merged, keyOf(item)); there != merged.end()) {
            *there = item;
            continue;
        }
        auto at = merged.begin();
        for (std::size_t j = i; j-- > 0;)
            if (auto previous = find(merged, keyOf(ours[j])); previous != merged.end()) {
                at = previous + 1;
                break;
            }
        while (at != merged.end() && addedThere(*at))
            ++at;
        merged.insert(at, item);
    }
    return merged;
}
