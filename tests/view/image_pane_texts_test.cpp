/*
 * Checks the texts for zoom, bit depth and resolution. Labels are looked up by key and not written
 * out, so these checks do not depend on the wording.
 */
#include "document/image_pane_texts.h"
#include "sdk/lngx/lngx.h"
#include "view/resolution_text.h"

#include <gtest/gtest.h>

TEST(ImagePaneTextsTest, ZoomPaneShowsWholePercent) {
    const QString zoom = lngx_string("ids_zoom");
    const struct {
        int num, den;
        const char* percent;
    } table[] = {{1, 3, "33%"}, {16, 1, "1600%"}, {2, 3, "67%"}, {1, 1, "100%"}, {1, 20, "5%"}};
    // Percentages are rounded here, so 2/3 shows 67%.
    for (const auto& row : table)
        EXPECT_EQ(ZoomPaneText(row.num, row.den),
                  zoom + QStringLiteral(": ") + QString::fromLatin1(row.percent));
}

TEST(ImagePaneTextsTest, ResolutionPaneShowsOneDecimalMoreThanTheMeasurements) {
    LengthUnit millimetre;
    millimetre.unitsPerMetre = 1000;
    millimetre.abbreviation = QStringLiteral("mm");
    LengthUnit pixel;
    pixel.unitsPerMetre = -1;
    // The calibration is in pixels per metre: 10000 / 1000 gives 10 per millimetre. A unit with a
    // negative factor falls back to metres, and a calibration of 0 gives "NA". With 0 decimals,
    // 123.456 is shown as 123.5.
    const struct {
        double calibration;
        const LengthUnit* unit;
        int decimals;
        const char* text;
    } table[] = {
        {10000, &millimetre, 2, "10.000 p/mm"},
        {10000, &pixel, 2, "10000.000 p/m"},
        {123456, &millimetre, 0, "123.5 p/mm"},
        {0, &millimetre, 2, "NA"},
    };
    for (const auto& row : table)
        EXPECT_EQ(ResolutionText(row.calibration, *row.unit, row.decimals), QString::fromLatin1(row.text));

    const QString bits = lngx_string("ids_bpp"), res = lngx_string("ids_res");
    EXPECT_EQ(BitsResolutionPaneText(24, false, QStringLiteral("10.000 p/mm")),
              QStringLiteral("%1: 24, %2: 10.000 p/mm").arg(bits, res));
    // The flag drops the resolution part together with its label.
    EXPECT_EQ(BitsResolutionPaneText(16, true, QStringLiteral("NA")), QStringLiteral("%1: 16").arg(bits));
}
