// Merging what this instance changed in a shared list into what other instances left on disk.

#include "platform/list_merge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// "name=value" items, keyed by name.
using List = std::vector<std::string>;

// An item without '=' is its own key, because find then returns npos and substr keeps the whole
// text.
std::string Key(const std::string& item) {
    return item.substr(0, item.find('='));
}

// A three-way merge: comparing ours with base shows what changed here, and those changes are
// applied to theirs. With base a, z, ours a, b, z and theirs x, a, z, the new b follows a here, so
// it lands after a there: x, a, b, z. A removal here drops the item but keeps what others added,
// and a change here wins over both a change and a removal there.
TEST(ListMerge, ThisInstancesChangesLandOnWhatTheOthersLeft) {
    struct Case {
        const char* what;
        // Base is the common starting point, ours this instance's list, theirs the list on disk.
        List base, ours, theirs, merged;
    };
    const Case cases[] = {
        {"nobody changed anything", {"a=1", "b=1"}, {"a=1", "b=1"}, {"a=1", "b=1"}, {"a=1", "b=1"}},
        {"only here: taken as it stands, order too",
         {"a=1", "b=1"},
         {"b=1", "a=2"},
         {"a=1", "b=1"},
         {"b=1", "a=2"}},
        {"only there: taken as it stands", {"a=1"}, {"a=1"}, {"c=1", "a=1"}, {"c=1", "a=1"}},
        {"both added: the others' first", {"a=1"}, {"a=1", "b=1"}, {"a=1", "c=1"}, {"a=1", "c=1", "b=1"}},
        {"an addition follows the item it follows here",
         {"a=1", "z=1"},
         {"a=1", "b=1", "z=1"},
         {"x=1", "a=1", "z=1"},
         {"x=1", "a=1", "b=1", "z=1"}},
        {"an addition at the front", {"a=1"}, {"n=1", "a=1"}, {"a=1", "c=1"}, {"n=1", "a=1", "c=1"}},
        {"removed here, added there", {"a=1", "b=1"}, {"a=1"}, {"a=1", "b=1", "c=1"}, {"a=1", "c=1"}},
        {"removed there, changed nothing here",
         {"a=1", "b=1"},
         {"a=1", "b=1", "d=1"},
         {"b=1"},
         {"b=1", "d=1"}},
        {"changed here, another changed there",
         {"a=1", "b=1"},
         {"a=2", "b=1"},
         {"a=1", "b=3"},
         {"a=2", "b=3"}},
        {"both changed one item: this instance's change is the later",
         {"a=1"},
         {"a=2", "n=1"},
         {"a=3"},
         {"a=2", "n=1"}},
        {"changed here, removed there: it comes back",
         {"a=1", "b=1"},
         {"a=2", "b=1"},
         {"b=1"},
         {"a=2", "b=1"}},
        {"both added the same name", {}, {"a=1"}, {"a=2"}, {"a=1"}},
        {"renamed here (removed and added)",
         {"a=1", "b=1"},
         {"c=1", "b=1"},
         {"a=1", "b=1", "x=1"},
         {"c=1", "b=1", "x=1"}},
        {"everything removed here", {"a=1", "b=1"}, {}, {"a=1", "b=1", "x=1"}, {"x=1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Matching by key makes a=1 and a=2 one changed item; comparing whole items would see a
        // removal and an addition.
        EXPECT_EQ(MergeListChanges(c.base, c.ours, c.theirs, Key), c.merged);
    }
}

} // namespace
