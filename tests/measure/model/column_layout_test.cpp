/*
 * Checks how the measurement list's columns are laid out, stored in a profile and read back. A
 * default table is built first, and a stored order, with its widths and visible flags, replaces it
 * only if it passes validation; otherwise the default stays. Custom columns are kept in the table
 * by guid but written as their position in the user's list with the top bit set, so the same list
 * is needed for saving and loading.
 */
#include "measure/model/column_layout.h"
#include "platform/profile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kSection = QStringLiteral("layerdll");

// The middle column is the hidden one, so a test can tell a column's position in the list from its
// place among the shown ones.
UserLists ThreeColumns() {
    UserLists l;
    l.columns.push_back({"{C0}", QStringLiteral("c0"), true});
    l.columns.push_back({"{C1}", QStringLiteral("c1"), false});
    l.columns.push_back({"{C2}", QStringLiteral("c2"), true});
    return l;
}

// Writes each entry as four bytes, low byte first, whatever the machine's byte order: 0x80000001
// becomes 01 00 00 80.
QByteArray Entries(const std::vector<std::uint32_t>& v) {
    QByteArray out;
    for (std::uint32_t e : v)
        for (int b = 0; b < 4; ++b)
            out.append(char((e >> (8 * b)) & 0xFF));
    return out;
}

class ColumnLayoutTest : public ::testing::Test {
protected:
    // Each test gets an empty profile in its own directory. The directory is declared before the
    // profile, so it is removed only after the profile is gone.
    void SetUp() override { key = std::make_unique<Profile>(dir.filePath(QStringLiteral("k.conf"))); }
    QTemporaryDir dir;
    std::unique_ptr<Profile> key;
};

} // namespace

TEST_F(ColumnLayoutTest, DefaultLayout) {
    const UserLists lists = ThreeColumns();
    MeasureColumnTable t;
    BuildDefaultColumnLayout(t, lists, 96);
    for (int k = 0; k < 25; ++k) {
        EXPECT_EQ(t.columns[k].code, k);
        EXPECT_EQ(t.columns[k].visible, k < 13 ? 1 : 0);
        EXPECT_EQ(t.columns[k].width, 96);
    }
    // The shown custom columns follow the 25 built-in ones. C1 is hidden and takes no slot, so C2
    // comes directly after C0, and the 0 in slot 27 ends the layout.
    EXPECT_EQ(t.columns[25].customGuid, "{C0}");
    EXPECT_EQ(t.columns[26].customGuid, "{C2}");
    EXPECT_EQ(t.columns[27].code, 0);
    BuildDefaultColumnLayout(t, lists, 144);
    EXPECT_EQ(t.columns[0].width, 144);
}

TEST_F(ColumnLayoutTest, OlderOrderOfTwentyColumnsIsCompleted) {
    std::vector<std::uint32_t> order = {0, 1, 5, 3, 4, 2, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 19, 18};
    key->WriteBinary(kSection, QStringLiteral("MeasureListOrder"), Entries(order));
    std::vector<std::uint32_t> widths(20, 50);
    key->WriteBinary(kSection, QStringLiteral("MeasureListWidth"), Entries(widths));
    const UserLists lists;
    MeasureColumnTable t;
    BuildDefaultColumnLayout(t, lists, 96);
    ASSERT_TRUE(LoadColumnLayout(t, *key, lists, 96));
    EXPECT_EQ(t.columns[2].code, 5);
    EXPECT_EQ(t.columns[19].code, 18);
    // The stored order has 20 entries; the codes missing from it, 20 to 24, are appended in their
    // own order.
    for (int k = 20; k < 25; ++k)
        EXPECT_EQ(t.columns[k].code, k);
    EXPECT_EQ(t.columns[3].width, 50);
    EXPECT_EQ(t.columns[22].width, 96);  // widths beyond the old value: default (0 becomes 96)
    EXPECT_EQ(t.columns[12].visible, 1); // visible flags absent: defaults
    EXPECT_EQ(t.columns[13].visible, 0);
}

TEST_F(ColumnLayoutTest, RefusedLayoutsKeepTheDefault) {
    const UserLists lists = ThreeColumns();
    std::array<std::int32_t, kColumnSlots> widths{}, visible{};
    // Pads a short order with zeros up to the full table. Code 0 belongs to slot 0, so a zero in a
    // later slot marks the end.
    auto order = [](std::vector<std::uint32_t> v) {
        std::array<std::uint32_t, kColumnSlots> a{};
        std::copy(v.begin(), v.end(), a.begin());
        return a;
    };
    MeasureColumnTable t;
    // Lacks custom column 1.
    EXPECT_FALSE(
        ValidateColumnLayout(t, order({0, 1, 0x80000000u, 0x80000002u}), widths, visible, lists, 96));
    // Custom position 5 in a list of 3.
    EXPECT_FALSE(ValidateColumnLayout(t, order({0, 1, 0x80000000u, 0x80000001u, 0x80000002u, 0x80000005u}),
                                      widths, visible, lists, 96));
    // The hidden C1 has to be named as well: the order is accepted only with all three positions,
    // 0 to 2, present.
    EXPECT_TRUE(ValidateColumnLayout(t, order({0, 1, 0x80000000u, 0x80000001u, 0x80000002u}), widths, visible,
                                     lists, 96));
    const UserLists none;
    EXPECT_FALSE(ValidateColumnLayout(t, order({0, 2}), widths, visible, none, 96)); // slot 1 not the name
    EXPECT_FALSE(ValidateColumnLayout(t, order({0, 1, 5, 5}), widths, visible, none, 96)); // twice
    EXPECT_FALSE(ValidateColumnLayout(t, order({0, 1, 0, 5}), widths, visible, none, 96)); // after the end
    EXPECT_FALSE(ValidateColumnLayout(t, order({0, 1, 25}), widths, visible, none, 96));   // unknown code
    EXPECT_FALSE(ValidateColumnLayout(t, order({}), widths, visible, none, 96));
    // An absent order is refused, so the default layout stays.
    MeasureColumnTable d;
    BuildDefaultColumnLayout(d, none, 96);
    EXPECT_FALSE(LoadColumnLayout(d, *key, none, 96));
}

TEST_F(ColumnLayoutTest, WidthRules) {
    const UserLists none;
    std::array<std::uint32_t, kColumnSlots> order{};
    order[1] = 1;
    order[2] = 2;
    order[3] = 3;
    std::array<std::int32_t, kColumnSlots> widths{}, visible{};
    // 4 is raised to the minimum of 16, 0 takes the default of 192 passed in, and 2000 is cut to
    // 1024. A negative width ends at the upper limit, not the lower.
    widths[0] = 4;
    widths[1] = 0;
    widths[2] = 2000;
    widths[3] = -7;
    MeasureColumnTable t;
    ASSERT_TRUE(ValidateColumnLayout(t, order, widths, visible, none, 192));
    EXPECT_EQ(t.columns[0].width, 16);
    EXPECT_EQ(t.columns[1].width, 192);
    EXPECT_EQ(t.columns[2].width, 1024);
    EXPECT_EQ(t.columns[3].width, 1024);
}

TEST_F(ColumnLayoutTest, WrittenOrderNamesCustomColumnsByPosition) {
    UserLists lists = ThreeColumns();
    MeasureColumnTable t;
    BuildDefaultColumnLayout(t, lists, 96);
    // Code 128 together with a guid makes the slot a custom column. C1 is at position 1 in the
    // list, so it is written as 0x80000000 + 1.
    t.columns[3].code = 128;
    t.columns[3].customGuid = "{C1}";
    const auto order = EncodeColumnOrder(t, lists);
    EXPECT_EQ(order[3], 0x80000001u);
    EXPECT_EQ(order[0], 0u);
    // Written and read back, with the captions set from the list.
    MeasureColumnTable full;
    BuildDefaultColumnLayout(full, lists, 96);
    // The default layout leaves out the hidden C1, and an order that lacks a custom column is
    // refused on loading. C1 is therefore put into the first free slot before saving.
    full.columns[27] = full.columns[3];
    full.columns[27].customGuid = "{C1}";
    full.columns[27].code = 128;
    full.columns[27].visible = 1;
    SaveColumnLayout(full, *key, lists);
    QByteArray stored;
    ASSERT_TRUE(key->GetBinary(kSection, QStringLiteral("MeasureListOrder"), &stored));
    // The whole table is stored, not just the used slots: 128 entries of 4 bytes.
    EXPECT_EQ(stored.size(), 512);
    MeasureColumnTable back;
    BuildDefaultColumnLayout(back, lists, 96);
    ASSERT_TRUE(LoadColumnLayout(back, *key, lists, 96));
    UpdateColumnCaptions(back, lists);
    EXPECT_EQ(back.columns[27].caption, QStringLiteral("c1"));
    EXPECT_TRUE(lists.columns.back().shown);
    // C1 started hidden and is marked as shown now that its column is visible in the saved layout.
    EXPECT_TRUE(std::next(lists.columns.begin())->shown);
}
