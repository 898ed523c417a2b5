// The wizard's rotation slider: its two scales (tenths of a degree below position 101, whole tenths
// above), the positions it shows for stored values and the fallback for stored positions it never
// writes.

#include "composite/edf_wizard_choice.h"

#include <gtest/gtest.h>

TEST(EdfAngleSlider, PositionsGiveTheirRotation) {
    const struct {
        int position;
        int tenths;
    } cases[] = {{1, 1}, {12, 1}, {13, 2}, {100, 9}, {101, 10}, {102, 10}, {111, 19}, {201, 100}};
    for (const auto& c : cases)
        EXPECT_EQ(edf_angle_tenths_from_position(c.position), c.tenths) << c.position;
}

TEST(EdfAngleSlider, EveryRotationHasAPositionThatShowsIt) {
    for (int tenths = 1; tenths <= 100; ++tenths) {
        const int position = edf_position_from_angle_tenths(tenths);
        EXPECT_GE(position, kEdfAngleSliderLow) << tenths;
        EXPECT_LE(position, kEdfAngleSliderHigh) << tenths;
        EXPECT_EQ(edf_angle_tenths_from_position(position), tenths) << tenths;
    }
}

TEST(EdfAngleSlider, StoredPositionsOutsideTheSliderMeanOneDegree) {
    EXPECT_EQ(edf_angle_tenths_from_stored(300), 10);
    EXPECT_EQ(edf_angle_tenths_from_stored(202), 10);
    EXPECT_EQ(edf_angle_tenths_from_stored(0), 10);
    EXPECT_EQ(edf_angle_tenths_from_stored(-5), 10);
    EXPECT_EQ(edf_angle_tenths_from_stored(201), 100);
    EXPECT_EQ(edf_angle_tenths_from_stored(1), 1);
}

TEST(EdfPyramidDefaults, EachMethodHasItsOwn) {
    const EdfPyramidGains contrast = edf_default_pyramid_gains(Maximum);
    const EdfPyramidGains wavelet = edf_default_pyramid_gains(Weighted);
    EXPECT_EQ(contrast.brightness, 107);
    EXPECT_EQ(contrast.detail, 125);
    EXPECT_EQ(contrast.background, 93);
    EXPECT_EQ(wavelet.brightness, 110);
    EXPECT_EQ(wavelet.detail, 150);
    EXPECT_EQ(wavelet.background, 90);
}
