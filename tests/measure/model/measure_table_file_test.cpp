/*
 * Checks the measure-table format, a 16-byte head followed by compact JSON that carries the column
 * layout together with the user's lists. Tables are written to bytes and parsed back in memory,
 * then damaged or edited to see that the parser refuses them. The last test goes through real
 * files and the module-wide lists and layout, which it saves first and restores at the end.
 */
#include "measure/model/measure_table_file.h"

#include "measure/model/measure_manager.h"
#include "measure/objects/shape.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

namespace {

constexpr int kDpi = 96;

// Gives one entry of each list kind. The calculation refers to column {C} by guid, so a round trip
// also shows whether references between the lists survive.
UserLists SomeLists() {
    UserLists lists;
    lists.objectTypes = {{"{T}", QStringLiteral("Pair"), {DT_POINT, DT_LINE}}};
    lists.columns = {{"{C}", QStringLiteral("Gap"), true}};
    lists.rows = {{"{R}", QStringLiteral("Totals")}};
    CustomCalculation c;
    c.guid = "{K}";
    c.code = "function main(o) return 1 end";
    c.columnGuid = "{C}";
    c.drawType = DT_POINT;
    lists.calculations = {c};
    lists.presets = {{QStringLiteral("Short"), {{0, 40, 1, {}}, {1, 80, 1, {}}}}};
    return lists;
}

// The layout must be built from the same lists it is written with, since its custom slots refer to
// those lists' columns by guid.
MeasureColumnTable LayoutFor(const UserLists& lists) {
    MeasureColumnTable table;
    BuildDefaultColumnLayout(table, lists, kDpi);
    return table;
}

std::string Text(std::span<const std::uint8_t> bytes) {
    return std::string(bytes.begin(), bytes.end());
}

TEST(MeasureTableFile, ExportThenParseGivesByteIdenticalListsAndTheLayout) {
    const UserLists lists = SomeLists();
    const MeasureColumnTable table = LayoutFor(lists);
    const std::vector<std::uint8_t> bytes = MeasureTableBytes(table, lists);
    // This must stop the test on failure, because the lines below index into the bytes and step
    // past the 16-byte head.
    ASSERT_GT(bytes.size(), 16u);
    EXPECT_EQ(bytes[0], 0x80);
    // The 13 characters are the brace, the quoted nine-letter key and the colon. The key coming
    // first and the lack of spaces show the sorting and the compact form.
    EXPECT_EQ(Text(std::span(bytes).subspan(16, 13)), "{\"colpreset\":") << "sorted keys, compact";
    const auto content = ParseMeasureTable(bytes, kDpi);
    ASSERT_TRUE(content);
    // Comparing serialized text covers whatever the serializers write, without naming the fields
    // one by one.
    EXPECT_EQ(SerializeObjectTypes(content->lists.objectTypes), SerializeObjectTypes(lists.objectTypes));
    EXPECT_EQ(SerializeColumns(content->lists.columns), SerializeColumns(lists.columns));
    EXPECT_EQ(SerializeRows(content->lists.rows), SerializeRows(lists.rows));
    EXPECT_EQ(SerializeCalculations(content->lists.calculations), SerializeCalculations(lists.calculations));
    EXPECT_EQ(SerializePresets(content->lists.presets), SerializePresets(lists.presets));
    // The loop runs over all slots and not just those in use, so unused ones must come back the
    // same too.
    for (int k = 0; k < kColumnSlots; ++k) {
        EXPECT_EQ(content->table.columns[k].code, table.columns[k].code) << k;
        EXPECT_EQ(content->table.columns[k].customGuid, table.columns[k].customGuid) << k;
        EXPECT_EQ(content->table.columns[k].visible, table.columns[k].visible) << k;
    }
    // Writing the parsed result again also catches differences the slot loop does not compare,
    // such as the widths.
    EXPECT_EQ(MeasureTableBytes(content->table, content->lists), bytes) << "written again, the same file";
}

TEST(MeasureTableFile, DamagedFilesAreRefusedWhole) {
    const UserLists lists = SomeLists();
    const std::vector<std::uint8_t> bytes = MeasureTableBytes(LayoutFor(lists), lists);
    // Tries each proper prefix, from no bytes up to one byte short of the whole. None may be
    // accepted in part.
    for (std::size_t n = 0; n < bytes.size(); ++n)
        ASSERT_FALSE(ParseMeasureTable(std::span(bytes.data(), n), kDpi)) << n;
    // A single changed bit within the 16-byte head is enough for a refusal.
    std::vector<std::uint8_t> tag = bytes;
    tag[5] ^= 1;
    EXPECT_FALSE(ParseMeasureTable(tag, kDpi));

    const std::string json = Text(std::span(bytes).subspan(16));
    // Replaces the first occurrence of a piece of the JSON, puts the unchanged head back in front
    // and tells whether the result parses. The piece must occur, as replace throws for a position
    // past the end. The check inside is EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    auto edited = [&](const std::string& from, const std::string& to) {
        std::string text = json;
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        std::vector<std::uint8_t> out(bytes.begin(), bytes.begin() + 16);
        out.insert(out.end(), text.begin(), text.end());
        return ParseMeasureTable(out, kDpi).has_value();
    };
    EXPECT_FALSE(edited("\"visible\":[", "\"visible\":{\"a\":[")) << "not an array";
    EXPECT_FALSE(edited("\"order\":", "\"order2\":")) << "a key missing";
    // One number added in front of the 128 already there makes the list one longer than the slots.
    EXPECT_FALSE(edited("\"width\":[", "\"width\":[1,")) << "129 widths";
    // 256 is the first value past a byte's range of 0 to 255.
    EXPECT_FALSE(edited("\"coltype\":[", "\"coltype\":[256,")) << "not a byte";
    EXPECT_FALSE(edited("\"meatype\":[", "\"meatype\":[1,")) << "a list that does not read";
}

TEST(MeasureTableFile, NoDefinitionsGiveEmptyArraysAndAnImportReplacesTheLists) {
    const UserLists none;
    const std::vector<std::uint8_t> bytes = MeasureTableBytes(LayoutFor(none), none);
    const std::string json = Text(std::span(bytes).subspan(16));
    for (const char* key : {"colpreset", "coltype", "luaobj", "meatype", "rowtype"})
        EXPECT_NE(json.find(std::string("\"") + key + "\":[]"), std::string::npos) << key;

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("table.jmt"));
    // There is no fixture here, so the module's lists and layout are kept and put back at the end
    // for the tests that follow.
    const UserLists saved = MeasureLists();
    const MeasureColumnTable savedLayout = Measure().columns;
    MeasureLists() = SomeLists();
    ASSERT_TRUE(ExportMeasureTable(LayoutFor(MeasureLists()), path));
    // The lists are emptied between export and import, so the counts of 1 below must come from the
    // file.
    MeasureLists() = none;
    ASSERT_TRUE(ImportMeasureTable(path, kDpi));
    EXPECT_EQ(MeasureLists().columns.size(), 1u);
    // The single custom column sits in the first slot after the built-in ones, which is index
    // kBuiltInColumns.
    EXPECT_EQ(Measure().columns.columns[kBuiltInColumns].customGuid, "{C}") << "the layout came along";
    EXPECT_EQ(MeasureLists().calculations.size(), 1u);
    EXPECT_EQ(MeasureLists().calculations.front().columnGuid, "{C}");

    std::ofstream(path.toStdString(), std::ios::binary) << "not a table";
    MeasureLists() = SomeLists();
    EXPECT_FALSE(ImportMeasureTable(path, kDpi));
    EXPECT_EQ(MeasureLists().objectTypes.size(), 1u) << "a refused file changes nothing";
    // The directory "none" does not exist, so the file cannot be created and the export must
    // report failure.
    EXPECT_FALSE(ExportMeasureTable(LayoutFor(MeasureLists()), dir.filePath(QStringLiteral("none/x.jmt"))));
    MeasureLists() = saved;
    Measure().columns = savedLayout;
}

} // namespace
