/*
 * Checks the cooler's target and power rules as plain functions, with tables of inputs and no
 * device or dialog. Targets are held in tenths of a degree Celsius whichever unit the user sees,
 * so Fahrenheit matters only when text is parsed or shown.
 */
#include "camera/cooling_rules.h"

#include <gtest/gtest.h>

namespace {

TEST(CoolingRulesTest, TypedTargetsAgainstTheCoolerRange) {
    using R = TargetEntryResult;
    struct Case {
        const char* text;
        bool celsius;
        R result;
        int tenths;
    };
    // The range applies to the truncated tenths, so 30.05 passes as 300 although it exceeds 30. In
    // Fahrenheit, 87 gives (87 - 32) * 5 / 9 = 30.55, which becomes 305 and is out of range; -23
    // gives -305 in the same way.
    const Case cases[] = {
        {"30.05", true, R::Accepted, 300}, // 300.5 toward zero
        {"30.1", true, R::OutOfRange, 301},
        {"-30.0", true, R::Accepted, -300},
        {"-30.05", true, R::Accepted, -300},
        {"-30.1", true, R::OutOfRange, -301},
        {"  -5.5 ", true, R::Accepted, -55},
        {"86", false, R::Accepted, 300},
        {"87", false, R::OutOfRange, 305},
        {"-22", false, R::Accepted, -300},
        {"-23", false, R::OutOfRange, -305},
        {"32", false, R::Accepted, 0},
        {"", true, R::Empty, 0},
        {"   ", false, R::Empty, 0},
        {"12x", true, R::Invalid, 0},
        {"abc", true, R::Invalid, 0},
        {"1 2", true, R::Invalid, 0},
    };
    for (const Case& c : cases) {
        const TargetEntry entry = ParseTargetTemperature(QString::fromLatin1(c.text), c.celsius);
        EXPECT_EQ(entry.result, c.result) << c.text << (c.celsius ? " C" : " F");
        // An out-of-range entry still carries its converted number; for empty or invalid text the
        // table's 0 is only a filler and is not compared.
        if (c.result == R::Accepted || c.result == R::OutOfRange) {
            EXPECT_EQ(entry.tenthsCelsius, c.tenths) << c.text;
        }
    }
}

TEST(CoolingRulesTest, LimitsTextsAndLabel) {
    EXPECT_DOUBLE_EQ(TargetTemperatureLimits(true).lower, -30);
    EXPECT_DOUBLE_EQ(TargetTemperatureLimits(true).upper, 30);
    EXPECT_DOUBLE_EQ(TargetTemperatureLimits(false).lower, -22);
    EXPECT_DOUBLE_EQ(TargetTemperatureLimits(false).upper, 86);

    struct Shown {
        int tenths;
        bool celsius;
        const char* text;
    };
    // -100 tenths are -10 degrees Celsius, and -10 * 9 / 5 + 32 = 14.
    const Shown shown[] = {
        {-100, true, "-10.0"}, {-100, false, "14.0"}, {300, false, "86.0"}, {5, true, "0.5"}};
    for (const Shown& s : shown)
        EXPECT_EQ(TargetTemperatureText(s.tenths, s.celsius), QString::fromLatin1(s.text)) << s.tenths;

    struct Power {
        int voltage, maximum;
        const char* text; // null: the text stays as it is
    };
    // 130 of 120 is capped at 100 percent, and a zero or negative maximum yields no text instead
    // of a division.
    const Power powers[] = {{60, 120, "50.0%"}, {130, 120, "100.0%"}, {0, 120, "0.0%"},
                            {1, 3, "33.3%"},    {10, 0, nullptr},     {10, -5, nullptr}};
    for (const Power& p : powers) {
        const std::optional<QString> text = CoolerPowerText(p.voltage, p.maximum);
        EXPECT_EQ(text.has_value(), p.text != nullptr) << p.voltage << "/" << p.maximum;
        // Reads the optional only when it holds a text; a mismatch in presence was already
        // reported above.
        if (text && p.text) {
            EXPECT_EQ(*text, QString::fromLatin1(p.text));
        }
    }

    const QString kept = QStringLiteral("Target Temperature:");
    EXPECT_EQ(LabelWithUnit(kept, QStringLiteral("°C")), QStringLiteral("Target Temperature(°C):"));
    EXPECT_EQ(LabelWithUnit(kept, QStringLiteral("°F")), QStringLiteral("Target Temperature(°F):"));
    // The unit goes in front of the last colon only, and a label without a colon comes back
    // unchanged.
    EXPECT_EQ(LabelWithUnit(QStringLiteral("a:b:"), QStringLiteral("u")), QStringLiteral("a:b(u):"));
    EXPECT_EQ(LabelWithUnit(QStringLiteral("Target"), QStringLiteral("°C")), QStringLiteral("Target"));
}

} // namespace
