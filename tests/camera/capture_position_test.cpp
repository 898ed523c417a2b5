// Where a frame was taken: the latitude and longitude fields of the metadata list go into the frame's
// record as millionths of a degree, only when both are enabled and both hold a value.

#include "camera/frame_grab.h"
#include "files/metadata_fields.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct PositionCase {
    const char* name;
    const char* latitude;
    const char* longitude;
    bool latitudeEnabled;
    bool longitudeEnabled;
    std::int32_t expectedLatitude;
    std::int32_t expectedLongitude;
};

class CapturePosition : public ::testing::TestWithParam<PositionCase> {
protected:
    void SetUp() override { TheMetadataFieldList().Initialize(false); }
    void TearDown() override { TheMetadataFieldList().Initialize(false); }
};

void SetField(const char* key, const char* value, bool enabled) {
    MetadataField& field = TheMetadataFieldList().FindField(key);
    ASSERT_NE(field.key, nullptr) << key;
    field.enabled = enabled;
    const QString text = QString::fromUtf8(value);
    TheMetadataFieldList().SetValue(key, &text);
}

TEST_P(CapturePosition, BothFieldsGiveThePositionInMillionthsOfADegree) {
    const PositionCase& c = GetParam();
    SetField("latitude", c.latitude, c.latitudeEnabled);
    SetField("longitude", c.longitude, c.longitudeEnabled);
    FrameMetadata m{};
    FillFrameMetadata(&m, nullptr, false, FrameSourceInfo{});
    EXPECT_EQ(m.Latitude, c.expectedLatitude);
    EXPECT_EQ(m.Longitude, c.expectedLongitude);
}

// 12.5 and 30.25 are exact in binary, so their millionths are exact; 0.0000019 times a million is
// 1.9 whatever its rounding, which truncates to 1 (and -1 for the southern one).
const PositionCase kCases[] = {
    {"LettersInFront", "S12.5", "E30.25", true, true, -12500000, 30250000},
    {"LettersBehind", "12.5N", "30.25W", true, true, 12500000, -30250000},
    {"SignedNumbers", "-12.5", "30.25", true, true, -12500000, 30250000},
    {"DegreesMinutesSeconds", "N12.30.0", "W30.15.0", true, true, 12500000, -30250000},
    {"Truncated", "N0.0000019", "E0.0000019", true, true, 1, 1},
    {"TruncatedTowardsZero", "S0.0000019", "W0.0000019", true, true, -1, -1},
    {"LatitudeDisabled", "S12.5", "E30.25", false, true, 0, 0},
    {"LongitudeDisabled", "S12.5", "E30.25", true, false, 0, 0},
    {"LatitudeEmpty", "", "E30.25", true, true, 0, 0},
    {"LongitudeEmpty", "S12.5", "", true, true, 0, 0},
    {"LatitudeUnreadable", "north", "E30.25", true, true, 0, 30250000},
    {"LongitudeWithALatitudeLetter", "S12.5", "N30.25", true, true, -12500000, 0},
    {"BeyondThePoles", "S90.5", "E180.5", true, true, 0, 0},
    {"TooLargeForTheRecord", "1e12", "-1e12", true, true, 0, 0},
    {"NotANumber", "nan", "inf", true, true, 0, 0},
    {"OnTheEdges", "N90", "W180", true, true, 90000000, -180000000},
};

INSTANTIATE_TEST_SUITE_P(Fields, CapturePosition, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
