// The UI style table: palettes, theme colours and the rulers' colours come from one entry per style.

#include "view/ui_styles.h"

#include <gtest/gtest.h>

namespace {

class UiStyles : public ::testing::Test {
protected:
    // The current style is global state, so it goes back to 0 even when a test stops early.
    void TearDown() override { SetCurrentUiStyle(0); }
};

TEST_F(UiStyles, DarkStylePaletteAndThemeColoursAgree) {
    const QPalette standard(QColor(0xEF, 0xEF, 0xEF));
    // UiStylePalette takes the style as an argument and works before that style is current. The
    // theme getters below take none, so SetCurrentUiStyle has to come first.
    const QPalette dark = UiStylePalette(kDarkUiStyle, standard);
    EXPECT_LT(dark.color(QPalette::Window).lightness(), 100);
    EXPECT_GT(dark.color(QPalette::WindowText).lightness(), 200);
    EXPECT_GT(dark.color(QPalette::Text).lightness(), dark.color(QPalette::Base).lightness());
    EXPECT_LT(dark.color(QPalette::Light).lightness(), 128); // no light bevels on the dark ground

    SetCurrentUiStyle(kDarkUiStyle);
    EXPECT_TRUE(IsDarkStyle());
    EXPECT_EQ(GetThemeBackColor(), dark.color(QPalette::Window));
    EXPECT_EQ(GetThemeTextColor(), dark.color(QPalette::WindowText));
    EXPECT_EQ(GetDarkStyleLineColor(), QColor(Qt::black));
    EXPECT_EQ(GetDarkTextColor(), GetThemeTextColor());
    EXPECT_EQ(RulerBackgroundColour(CurrentUiStyle(), dark), QColor(83, 83, 83));
    EXPECT_EQ(RulerTextColour(CurrentUiStyle(), dark), QColor(235, 235, 235));

    SetCurrentUiStyle(0);
    EXPECT_FALSE(IsDarkStyle());
    // Outside the dark style these getters return an invalid QColor, so a caller must check
    // isValid before painting with it.
    EXPECT_FALSE(GetDarkStyleLineColor().isValid());
    EXPECT_FALSE(GetDarkTextColor().isValid());
}

TEST_F(UiStyles, StylesWithoutAPaletteKeepThePlatformOnes) {
    const QPalette standard(QColor(0x12, 0x34, 0x56));
    // 99 and -1 are no styles of the table; they must act like a style without a palette and hand
    // back the one passed in.
    for (int style : {0, 1, 2, 7, 8, 9, 10, 99, -1}) {
        EXPECT_EQ(UiStylePalette(style, standard), standard) << style;
        EXPECT_EQ(RulerBackgroundColour(style, standard), standard.color(QPalette::Button)) << style;
    }
    for (int style : {3, 5, 6})
        EXPECT_NE(UiStylePalette(style, standard).color(QPalette::Window), standard.color(QPalette::Window));
    EXPECT_STREQ(UiStyleEntry(4).name, "Obsidian Black");
    // An unknown number gets the entry named "Windows", so the lookup still yields a usable name.
    EXPECT_STREQ(UiStyleEntry(42).name, "Windows");
}

TEST_F(UiStyles, TheWorkspaceBehindPicturesFollowsTheStyle) {
    EXPECT_EQ(WorkspaceColour(0), QColor(0xAB, 0xAB, 0xAB));
    EXPECT_LT(WorkspaceColour(kDarkUiStyle).lightness(), 96) << "dark behind pictures in the dark style";
    EXPECT_NE(WorkspaceColour(3), WorkspaceColour(0));
}

} // namespace
