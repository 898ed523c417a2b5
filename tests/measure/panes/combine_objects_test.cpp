/*
 * Combines selected objects into a plain group and takes it apart again, and contrasts that with a
 * typed composite, which is also selected as a whole but does not count as a plain group.
 */
#include "measure/model/layer_selection_ops.h"
#include "measure/panes/combine_objects.h"
#include "measure_fixture.h"

namespace {

using CombineObjects = MeasureLayerFixture;

TEST_F(CombineObjects, MembersKeepSelectionOrderAndUncombineKeepsTheObjects) {
    auto& groups = set.currentLayer()->groups();
    SelectWithGroup(set, At(2), false);
    EXPECT_FALSE(CombineSelection(set)) << "one object makes no group";
    SelectWithGroup(set, At(0), true);
    ASSERT_TRUE(CombineSelection(set));
    ASSERT_EQ(groups.size(), 1u);
    // Members follow the order of selection, not of drawing: object 2 was picked first, then
    // object 0.
    EXPECT_EQ(groups.front().members, (std::vector<Shape*>{At(2), At(0)}));
    EXPECT_TRUE(groups.front().typeGuid.empty());
    EXPECT_TRUE(IsSelectionOneGroup(set));
    // Clicking one member selects the whole group.
    SelectWithGroup(set, At(0), false);
    EXPECT_EQ(set.selection().selected.size(), 2u);
    // Adding object 1, which belongs to no group, makes the selection more than the group, so it
    // no longer matches one.
    SelectWithGroup(set, At(1), true);
    EXPECT_FALSE(IsSelectionOneGroup(set));
    SelectWithGroup(set, At(0), false);
    ASSERT_TRUE(UncombineSelection(set));
    EXPECT_TRUE(groups.empty());
    EXPECT_EQ(set.currentLayer()->shapes().size(), 3u);
    EXPECT_EQ(set.selection().selected.size(), 2u);
    EXPECT_FALSE(UncombineSelection(set));
}

TEST_F(CombineObjects, ATypedCompositeIsNotAPlainGroup) {
    ShapeGroup typed;
    typed.typeGuid = "{type}";
    typed.complete = true;
    typed.members = {At(0), At(1)};
    set.currentLayer()->groups().push_back(typed);
    SelectWithGroup(set, At(0), false);
    EXPECT_EQ(set.selection().selected.size(), 2u);
    EXPECT_FALSE(IsSelectionOneGroup(set));
}

} // namespace
