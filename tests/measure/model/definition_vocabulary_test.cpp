/*
 * Checks the fixed choices from which definitions are made: object types, calculation columns and
 * result types. Every entry offered needs a text in the English table, and object and result types
 * also need a keyword that reads back as the same value. The texts come from a global language
 * table, so a test that looks up names keeps an EnglishTable alive for its whole body.
 */
#include "measure/model/column_layout.h"
#include "measure/model/definition_vocabulary.h"
#include "measure/model/user_lists.h"
#include "measure/objects/shape.h"
#include "sdk/lngx/lngx.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <set>

namespace {

// The English table beside the test program, so that a name key missing from it shows.
struct EnglishTable {
    // Finds the lang folder from the running program's own path, so the working directory does not
    // matter.
    EnglishTable() {
        lngx_init(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + QStringLiteral("/lang"),
                  QStringLiteral("en"));
    }
    // Runs when the test's scope ends, also after a failed ASSERT, so the English texts do not
    // stay loaded for later tests.
    ~EnglishTable() { lngx_init(QString(), QString()); }
};

} // namespace

TEST(DefinitionVocabulary, ObjectTypesAreListedInDialogOrderEachWithANameAndAWord) {
    const EnglishTable english;
    // The order counts as well as the content, because the vectors are compared element by
    // element.
    const std::vector<int> expected = {2,  3,  4,  5,  19, 20, 27, 28, 29, 30, 6,  32, 7,  31, 8,  10, 23,
                                       11, 18, 12, 13, 14, 15, 16, 17, 21, 22, 24, 25, 33, 34, 35, 36};
    const auto listed = DefinitionObjectTypes();
    EXPECT_EQ(std::vector<int>(listed.begin(), listed.end()), expected);
    // Index 3 of the list above is code 5, the type a new definition starts with; moving entries
    // in front of it breaks this.
    EXPECT_EQ(listed[3], kInitialDefinitionObjectType);
    std::set<QString> names;
    for (int type : listed) {
        SCOPED_TRACE(type);
        const QString name = GetDrawTypeName(type);
        EXPECT_FALSE(name.isEmpty());
        // A lookup that hands back the key itself means the table has no text for it.
        EXPECT_NE(name, QString::fromLatin1(DrawTypeNameKey(type))) << "no English text for the key";
        names.insert(name);
        // A definition naming the type survives its list file.
        EXPECT_EQ(DrawTypeFromKeyword(DrawTypeKeyword(type)), type);
    }
    // The set drops repeated names, so a smaller size gives away a duplicate.
    EXPECT_EQ(names.size(), listed.size()) << "two object types share a name";
}

TEST(DefinitionVocabulary, CodesNoDefinitionNamesHaveNoNameAndAreNotOffered) {
    // The casts give the braced list a single element type. The last two values are no draw types
    // at all and must be refused just as quietly.
    for (int type : {int(DT_NONE), int(DT_SELECT), int(DT_TEXT), int(DT_ARROW), int(DT_MEAOBJ),
                     int(DT_SCALEBAR), -1, 99}) {
        SCOPED_TRACE(type);
        EXPECT_TRUE(GetDrawTypeName(type).isEmpty());
        EXPECT_FALSE(IsDefinitionObjectType(type));
    }
}

TEST(DefinitionVocabulary, CalculationColumnsCarryTheirResultTypes) {
    const EnglishTable english;
    const struct {
        int code;
        ValueKind kind;
    } expected[] = {
        {3, ValueKind::Length},   {4, ValueKind::Area},    {5, ValueKind::Length},  {6, ValueKind::Angle},
        {9, ValueKind::Length},   {10, ValueKind::Length}, {11, ValueKind::Length}, {12, ValueKind::Real},
        {13, ValueKind::Angle},   {14, ValueKind::Length}, {15, ValueKind::Real},   {16, ValueKind::Length},
        {17, ValueKind::Percent}, {18, ValueKind::Real},   {19, ValueKind::Real},   {20, ValueKind::Length},
        {21, ValueKind::Length},
    };
    const auto columns = CalculationColumns();
    // The sizes have to agree before the loop uses one index for both lists.
    ASSERT_EQ(columns.size(), std::size(expected));
    for (std::size_t i = 0; i < columns.size(); ++i) {
        SCOPED_TRACE(columns[i].code);
        EXPECT_EQ(columns[i].code, expected[i].code);
        EXPECT_EQ(columns[i].defaultKind, expected[i].kind);
        EXPECT_TRUE(IsCalculationColumn(columns[i].code));
        const char* key = BuiltInColumnCaptionKey(columns[i].code);
        EXPECT_NE(lngx_string(key), QString::fromLatin1(key));
    }
    // These lie before, between and after the accepted codes: 7 and 8 are a gap inside the range,
    // 22 follows directly on its end.
    for (int code : {0, 1, 2, 7, 8, 22, 23, 24, 128})
        EXPECT_FALSE(IsCalculationColumn(code)) << code;
}

TEST(DefinitionVocabulary, EveryResultTypeHasItsOwnCaptionAndWord) {
    const EnglishTable english;
    std::set<QString> captions;
    // Relies on the kinds being numbered from 0 without gaps and on String being the last; a kind
    // added behind it would not be visited.
    for (int k = 0; k <= int(ValueKind::String); ++k) {
        const auto kind = ValueKind(k);
        SCOPED_TRACE(k);
        const char* key = ValueKindCaptionKey(kind);
        EXPECT_NE(lngx_string(key), QString::fromLatin1(key));
        captions.insert(lngx_string(key));
        EXPECT_EQ(ValueKindFromKeyword(ValueKindKeyword(kind)), kind);
    }
    EXPECT_EQ(captions.size(), 7u);
    // The loop only proves that each key has a text; these two pin the exact keys.
    EXPECT_STREQ(ValueKindCaptionKey(ValueKind::Percent), "ids_perct");
    EXPECT_STREQ(ValueKindCaptionKey(ValueKind::Bool), "ids_bool");
}
