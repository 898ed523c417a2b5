/*
 * Checks which groups the side bar lists, in what order, and which dialog each one opens. A table
 * of cases is turned into flags and a mode, passed to SideBarGroups together with a visibility
 * predicate, and the entries that come back are reduced to plain group numbers for comparison.
 * Further tests look up the dialog of a single group and cover the shorter list that picture
 * streams get. Nothing here needs a window or a camera, as the functions work on values alone.
 */
#include "camera/side_bar_groups.h"

#include <gtest/gtest.h>

namespace {

// One row of the golden table. The last two members have defaults, so a row that needs neither
// changed flags nor a hidden group can leave them out.
struct OrderCase {
    const char* name;
    int variant;
    bool astronomy;
    std::vector<int> groups;
    SideBarFlags (*adjust)(SideBarFlags) = nullptr;
    // Group numbers start at 0, so -1 matches none and hides nothing.
    int hiddenGroup = -1;
};

// Keeps the order of the entries, since the tests compare position as well as presence.
std::vector<int> GroupIds(const std::vector<SideBarGroupEntry>& entries) {
    std::vector<int> ids;
    for (const SideBarGroupEntry& e : entries)
        ids.push_back(int(e.group));
    return ids;
}

// The variant is set before adjust runs, so adjust receives the row's flags and its return value
// replaces them whole. The predicate then rejects just the hidden group.
std::vector<SideBarGroupEntry> Groups(const OrderCase& c) {
    SideBarFlags flags;
    flags.variant = c.variant;
    if (c.adjust)
        flags = c.adjust(flags);
    SideBarMode mode;
    mode.astronomy = c.astronomy;
    const int hidden = c.hiddenGroup;
    return SideBarGroups(flags, mode, [hidden](SidebarGroup g) { return int(g) != hidden; });
}

// The golden order of every variant in both modes (a colour camera with a cooler and a bit-depth
// choice unless the case changes the flags). In astronomy mode the microscope-only dialogs (power
// line of native cameras, colour black balance) have no window, so their groups are left out.
TEST(SideBarGroups, GoldenOrderPerVariantAndMode) {
    // Rows are easiest to read against the plain native one. Astronomy mode drops 23 and 5, moves
    // 2 ahead of 3 and adds 15 and 16; variant 8 differs from variant 0 only by lacking group 1.
    const OrderCase cases[] = {
        {"native", 0, false, {0, 1, 3, 23, 4, 2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 25, 17, 26, 18, 19}},
        {"native astro", 0, true, {0,  1,  2,  3,  4,  6,  7,  8,  9,  10, 11,
                                   12, 13, 14, 25, 15, 16, 17, 26, 18, 19}},
        {"native mono, histogram hidden",
         0,
         false,
         {0, 1, 23, 4, 2, 5, 6, 8, 9, 10, 11, 12, 14, 25, 17, 26, 18, 19},
         [](SideBarFlags f) {
             // Without colour the groups 3 and 7 disappear. Group 13 is missing for another
             // reason, the row's hiddenGroup.
             f.colorMode = 0;
             return f;
         },
         13},
        {"native astro, pixel formats and autofocus",
         0,
         true,
         {0, 1, 27, 24, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 25, 15, 16, 22, 26, 18, 19},
         [](SideBarFlags f) {
             // Against the plain astronomy row, 27 joins after 1, 24 takes the place of 2, and 22
             // stands where 17 was.
             f.formatType = 2;
             f.supportAF = 1;
             f.supportCG = 1;
             f.isCool = 0;
             f.precise = 1;
             return f;
         }},
        {"native, pixel formats",
         0,
         false,
         {0, 1, 3, 23, 4, 24, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 25, 17, 26, 18, 19},
         [](SideBarFlags f) {
             // With this one flag changed, group 24 appears exactly where group 2 stood, so the
             // two are alternatives.
             f.formatType = 2;
             return f;
         }},
        {"trigger", 8, false, {0, 3, 23, 4, 2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 25, 17, 26, 18, 19}},
        {"trigger with stills astro", 13, true, {0,  2,  3,  4,  6,  7,  8,  9,  10, 11,
                                                 12, 13, 14, 25, 15, 16, 17, 26, 18, 19}},
        {"uvc", 1, false, {0, 1, 3, 4, 5, 7, 8, 14, 18, 21}},
        {"uvc without wb", 9, false, {0, 1, 4, 5, 7, 8, 14, 18, 21}},
        {"net uvc", 4, false, {0, 1, 3, 4, 5, 7, 8, 14, 18}},
        {"fbs", 5, false, {0, 1, 3, 4, 5, 7, 8, 14, 18}},
        {"nxp", 10, false, {0, 1, 3, 4, 5, 7, 8, 13, 14, 25, 18}},
        {"sam", 12, false, {0, 1, 3, 4, 5, 7, 8, 11, 13, 14, 25, 18}},
        {"net one-push", 2, false, {0, 1, 3, 4, 5, 7, 8, 14, 18}},
        {"net one-push, autofocus and bandwidth",
         2,
         false,
         {0, 1, 27, 3, 4, 5, 20, 7, 8, 14, 18},
         [](SideBarFlags f) {
             f.supportAF = 1;
             f.supportBps = 1;
             return f;
         }},
        {"net gain", 6, false, {0, 1, 3, 4, 5, 7, 8, 14, 18}},
        {"net 4k", 11, false, {0, 1, 3, 4, 5, 7, 8, 14, 18}},
        {"net check", 3, false, {0, 1, 3, 4, 5, 7, 8, 14, 18}},
        {"net check gain astro", 7, true, {0, 1, 4, 7, 8, 14, 18}},
    };
    for (const OrderCase& c : cases)
        EXPECT_EQ(GroupIds(Groups(c)), c.groups) << c.name;
}

TEST(SideBarGroups, DialogsFollowVariantAndMode) {
    using D = CameraDialog;
    // Returns the dialog number of a group, or -1 if the group isn't listed, so a missing group
    // fails the comparison instead of passing unnoticed. All groups are made visible and colorMode
    // is 1 unless a call says otherwise.
    auto dialogOf = [](int variant, bool astronomy, SidebarGroup group, int colorMode = 1) {
        SideBarFlags flags;
        flags.variant = variant;
        flags.colorMode = colorMode;
        SideBarMode mode;
        mode.astronomy = astronomy;
        for (const SideBarGroupEntry& e : SideBarGroups(flags, mode, [](SidebarGroup) { return true; }))
            if (e.group == group)
                return int(e.dialog);
        return -1;
    };
    EXPECT_EQ(dialogOf(0, false, SidebarGroup::Capture), int(D::Preview));
    EXPECT_EQ(dialogOf(8, false, SidebarGroup::Capture), int(D::Trigger));
    EXPECT_EQ(dialogOf(13, false, SidebarGroup::Capture), int(D::TriggerWithStills));
    EXPECT_EQ(dialogOf(0, false, SidebarGroup::BlackBalance, 0), int(D::AbbMono));
    // The same group opens another dialog when only the mode changes, so an entry's dialog can't
    // be derived from its group number alone.
    EXPECT_EQ(dialogOf(0, false, SidebarGroup::WhiteBalance), int(D::WbNtvTempTint));
    EXPECT_EQ(dialogOf(0, true, SidebarGroup::WhiteBalance), int(D::WbNtvRgbGain));
    EXPECT_EQ(dialogOf(0, true, SidebarGroup::Misc), int(D::MiscAstro));
    EXPECT_EQ(dialogOf(7, false, SidebarGroup::WhiteBalance), int(D::NetCheckGainWb));
    EXPECT_EQ(dialogOf(7, false, SidebarGroup::Misc), int(D::MiscMicro));
    EXPECT_EQ(dialogOf(2, false, SidebarGroup::Misc), int(D::MiscUvcNet));
    EXPECT_EQ(dialogOf(11, false, SidebarGroup::WhiteBalance), int(D::Wb4k));
    EXPECT_EQ(dialogOf(12, false, SidebarGroup::WhiteBalance), int(D::WbSam));
    EXPECT_EQ(dialogOf(5, false, SidebarGroup::ColorGray), int(D::ModeFbs));
    // Built as std::string so that the characters are compared and not pointers.
    EXPECT_EQ(std::string(DialogInfo(D::ExposureNtv).className), "CCameraExposureNtvDlg");
    EXPECT_EQ(std::string(GroupInfo(SidebarGroup::Histogram).captionKey), "ids_histogram");
}

} // namespace

// A stream of pictures shows the capture group and the groups that act on its frames: dark-field
// correction, and live stacking where the astronomy configuration has its dialog; a hidden group
// stays hidden. Cameras and "no source" are no streams.
TEST(SideBarGroups, AStreamOfPicturesShowsWhatWorksOnItsFrames) {
    const auto all = [](SidebarGroup) { return true; };
    const int capture = int(SidebarGroup::Capture), dark = int(SidebarGroup::DarkField),
              stack = int(SidebarGroup::LiveStack);
    EXPECT_EQ(GroupIds(PictureStreamGroups(SideBarMode{false, false}, all)),
              (std::vector<int>{capture, dark}));
    EXPECT_EQ(GroupIds(PictureStreamGroups(SideBarMode{true, false}, all)),
              (std::vector<int>{capture, dark, stack}));
    // Hiding the dark-field group must not disturb the others: capture and stack remain, in the
    // same order.
    EXPECT_EQ(GroupIds(PictureStreamGroups(SideBarMode{true, false},
                                           [](SidebarGroup g) { return g != SidebarGroup::DarkField; })),
              (std::vector<int>{capture, stack}));
    // Kinds 0 to 3 must be refused and 4 to 6 accepted, which pins the boundary from both sides.
    for (int kind = 0; kind <= 6; ++kind)
        EXPECT_EQ(IsPictureStream(kind), kind >= 4) << "kind " << kind;
}
