/*
 * Checks that .fits, .fit and .fz mark a FITS name in any letter case, while .fits.gz, .fitsx and
 * a bare "fits" without a dot do not.
 */
#include "platform/fits_names.h"

#include <gtest/gtest.h>

TEST(FitsNames, NamesOfPlainAndTileCompressedFits) {
    struct Case {
        const char* name;
        bool fits;
    };
    const Case cases[] = {
        {"/d/m31.fits", true}, {"/d/m31.FIT", true},     {"/d/m31.fits.fz", true},
        {"/d/m31.fz", true},   {"/d/m31.Fits.FZ", true}, {"/d/m31.fits.gz", false},
        {"/d/m31.tif", false}, {"/d/fits", false},       {"/d/m31.fitsx", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsFitsName(QString::fromUtf8(c.name)), c.fits) << c.name;
}
