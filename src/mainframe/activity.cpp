/*
 * Stores the new word before telling the dialogs, so one that reads it while being told sees the
 * new value.
 */
#include "mainframe/activity.h"

void ActivityWord::Set(bool set, std::uint32_t bits, const std::vector<ActivityTaskGroup>& groups) {
    word_ = set ? (word_ | bits) : (word_ & ~bits);
    for (std::size_t i = 1; i < groups.size(); ++i) {
        const ActivityTaskGroup& group = groups[i];
        if (group.taskCount > 0 && group.firstTaskDialog)
            group.firstTaskDialog->OnActivityFlags(set, bits);
    }
}
