// Version order and the patch patterns of the update manifest.

#include "updater/version_rules.h"

#include <gtest/gtest.h>

namespace {

// Dotted parts compare as integers, so "1.9" comes before "1.10" although plain text order would
// reverse them. When one version runs out of parts first it is the smaller, which also puts the
// empty string before "1.0". The order is strict: equal versions give false.
TEST(VersionLess, ComparesDottedPartsAsNumbersThenTheRestAsText) {
    struct Case {
        const char* a;
        const char* b;
        bool less;
    };
    const Case cases[] = {
        {"1.9", "1.10", true},
        {"1.10", "1.9", false},
        {"1.2.3.4", "1.2.3.4", false},
        {"1.2.3", "1.2.3.1", true},
        {"1.2.3.1", "1.2.3", false},
        {"", "1.0", true},
        {"", "", false},
        {"2.0", "10.0", true},
        {"1.2x.3", "1.2.4", true}, // "2x" reads as 2
        {"4.11.20231201.1", "4.11.20240101.1", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VersionLess(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.less)
            << c.a << " < " << c.b;
}

TEST(VersionPatternMatch, IsAStandardGlobOverTheWholeVersion) {
    struct Case {
        const char* pattern;
        const char* version;
        bool matches;
    };
    const Case cases[] = {
        {"1.2.*", "1.2.3.4", true}, {"1.2.*", "1.3.3.4", false},  {"1.2.?", "1.2.3", true},
        {"1.2.?", "1.2.34", false}, {"1.2*X", "1.2.3", false},    {"1.2*X", "1.2.3X", true},
        {"*", "4.5.6.7", true},     {"1.2.3.4", "1.2.3.4", true}, {"1.2.3", "1.2.3.4", false},
        {"", "1.2", false},         {"*.5", "1.2.5", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VersionPatternMatch(QString::fromLatin1(c.pattern), QString::fromLatin1(c.version)),
                  c.matches)
            << c.pattern << " ~ " << c.version;
}

} // namespace
