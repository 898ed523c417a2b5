// The capture formats a raw output allows, the still-capture decision of the capture-resolution
// group, and what the capability bits allow of the output format, black level and binning.

#include "camera/capture_format_list.h"
#include "camera/output_format_rules.h"
#include "platform/win32_types.h"
#include "sdk/camera/camera_model.h"
#include "sdk/camera/native_camera.h"

#include <gtest/gtest.h>

// Format 0 is in every list. An 8-bit Bayer or YYYY output adds 1, and a depth above 8 adds 2 as
// well, with 9 as the lowest such case. The fourcc counts before the depth: YUY2 stays at format 0
// although its depth is 16.
TEST(CaptureFormatRules, FormatListFollowsTheRawFourccAndDepth) {
    struct Case {
        std::optional<RawOutput> raw;
        std::vector<int> formats;
    };
    const Case cases[] = {
        {std::nullopt, {0}},
        {RawOutput{MakeFourCC('R', 'G', 'G', 'B'), 8}, {0, 1}},
        {RawOutput{MakeFourCC('G', 'R', 'B', 'G'), 12}, {0, 1, 2}},
        {RawOutput{MakeFourCC('G', 'B', 'R', 'G'), 9}, {0, 1, 2}},
        {RawOutput{MakeFourCC('B', 'G', 'G', 'R'), 16}, {0, 1, 2}},
        {RawOutput{MakeFourCC('Y', 'Y', 'Y', 'Y'), 8}, {0, 1}},
        {RawOutput{MakeFourCC('Y', 'U', 'Y', '2'), 16}, {0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CaptureFormatsFor(c.raw), c.formats) << (c.raw ? c.raw->bitDepth : -1);
    // A choice that is not in the list becomes 0, and not the nearest one offered: 2 against {0,
    // 1} gives 0, not 1.
    EXPECT_EQ(OfferedCaptureFormat({0, 1}, 2), 0) << "RGB48 without a deep raw output falls back";
    EXPECT_EQ(OfferedCaptureFormat({0, 1, 2}, 2), 2);
    EXPECT_EQ(OfferedCaptureFormat({0}, 1), 0);
}

TEST(CaptureFormatRules, NeedsStillCaptureMatrix) {
    struct Case {
        bool snapListsLive;
        int snap;
        bool duplicates;
        int live;
        int stillW, stillH, videoW, videoH;
        bool needed;
    };
    // With live sizes listed under Snap, any later item settles the matter without a still, even
    // at 2592x1944 against 1296x972. With duplicate sizes the two selections are compared, since
    // equal dimensions cannot tell the entries apart. Otherwise the dimensions decide, and a still
    // width or height of 0 means no still.
    const Case cases[] = {
        {false, 0, false, 0, 2592, 1944, 2592, 1944, false}, // same sizes: grab the live frame
        {false, 0, false, 1, 2592, 1944, 1296, 972, true},   // larger still
        {false, 0, false, 0, 0, 0, 1296, 972, false},        // still size unknown
        {false, 0, false, 0, 2592, 0, 1296, 972, false},
        {true, 1, false, 0, 2592, 1944, 1296, 972, false}, // a later live size under Snap
        {true, 0, false, 0, 2592, 1944, 1296, 972, true},  // item 0 under Snap: the sizes decide
        {true, 0, false, 0, 1296, 972, 1296, 972, false},
        {false, 1, true, 0, 1296, 972, 1296, 972, true}, // equal sizes listed twice, other entry
        {false, 1, true, 1, 1296, 972, 1296, 972, false},
    };
    for (const Case& c : cases) {
        PreviewStillInput in;
        in.snapListsLiveSizes = c.snapListsLive;
        in.snapSelection = c.snap;
        in.duplicateSizes = c.duplicates;
        in.liveSelection = c.live;
        in.stillWidth = c.stillW;
        in.stillHeight = c.stillH;
        in.videoWidth = c.videoW;
        in.videoHeight = c.videoH;
        EXPECT_EQ(PreviewNeedsStill(in), c.needed)
            << c.snapListsLive << c.snap << c.duplicates << c.live << " " << c.stillW << "x" << c.stillH;
    }
}

TEST(OutputFormatRules, HighDepthAndPixelFormatValuesFollowTheBits) {
    using namespace CameraCaps;
    // The lowest depth among the set bits wins, so Raw10 with Raw12 gives 10. Packed 12 counts as
    // 12, and no bits at all give 16.
    const std::pair<std::uint64_t, int> depths[] = {{Raw10 | Raw12, 10}, {Raw12, 12}, {Raw12Packed, 12},
                                                    {Raw14 | Raw16, 14}, {Raw16, 16}, {0, 16}};
    for (const auto& [flags, bits] : depths)
        EXPECT_EQ(HighBitDepth(flags), bits) << std::hex << flags;

    struct Case {
        PixelFormatButton button;
        std::uint64_t flags;
        // Empty when the flags lack the bit the button needs.
        std::optional<int> value;
    };
    // One Raw16 button covers all high depths, and the flags pick its value: 1 to 4 for 10, 12, 14
    // and 16 bits, and 10 for packed 12. With Raw10 and Raw16 both set the lower depth is taken
    // again, giving 1.
    const Case cases[] = {
        {PixelFormatButton::Raw8, Raw8, 0},
        {PixelFormatButton::Raw8, Rgb888, std::nullopt},
        {PixelFormatButton::Raw16, Raw10 | Raw16, 1},
        {PixelFormatButton::Raw16, Raw12, 2},
        {PixelFormatButton::Raw16, Raw14, 3},
        {PixelFormatButton::Raw16, Raw16, 4},
        {PixelFormatButton::Raw16, Raw12Packed, 10},
        {PixelFormatButton::Raw16, Raw8, std::nullopt},
        {PixelFormatButton::Yuv411, Yuv411, 5},
        {PixelFormatButton::Yuv422, Yuv422, 6},
        {PixelFormatButton::Yuv422, Yuv411, std::nullopt},
        {PixelFormatButton::Rgb888, Rgb888, 8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PixelFormatOptionValue(c.button, c.flags), c.value)
            << int(c.button) << " " << std::hex << c.flags;
        // The way back is checked only where a value exists. It is many to one: 1, 2, 3, 4 and 10
        // all return to the Raw16 button.
        if (c.value) {
            EXPECT_EQ(PixelFormatButtonOf(*c.value), c.button);
        }
    }
    // 7 lies between values in use but belongs to no button.
    EXPECT_FALSE(PixelFormatButtonOf(7).has_value());
}

// The 8-bit maximum of 31 grows by a factor of two for each bit above 8: 31 * 4 = 124 at 10 bits,
// 31 * 16 = 496 at 12, 31 * 64 = 1984 at 14 and 31 * 256 = 7936 at 16. With no depth bits the
// maximum stays 31 even when high depth is on, although HighBitDepth(0) answers 16, so that answer
// alone must not drive the scaling.
TEST(OutputFormatRules, BlackLevelMaximaScaleWithTheHighDepth) {
    using namespace CameraCaps;
    struct Case {
        std::uint64_t flags;
        bool highOn;
        int maximum;
    };
    const Case cases[] = {
        {Raw16, false, 31},       {0, true, 31},       {Raw10 | Raw16, true, 124}, {Raw12, true, 496},
        {Raw12Packed, true, 496}, {Raw14, true, 1984}, {Raw16, true, 7936},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BlackLevelMaximum(c.flags, c.highOn), c.maximum) << std::hex << c.flags << " " << c.highOn;
}

TEST(OutputFormatRules, BinningValuesAddTheAverageBitAboveFactorOne) {
    // Averaging adds 128 to the factor, so 3 becomes 131 and 4 becomes 132. Factor 1 combines no
    // pixels and stays 1 either way.
    const std::tuple<int, bool, int> cases[] = {{1, false, 1},  {1, true, 1},   {2, false, 2},
                                                {3, true, 131}, {4, true, 132}, {4, false, 4}};
    for (const auto& [factor, average, value] : cases)
        EXPECT_EQ(BinningOptionValue(factor, average), value) << factor << average;
}
