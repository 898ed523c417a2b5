/*
 * Checks how a job's method word and six-slot record turn into named options and back. The method
 * in the word decides what the slots mean: the first is the vote levels for depth stacking, but
 * the brightness for the weighted method. Options must therefore be read with the word that
 * belongs to the record. The last test covers the alignment mode a job really runs with, which can
 * differ from the one asked.
 */
#include "composite/edf_options.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Compares raw bytes, so any padding in the record would count too.
bool SameRecord(const EdfParams& a, const EdfParams& b) {
    return std::memcmp(&a, &b, sizeof(EdfParams)) == 0;
}

} // namespace

TEST(EdfOptions, RecordsComeBackByteForByte) {
    struct Case {
        std::int32_t word;
        EdfParams record;
    };
    const Case cases[] = {
        {edf_method_word(Maximum, 0), EdfParams{}},
        {edf_method_word(Weighted, 1), EdfParams{{130, 140, 80, 0, 0, 10}}},
        {edf_method_word(DepthStack, 2), EdfParams{{3, 2, 300, 800, 3, 25}}},
        {edf_method_word(SinglePass, 0), EdfParams{{1, 100, 100, 0, 0, 10}}},
    };
    for (const Case& c : cases) {
        const EdfOptions options = edf_options_from_record(c.word, c.record);
        EXPECT_TRUE(SameRecord(edf_record_from_options(options), c.record)) << c.word;
        EXPECT_EQ(edf_method_word(options), c.word);
    }
}

TEST(EdfOptions, SlotsGetTheirNames) {
    // Six different values, so a mix-up of two slots shows here; the round trip would miss one
    // made the same way in both directions.
    const EdfOptions depth =
        edf_options_from_record(edf_method_word(DepthStack, 2), EdfParams{{3, 2, 300, 800, 4, 25}});
    EXPECT_EQ(depth.method, DepthStack);
    EXPECT_EQ(depth.align.mode, EdfAlignShiftScaleRotate);
    EXPECT_EQ(depth.align.maxRotationTenths, 25);
    EXPECT_EQ(depth.depth.voteLevels, 3);
    EXPECT_EQ(depth.depth.islandSize, 2);
    EXPECT_EQ(depth.depth.smoothingCutoff, 300);
    EXPECT_EQ(depth.depth.sharpeningStart, 800);
    EXPECT_EQ(depth.depth.contrastStretch, 4);
    const EdfOptions pyramid =
        edf_options_from_record(edf_method_word(Weighted, 0), EdfParams{{130, 140, 80, 0, 0, 10}});
    EXPECT_EQ(pyramid.align.mode, EdfAlignNone);
    EXPECT_EQ(pyramid.pyramid.brightnessPercent, 130);
    EXPECT_EQ(pyramid.pyramid.detailGainPercent, 140);
    EXPECT_EQ(pyramid.pyramid.backgroundGainPercent, 80);
    // A first slot of 7, not only 1, reads as true.
    EXPECT_TRUE(edf_options_from_record(edf_method_word(SinglePass, 0), EdfParams{{7, 0, 0, 0, 0, 0}})
                    .chooseReferenceFrame);
}

TEST(EdfOptions, UnknownMethodAndAlignModeFallBack) {
    // Mode 3 ends as the mode that 2 selects, not as no alignment.
    const EdfOptions options = edf_options_from_record(edf_method_word(5, 3), EdfParams{});
    EXPECT_EQ(options.method, Maximum);
    EXPECT_EQ(options.align.mode, EdfAlignShiftScaleRotate);
}

// The single pass always aligns: the wizard hands it the other methods' mode, none in a new profile.
TEST(EdfOptions, TheSinglePassAlignsWhenNoAlignmentIsAsked) {
    struct Case {
        EdfMethod method;
        EdfAlignMode asked, runs;
    };
    // Only none is raised, and only for the single pass; a request for rotation stays as asked.
    for (const Case& c :
         {Case{SinglePass, EdfAlignNone, EdfAlignShiftScale},
          Case{SinglePass, EdfAlignShiftScaleRotate, EdfAlignShiftScaleRotate},
          Case{Maximum, EdfAlignNone, EdfAlignNone}, Case{DepthStack, EdfAlignNone, EdfAlignNone}})
        EXPECT_EQ(edf_job_align_mode(c.method, c.asked), c.runs) << int(c.method) << " " << int(c.asked);
}
