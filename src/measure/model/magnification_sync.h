#pragma once
// The user's magnification file shared by running instances (the astronomy configuration runs
// several on one data folder): a change is merged, under the file's lock, into what the others wrote
// since this instance last read or wrote the file, instead of writing its whole list over theirs.
// Entries are matched by name; the current entry is this instance's when it chose another one since,
// else the file's.

#include "measure/objects/magnification_table.h"

#include <QString>

// The list as this instance last read it from or wrote it to the user's file.
MagnificationTable& MagnificationsOnDisk();

// The merge itself: base as last read or written, ours as edited, theirs as on disk now.
MagnificationTable MergeMagnifications(const MagnificationTable& base, const MagnificationTable& ours,
                                       const MagnificationTable& theirs);

// Writes *table to path merged with the file as it is now (*onDisk: as this instance last read or
// wrote it); both take the merged list. False when the file could not be written (the table is
// merged all the same).
bool StoreMagnificationsMerged(MagnificationTable* table, MagnificationTable* onDisk, const QString& path);
