/*
 * Performs a three-way merge of magnification lists and stores the result. The base is a snapshot
 * of the last read or write; comparing the file with it shows whether another instance wrote, and
 * comparing this instance's table with it shows what changed here. A store reads, merges and
 * writes under one lock, then moves the snapshot on.
 */
#include "measure/model/magnification_sync.h"

#include "measure/model/magnification_file.h"
#include "measure/model/user_files.h"
#include "platform/list_merge.h"
#include "platform/shared_file_lock.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<MagnificationEntry> Listed(const MagnificationTable& table) {
    std::vector<MagnificationEntry> list;
    for (int i = 0; i < table.Count(); ++i)
        list.push_back(table[i]);
    return list;
}

QString CurrentName(const MagnificationTable& table) {
    const MagnificationEntry* current = table.Current();
    return current ? current->name : QString();
}

// The file as it is now; the base when it is missing or does not read (nothing known of the others).
MagnificationTable OnDiskNow(const QString& path, const MagnificationTable& base) {
    // Falling back to the base makes "theirs" equal to it, so the merge then returns this
    // instance's table unchanged.
    const auto bytes = ReadUserFile(path);
    MagnificationTable read;
    return bytes && ParseMagnificationFile(*bytes, &read) ? read : base;
}

} // namespace

MagnificationTable& MagnificationsOnDisk() {
    static MagnificationTable table;
    return table;
}

MagnificationTable MergeMagnifications(const MagnificationTable& base, const MagnificationTable& ours,
                                       const MagnificationTable& theirs) {
    const std::vector<MagnificationEntry> theirList = Listed(theirs);
    // Nobody else wrote: this instance's table as it is held.
    if (theirList == Listed(base) && CurrentName(theirs) == CurrentName(base))
        return ours;
    const std::vector<MagnificationEntry> merged = MergeListChanges(
        Listed(base), Listed(ours), theirList, [](const MagnificationEntry& e) { return e.name; });
    MagnificationTable table;
    // A merged list longer than the table loses its tail.
    const int count = std::min(int(merged.size()), kMagnificationSlots);
    for (int i = 0; i < count; ++i)
        table[i] = merged[std::size_t(i)];
    // If the base and this instance have "10x" and the file has "40x", "40x" becomes current; had
    // this instance moved to "20x", that would win.
    const QString current = CurrentName(ours) != CurrentName(base) ? CurrentName(ours) : CurrentName(theirs);
    for (int i = 0; i < count && !current.isEmpty(); ++i)
        if (table[i].name == current)
            table.SetCurrentIndex(i);
    return table;
}

bool StoreMagnificationsMerged(MagnificationTable* table, MagnificationTable* onDisk, const QString& path) {
    if (path.isEmpty())
        return false;
    // Held until return; otherwise another instance could write between the read and the save and
    // lose its change.
    const SharedFileLock lock(path);
    *table = MergeMagnifications(*onDisk, *table, OnDiskNow(path, *onDisk));
    // On failure the snapshot stays at the old state, so the next store still compares with what
    // was really written.
    if (!SaveMagnifications(*table, path))
        return false;
    *onDisk = *table;
    return true;
}
