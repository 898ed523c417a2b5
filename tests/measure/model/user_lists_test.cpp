/*
 * Checks how the user's columns, rows, calculations, object types and column presets turn into
 * bytes and back. The bytes are a 16-byte tag for the kind of list followed by JSON text. The
 * parsers give no list at all when the tag or the JSON is damaged, but drop single entries that
 * are well formed and unusable. Two helpers put a tag before hand-written JSON or cut it off, so
 * that text and tag can be tested apart. One test works on the shared MeasureLists() and on real
 * files, and resets those lists before and after.
 */
#include "measure/model/user_files.h"
#include "measure/model/user_lists.h"
#include "measure/objects/shape.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Goes round the serializers, so a test can pair any tag with any text, including JSON that no
// serializer would write.
std::vector<std::uint8_t> Tagged(ListKind kind, const std::string& json) {
    const auto& tag = ListTag(kind);
    std::vector<std::uint8_t> out(tag.begin(), tag.end());
    out.insert(out.end(), json.begin(), json.end());
    return out;
}

// Needs at least the 16 tag bytes; with fewer, the first iterator would lie past the end.
std::string JsonPart(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin() + 16, bytes.end());
}

} // namespace

TEST(UserLists, TagsAreTheGuidsInBinaryForm) {
    const auto& t = ListTag(ListKind::ObjectTypes);
    EXPECT_EQ(t[0], 0x05);
    EXPECT_EQ(t[3], 0xC3);
    EXPECT_EQ(t[15], 0x88);
    EXPECT_EQ(ListTag(ListKind::Presets)[0], 0xF9);
}

TEST(UserLists, ColumnsAreWrittenExactly) {
    // The two columns differ in their third member, yet the JSON below has only guid and name:
    // that member is not written.
    std::list<CustomColumn> cols = {{"{A}", QString::fromUtf8("Fläche"), true},
                                    {"{B}", QStringLiteral("Two"), false}};
    const auto bytes = SerializeColumns(cols);
    // The literal is split after \xA4 because a hex escape takes every hex digit that follows, and
    // the c of "che" is one. The text is indented by four spaces and ends without a newline.
    EXPECT_EQ(JsonPart(bytes), "[\n"
                               "    {\n"
                               "        \"guid\": \"{A}\",\n"
                               "        \"name\": \"Fl\xC3\xA4"
                               "che\"\n"
                               "    },\n"
                               "    {\n"
                               "        \"guid\": \"{B}\",\n"
                               "        \"name\": \"Two\"\n"
                               "    }\n"
                               "]");
    const auto back = ParseColumns(bytes);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 2u);
    EXPECT_EQ(back->front().name, QString::fromUtf8("Fläche"));
}

TEST(UserLists, CalculationIsWrittenWithSortedKeysAndNullGuids) {
    UserLists lists;
    // Column code 0 makes the calculation refer to a column by guid, so "{C}" has to be in the
    // lists for the entry to survive the parse below.
    lists.columns.push_back({"{C}", QStringLiteral("col"), false});
    std::list<CustomCalculation> calcs(1);
    CustomCalculation& c = calcs.front();
    c.valueKind = ValueKind::Length;
    c.guid = "{G}";
    c.code = "function main(o, i) return 1 end";
    c.columnCode = 0;
    c.columnGuid = "{C}";
    c.drawType = DT_ELLIPSE5P;
    // Empty references are written as the string "null", not as a JSON null, and the five-point
    // ellipse (31) under the word ELLIPSE2P.
    const auto bytes = SerializeCalculations(calcs);
    EXPECT_EQ(JsonPart(bytes), "[\n"
                               "    {\n"
                               "        \"cguid\": \"{C}\",\n"
                               "        \"code\": \"function main(o, i) return 1 end\",\n"
                               "        \"draw\": \"ELLIPSE2P\",\n"
                               "        \"e\": \"length\",\n"
                               "        \"guid\": \"{G}\",\n"
                               "        \"mguid\": \"null\",\n"
                               "        \"mtype\": 0,\n"
                               "        \"rguid\": \"null\"\n"
                               "    }\n"
                               "]");
    const auto back = ParseCalculations(bytes, lists);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 1u);
    EXPECT_EQ(back->front().drawType, 31);
    EXPECT_EQ(back->front().columnGuid, "{C}");
    EXPECT_EQ(back->front().valueKind, ValueKind::Length);
}

TEST(UserLists, ObjectTypesAndPresetsRoundTrip) {
    std::list<CustomObjectType> types = {{"{T}", QStringLiteral("pair"), {DT_LINE, DT_CIRCLE3, 7}}};
    const auto t = ParseObjectTypes(SerializeObjectTypes(types));
    ASSERT_TRUE(t);
    // The two-point ellipse (7) has a word of its own and survives the round trip.
    EXPECT_EQ(t->front().members, (std::vector<int>{DT_LINE, DT_CIRCLE3, 7}));

    // Code 128 with a guid passes the filter on reading, unlike the 200 in
    // PresetEntriesAreFiltered.
    std::vector<ColumnPreset> presets = {{QStringLiteral("p"), {{0, 40, 1, ""}, {128, 90, 0, "{C}"}}}};
    const auto p = ParsePresets(SerializePresets(presets));
    ASSERT_TRUE(p);
    ASSERT_EQ(p->front().columns.size(), 2u);
    EXPECT_EQ(p->front().columns[1].guid, "{C}");
    EXPECT_EQ(p->front().columns[1].width, 90);

    std::list<CustomRow> rows = {{"{R}", QStringLiteral("row")}};
    EXPECT_EQ(ParseRows(SerializeRows(rows))->front().guid, "{R}");
}

TEST(UserLists, ForeignOrDamagedFilesYieldNothing) {
    const std::string good = R"([{"guid":"a","name":"b"}])";
    EXPECT_FALSE(ParseColumns(std::vector<std::uint8_t>(good.begin(), good.end()))); // no tag
    EXPECT_FALSE(ParseColumns(Tagged(ListKind::Rows, good)));                        // another list's tag
    EXPECT_TRUE(ParseColumns(Tagged(ListKind::Columns, good)));
    // The top level must be an array; a single object is refused.
    EXPECT_FALSE(ParseColumns(Tagged(ListKind::Columns, R"({"guid":"a"})")));
    EXPECT_FALSE(ParseColumns(Tagged(ListKind::Columns, R"([{"guid":"a","name":"b"},)")));
    // 0xC3 opens a two-byte UTF-8 character and 0x28 cannot continue it, so the name is not valid
    // text.
    EXPECT_FALSE(ParseColumns(Tagged(ListKind::Columns, "[{\"guid\":\"a\",\"name\":\"\xC3\x28\"}]")));
    // String fields are strict about their type, unlike the keyword fields, which accept a number.
    EXPECT_FALSE(ParseColumns(Tagged(ListKind::Columns, R"([{"guid":1,"name":"b"}])")));
    EXPECT_FALSE(ParseColumns(Tagged(ListKind::Columns, "")));
    // One element without a name among ten makes the file load nothing.
    std::string ten = "[";
    for (int i = 0; i < 10; ++i)
        ten += (i ? "," : "") + std::string(i == 6 ? R"({"guid":"g"})" : R"({"guid":"g","name":"n"})");
    ten += "]";
    EXPECT_FALSE(ParseColumns(Tagged(ListKind::Columns, ten)));
}

TEST(UserLists, NumberFieldsAcceptIntegersFloatsAndBooleans) {
    UserLists lists;
    // The text is spliced in without quotes, so each call decides the JSON type of mtype itself:
    // 4.9 arrives as a number, "\"5\"" as a string.
    const auto parse = [&](const std::string& mtype) {
        return ParseCalculations(
            Tagged(ListKind::Calculations,
                   R"([{"guid":"g","code":"x","draw":"LINE","e":"real","mtype":)" + mtype + "}]"),
            lists);
    };
    auto r = parse("true");
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->empty()); // read as 1, which is no allowed column code
    // The fraction is cut off, not rounded: 4.9 gives 4, where rounding would give 5.
    r = parse("4.9");
    ASSERT_TRUE(r);
    ASSERT_EQ(r->size(), 1u);
    EXPECT_EQ(r->front().columnCode, 4);
    // A number beyond the range of an int is damage and fails the whole file, as does a string.
    EXPECT_FALSE(parse("1e300"));
    EXPECT_FALSE(parse("\"5\""));
    // Keyword fields take anything: a number reads as the first keyword.
    r = ParseCalculations(
        Tagged(ListKind::Calculations, R"([{"guid":"g","code":"x","draw":"LINE","e":5,"mtype":5}])"), lists);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->front().valueKind, ValueKind::Real);
}

TEST(UserLists, UnknownMemberKeywordKeepsAPlaceOfTypeNone) {
    // LINE gives 5, while the unknown word and the bare number 3 both give 0. The 3 is not taken
    // as draw type 3, and the list keeps its length.
    const auto t = ParseObjectTypes(
        Tagged(ListKind::ObjectTypes, R"([{"guid":"g","name":"n","vec":["LINE","BOGUS",3]}])"));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->front().members, (std::vector<int>{5, 0, 0}));
}

TEST(UserLists, CalculationReferencesResolveByGuid) {
    UserLists lists;
    lists.rows.push_back({"{R1}", QStringLiteral("r")});
    lists.objectTypes.push_back({"{T1}", QStringLiteral("t"), {5}});
    const std::string body = R"([
        {"guid":"a","code":"x","draw":"NONE","e":"real","mtype":5,"rguid":"{R1}"},
        {"guid":"b","code":"x","draw":"NONE","e":"real","mtype":5,"rguid":"{GONE}"},
        {"guid":"c","code":"x","draw":"MEAOBJ","e":"real","mtype":5,"mguid":"{T1}"},
        {"guid":"d","code":"x","draw":"LINE","e":"real","mtype":0,"cguid":"null"},
        {"guid":"e","code":"","draw":"LINE","e":"real","mtype":5},
        {"guid":"f","code":"x","draw":"POINT","e":"real","mtype":2}
    ])";
    // Only a and c stay. The row of b is unknown, d needs a column but names "null", e has no
    // code, and f pairs POINT with code 2. None of these makes the file fail.
    const auto r = ParseCalculations(Tagged(ListKind::Calculations, body), lists);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->size(), 2u);
    EXPECT_EQ(r->front().guid, "a");
    EXPECT_EQ(r->back().objectTypeGuid, "{T1}");
    // A needed reference key that is missing is damage.
    EXPECT_FALSE(ParseCalculations(
        Tagged(ListKind::Calculations, R"([{"guid":"a","code":"x","draw":"NONE","e":"real","mtype":5}])"),
        lists));
}

TEST(UserLists, PresetEntriesAreFiltered) {
    // The first preset loses its only entry to the width -1 and goes with it, the second has no
    // name, and the third loses code 200 but keeps code 3.
    const auto p = ParsePresets(Tagged(ListKind::Presets, R"([
        {"name":"only bad","vec":[{"guid":"","mtype":3,"visible":1,"width":-1}]},
        {"name":"","vec":[{"guid":"","mtype":3,"visible":1,"width":5}]},
        {"name":"kept","vec":[{"guid":"","mtype":200,"visible":1,"width":5},{"guid":"","mtype":3,"visible":1,"width":5}]}
    ])"));
    ASSERT_TRUE(p);
    ASSERT_EQ(p->size(), 1u);
    EXPECT_EQ(p->front().name, QStringLiteral("kept"));
    EXPECT_EQ(p->front().columns.size(), 1u);
}

TEST(UserLists, FilesAreWrittenDeletedAndKeptAside) {
    UserLists& lists = MeasureLists();
    // The lists are shared by the whole process, so entries left by another test would be saved
    // and counted here.
    lists = UserLists{};
    lists.rows.push_back({"{R}", QStringLiteral("row")});
    SaveCustomRows();
    const QString path = MeasureUserFilePath(QStringLiteral(".jro"));
    ASSERT_TRUE(QFileInfo::exists(path));
    // Emptied first, so that the one row found afterwards can only have come from the file.
    lists.rows.clear();
    LoadCustomRows();
    ASSERT_EQ(lists.rows.size(), 1u);
    lists.rows.clear();
    SaveCustomRows(); // the last row deleted: the file goes
    EXPECT_FALSE(QFileInfo::exists(path));

    const QString cols = MeasureUserFilePath(QStringLiteral(".jco"));
    const std::string junk = "[not json";
    // The tag is right and only the JSON is broken, so the load gets past the tag check before it
    // fails.
    ASSERT_TRUE(WriteUserFileAtomically(cols, Tagged(ListKind::Columns, junk)));
    // Notices from earlier loads are taken away here, so that the single one counted below belongs
    // to this load.
    TakeDamagedFileNotices();
    LoadCustomColumns();
    EXPECT_TRUE(lists.columns.empty());
    EXPECT_FALSE(QFileInfo::exists(cols));
    EXPECT_TRUE(QFileInfo::exists(cols + QStringLiteral(".bad")));
    EXPECT_EQ(TakeDamagedFileNotices().size(), 1u);
    QFile::remove(cols + QStringLiteral(".bad"));
    lists = UserLists{};
}

TEST(DrawTypeKeywords, EveryDrawnTypeKeepsItsOwnWordThroughAWriteAndRead) {
    // Type 31 is left to the checks after the loop, which fix its word by name.
    for (int type = 2; type <= 37; ++type) {
        if (type == 31 || type == 1)
            continue;
        SCOPED_TRACE(type);
        const char* word = DrawTypeKeyword(type);
        EXPECT_STRNE(word, "NONE");
        EXPECT_EQ(DrawTypeFromKeyword(word), type);
    }
    // The older word of the five-point ellipse still reads as that.
    EXPECT_EQ(DrawTypeFromKeyword("ELLIPSE2P"), 31);
    EXPECT_STREQ(DrawTypeKeyword(31), "ELLIPSE2P");
    // Fixed numbers are needed as well: two words swapped in both directions would still pass the
    // round trip above.
    EXPECT_EQ(DrawTypeFromKeyword("TEXT"), 9);
    EXPECT_EQ(DrawTypeFromKeyword("ARROW"), 26);
}
