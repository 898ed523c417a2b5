// The icon theme that goes with a UI style.

#include "mainframe/ui/visual_styles.h"

#include <gtest/gtest.h>

namespace {

// In these cases only the two Breeze names are exchanged to suit the style: breeze becomes
// breeze-dark and the reverse, while Adwaita comes back unchanged even for a dark style.
TEST(VisualStyles, BreezeFollowsTheStylesDarkness) {
    struct Case {
        const char* current;
        bool dark;
        const char* expected;
    };
    for (const Case& c : {Case{"breeze", true, "breeze-dark"}, Case{"breeze-dark", false, "breeze"},
                          Case{"breeze", false, "breeze"}, Case{"Adwaita", true, "Adwaita"}})
        EXPECT_EQ(IconThemeForStyle(QString::fromLatin1(c.current), c.dark), QString::fromLatin1(c.expected))
            << c.current << " " << c.dark;
}

} // namespace
