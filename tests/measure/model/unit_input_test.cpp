/*
 * Checks the rules for a new length unit apart from the dialog. ValidateNewUnit trims the three
 * texts and returns either the values to use, or a message key with the id of the field at fault.
 * CanAcceptNewUnit is the lighter test behind the OK button; it gets no unit table, so it cannot
 * see duplicates.
 */
#include "measure/model/unit_input.h"

#include <gtest/gtest.h>

namespace {
UnitTable Table() {
    UnitTable t;
    FillBuiltInUnits(t);
    return t;
}
} // namespace

TEST(UnitInput, RefusalsInTheirOrder) {
    const UnitTable t = Table();
    struct Case {
        NewUnitInput in;
        const char* key;
        int control;
    };
    // Each row has one fault, so the key and control point to a single rule. The control ids are
    // the dialog's fields: 1039 name, 1050 symbol, 1041 factor. The last two rows also show that
    // duplicates are matched without regard to case.
    const Case cases[] = {
        {{QStringLiteral("  "), QStringLiteral("x"), QStringLiteral("1")}, "ids_errnullname", 1039},
        {{QString(64, QLatin1Char('n')), QStringLiteral("x"), QStringLiteral("1")}, "ids_nametolong", 1039},
        {{QStringLiteral("new"), QString(), QStringLiteral("1")}, "ids_unitsymbol", 1050},
        {{QStringLiteral("new"), QString(16, QLatin1Char('s')), QStringLiteral("1")},
         "ids_symboltolong",
         1050},
        {{QStringLiteral("new"), QStringLiteral("nw"), QStringLiteral("0")}, "ids_invalidratio", 1041},
        {{QStringLiteral("new"), QStringLiteral("nw"), QStringLiteral("-3")}, "ids_invalidratio", 1041},
        {{QStringLiteral("new"), QStringLiteral("nw"), QStringLiteral("1e36")}, "ids_invalidratio", 1041},
        {{QStringLiteral("new"), QStringLiteral("nw"), QStringLiteral("2x")}, "ids_invalidratio", 1041},
        {{QStringLiteral("new"), QStringLiteral(" MM "), QStringLiteral("2")}, "ids_samesymbol", 1050},
        {{t[3].name.toUpper(), QStringLiteral("q"), QStringLiteral("2")}, "ids_sameunit", 1039},
    };
    for (const Case& c : cases) {
        // The final argument turns the duplicate search on; the last two rows depend on it.
        const UnitInputVerdict v = ValidateNewUnit(c.in, t, true);
        EXPECT_FALSE(v.ok) << c.key;
        EXPECT_STREQ(v.messageKey, c.key);
        EXPECT_EQ(v.control, c.control) << c.key;
    }
}

TEST(UnitInput, AcceptedInputIsTrimmed) {
    const UnitTable t = Table();
    const UnitInputVerdict v = ValidateNewUnit(
        {QStringLiteral(" furlong "), QStringLiteral(" fur"), QStringLiteral(" 1 ")}, t, true);
    ASSERT_TRUE(v.ok);
    EXPECT_EQ(v.name, QStringLiteral("furlong"));
    EXPECT_EQ(v.symbol, QStringLiteral("fur"));
    EXPECT_DOUBLE_EQ(v.factor, 1.0);
    // Duplicates are only looked for when messages are shown.
    EXPECT_TRUE(
        ValidateNewUnit({QStringLiteral("x"), QStringLiteral("mm"), QStringLiteral("2")}, t, false).ok);
}

TEST(UnitInput, OkButtonRule) {
    EXPECT_TRUE(CanAcceptNewUnit({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("1")}));
    EXPECT_FALSE(CanAcceptNewUnit({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("0")}));
    EXPECT_FALSE(CanAcceptNewUnit({QStringLiteral("a"), QStringLiteral("b"), QString()}));
    EXPECT_FALSE(CanAcceptNewUnit({QString(64, QLatin1Char('a')), QStringLiteral("b"), QStringLiteral("1")}));
    // Qt reads "nan" as a number, so a successful conversion alone is not enough to accept the
    // factor.
    EXPECT_FALSE(CanAcceptNewUnit({QStringLiteral("a"), QStringLiteral("mm"), QStringLiteral("nan")}));
}
