// FITS files of an outside writer and reader (astropy) and outside viewers (ImageMagick): decoded
// pixels equal, orientation included.

#include "document/image_document.h"
#include "files/document_factory.h"
#include "files/document_read.h"
#include "files/fits_file.h"
#include "files/image_open.h"
#include "files/outside_python.h"
#include "files/ser_demosaic.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Sample (x, y) of a picture as the FITS data holds it: channel 0 red, 1 green, 2 blue; y counts
// rows from the picture's top.
// A grey picture (one sample a pixel) answers the same for every channel.
int Sample(const PackedDib& d, int x, int topY, int channel) {
    // Up to 16 bits a pixel is one grey sample, so the index is x. Above that a pixel holds three
    // samples stored blue, green, red, which reverses the channel order: for x = 2, red is at 8,
    // green at 7 and blue at 6.
    const int at = d.bitCount() <= 16 ? x : 3 * x + 2 - channel;
    // Only 24-bit colour and 8-bit grey use one byte a sample. The deeper formats, 12, 16, 36 and
    // 48 bits, keep each sample in a 16-bit word, so their rows are read through a wider pointer.
    if (d.bitCount() == 24 || d.bitCount() == 8)
        return d.topRow(topY)[at];
    return reinterpret_cast<const std::uint16_t*>(d.topRow(topY))[at];
}

// Files astropy writes: numpy row 0 is FITS row 1. Each value names its plane, row and column.
constexpr char kAstropyWriter[] = R"(
import numpy as np
from astropy.io import fits
W, H = 7, 5
def grid(planes, dtype, scale=1):
    d = np.zeros((planes, H, W), dtype=dtype)
    for p in range(planes):
        for y in range(H):
            for x in range(W):
                d[p, y, x] = (p * 40 + y * 10 + x) * scale
    return d
def save(name, data, **keys):
    hdu = fits.PrimaryHDU(data)
    for k, v in keys.items():
        hdu.header[k] = v
    hdu.writeto(name, overwrite=True)
save('grey8.fits', grid(1, np.uint8)[0])
save('grey16.fits', grid(1, np.uint16, 200)[0])
save('grey8_topdown.fits', grid(1, np.uint8)[0], ROWORDER='TOP-DOWN')
save('rgb8.fits', grid(3, np.uint8))
save('rgb16.fits', grid(3, np.uint16, 200))
save('rgb8_topdown.fits', grid(3, np.uint8), ROWORDER='TOP-DOWN')
save('rgb8_bottomup.fits', grid(3, np.uint8), ROWORDER='BOTTOM-UP')
save('cube5.fits', grid(5, np.uint8))
fits.CompImageHDU(grid(1, np.uint16, 200)[0], compression_type='RICE_1').writeto('rice.fits.fz', overwrite=True)
# A raw mosaic: red where the FITS column and row (counted from 1) are both odd.
raw = np.zeros((6, 8), dtype=np.uint16)
raw[0::2, 0::2] = 4000
save('bayer.fits', raw, BAYERPAT='RGGB')
save('bayer_topdown.fits', raw, BAYERPAT='RGGB', ROWORDER='TOP-DOWN')
)";

// Gives each test its own temporary folder and the Python that can import astropy. Scripts and C++
// code exchange files through that folder, so names given to either side are relative to it.
class FitsAstropy : public ::testing::Test {
protected:
    void SetUp() override {
        python_ = outside::PythonWith("numpy astropy");
        // Skipping in SetUp keeps the test body from running at all, so the tests can use python_
        // without checking it again.
        if (python_.empty())
            GTEST_SKIP() << "Debian's python3-astropy is not installed";
    }
    fs::path Folder() const { return fs::path(dir_.path().toStdString()); }
    std::string python_;
    QTemporaryDir dir_;
};

// Rebuilds the writer script's formula, plane * 40 + row * 10 + column, times the scale, and
// compares it with each decoded sample. A swapped channel, a mirrored column or a flipped row all
// change the value found.
TEST_F(FitsAstropy, ReadsItsFilesTheRightWayUp) {
    ASSERT_TRUE(outside::RunPython(python_, Folder(), kAstropyWriter));
    struct Case {
        const char* name;
        int planes; // 1 grey, 3 colour
        int scale;
        // True where the file says ROWORDER is TOP-DOWN. With BOTTOM-UP or no keyword, FITS row 1
        // belongs at the bottom of the picture.
        bool rowOneOnTop;
    };
    // The five-plane cube is expected as grey showing its first plane, since five planes are not a
    // colour picture. In the Rice-compressed file the image sits in an extension behind an empty
    // primary header, so the reader has to look past the first unit.
    const Case cases[] = {
        {"grey8.fits", 1, 1, false},         {"grey16.fits", 1, 200, false},
        {"grey8_topdown.fits", 1, 1, true},  {"rgb8.fits", 3, 1, false},
        {"rgb16.fits", 3, 200, false},       {"rgb8_topdown.fits", 3, 1, true},
        {"rgb8_bottomup.fits", 3, 1, false}, {"cube5.fits", 1, 1, false},
        {"rice.fits.fz", 1, 200, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The choice of reader is checked apart from the decoding, because ReadFitsFile is called
        // directly below and would not show a name being sent to another reader.
        ASSERT_EQ(ChooseOpenReader(QString::fromStdString((Folder() / c.name).string()), true),
                  OpenReader::Fits);
        const PackedDib d = ReadFitsFile(Folder() / c.name);
        ASSERT_TRUE(d);
        ASSERT_EQ(d.width(), 7);
        ASSERT_EQ(d.height(), 5);
        // Mismatches are counted and checked once, so a flipped picture gives one failure for the
        // file instead of up to 105.
        int wrong = 0;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                for (int channel = 0; channel < 3; ++channel) {
                    // A grey picture answers alike for all three channels, so each of them is
                    // compared with plane 0.
                    const int plane = c.planes == 3 ? channel : 0;
                    // Here y is the numpy row, which is FITS row y + 1. In a bottom-up file y = 0
                    // is found at picture row 4, and in a top-down one at row 0.
                    const int topY = c.rowOneOnTop ? y : 4 - y;
                    // For example, the last sample of rgb16.fits, plane 2, row 4, column 6, is (80
                    // + 40 + 6) * 200 = 25200.
                    wrong += Sample(d, x, topY, channel) != (plane * 40 + y * 10 + x) * c.scale;
                }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(FitsAstropy, OpensCompressedNamesAndSaysWhenACubeShowsOnePlane) {
    ASSERT_TRUE(outside::RunPython(python_, Folder(), kAstropyWriter));
    // One document takes all the reads in turn, so the notice is checked on each read's own
    // result.
    const std::unique_ptr<ImageDocument> documentMade = NewImageDocument(FrameKind::Image);
    ImageDocument& document = *documentMade;
    const DocumentRead fz =
        ReadImageFileInto(document, QString::fromStdString((Folder() / "rice.fits.fz").string()), true);
    ASSERT_TRUE(fz.image);
    EXPECT_TRUE(fz.notice.isEmpty());
    // The copy has the bare ending .fz, without .fits before it, so the compressed file must open
    // under that name too.
    fs::copy_file(Folder() / "rice.fits.fz", Folder() / "rice.fz");
    EXPECT_TRUE(
        ReadImageFileInto(document, QString::fromStdString((Folder() / "rice.fz").string()), true).image);
    const DocumentRead cube =
        ReadImageFileInto(document, QString::fromStdString((Folder() / "cube5.fits").string()), true);
    ASSERT_TRUE(cube.image);
    // Five planes were in the file and one is shown, so the user has to be told. The three-plane
    // file below is shown whole and must stay silent, which keeps the notice from appearing for
    // every cube.
    EXPECT_FALSE(cube.notice.isEmpty());
    const DocumentRead rgb =
        ReadImageFileInto(document, QString::fromStdString((Folder() / "rgb8.fits").string()), true);
    EXPECT_TRUE(rgb.notice.isEmpty());
}

// BAYERPAT names the first sample of the file whichever way its rows go: red lands on the picture's
// bottom-left pixel for a bottom-up file and on its top-left pixel for a top-down one (a grey
// picture would have red and blue alike).
TEST_F(FitsAstropy, BayerPatternKeywordDemosaics) {
    ASSERT_TRUE(outside::RunPython(python_, Folder(), kAstropyWriter));
    for (const char* name : {"bayer.fits", "bayer_topdown.fits"}) {
        SCOPED_TRACE(name);
        const PackedDib d = ReadFitsFile(Folder() / name);
        ASSERT_TRUE(d);
        const bool topDown = std::string(name).find("topdown") != std::string::npos;
        // These are the numpy rows that hold red samples, 4000 at even columns. All other samples
        // in the file are 0.
        for (int fitsRow : {0, 2, 4}) {
            // The picture has six rows, so bottom-up rows 0, 2 and 4 land on picture rows 5, 3 and
            // 1. With an even height the flip turns even rows into odd ones, so a pattern laid
            // from the wrong end would take the red samples for green.
            const int topY = topDown ? fitsRow : 5 - fitsRow;
            // Column 2 is a red site away from the left edge. The limits leave room for
            // interpolation: red should stay near 4000 and blue near 0.
            EXPECT_GT(Sample(d, 2, topY, 0), 3000) << fitsRow; // red
            EXPECT_LT(Sample(d, 2, topY, 2), 500) << fitsRow;  // blue
        }
    }
}

// The reader's lines, each under the file name it starts with.
std::map<std::string, std::string> LinesByFile(const fs::path& report) {
    // A report that cannot be opened gives an empty map, and the tests then fail on their check
    // that the file's name is present.
    std::ifstream seen(report);
    std::map<std::string, std::string> lines;
    // The key ends at the first space, so the file names must hold none. The whole line is kept,
    // name included, and callers have to read past the name. A repeated name keeps its last line.
    for (std::string line; std::getline(seen, line);)
        lines[line.substr(0, line.find(' '))] = line;
    return lines;
}

// What astropy makes of our files: one line per file, ROWORDER, the shape and every value in the
// file's order.
constexpr char kAstropyReader[] = R"(
import sys
from astropy.io import fits
with open('seen.txt', 'w') as out:
    for name in sys.argv[1:]:
        with fits.open(name) as f:
            hdu = f[1] if f[0].data is None else f[0]
            data = hdu.data
            out.write('%s %s %s %s\n' % (name, f[0].header.get('ROWORDER', hdu.header.get('ROWORDER', '-')),
                      'x'.join(str(n) for n in data.shape), ' '.join(str(int(v)) for v in data.flatten())))
)";

// Takes 24 or 48 bits. The samples are written in the order Sample reads them, blue first.
PackedDib ColourPicture(int bits) {
    PackedDib d = PackedDib::Create(7, 5, bits);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            for (int channel = 0; channel < 3; ++channel) {
                // The largest value is 120 + 40 + 6 = 166, which fits a byte. Times 200 it is
                // 33200, above 32767, so the deep picture also covers values beyond the signed
                // 16-bit integers that FITS stores.
                const int v = channel * 60 + y * 10 + x;
                if (bits == 24)
                    d.topRow(y)[3 * x + 2 - channel] = std::uint8_t(v);
                else
                    reinterpret_cast<std::uint16_t*>(d.topRow(y))[3 * x + 2 - channel] =
                        std::uint16_t(v * 200);
            }
    return d;
}

PackedDib GreyPicture(int bits) {
    PackedDib d = PackedDib::Create(7, 5, bits);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) {
            // The 8-bit values reach 46. The deeper ones reach 406, too large for a byte yet below
            // 4095, so one formula serves both 12 and 16 bits and a lost high byte would show.
            if (bits == 8)
                d.topRow(y)[x] = std::uint8_t(y * 10 + x);
            else
                reinterpret_cast<std::uint16_t*>(d.topRow(y))[x] = std::uint16_t(y * 100 + x);
        }
    return d;
}

// Writes all the files first, then starts Python once for the whole list and compares its report
// with the pictures kept in the cases.
TEST_F(FitsAstropy, SeesOurFilesTheRightWayUp) {
    struct Case {
        const char* name;
        PackedDib picture;
        int planes;
    };
    std::vector<Case> cases;
    cases.push_back({"rgb24.fits", ColourPicture(24), 3});
    cases.push_back({"rgb48.fits", ColourPicture(48), 3});
    cases.push_back({"grey8.fits", GreyPicture(8), 1});
    cases.push_back({"grey12.fits", GreyPicture(12), 1});
    cases.push_back({"grey16.fits", GreyPicture(16), 1});
    std::string names;
    for (const Case& c : cases) {
        // Without stretching, the 12-bit samples go out unchanged, so the picture's own values can
        // serve as the expected ones.
        ASSERT_EQ(WriteFitsColor(Folder() / c.name, c.picture, {}, FitsWriteOptions{.stretch = false}), 0);
        names += std::string(" ") + c.name;
        // The outside checker is optional: where it is missing, the comparison with astropy still
        // runs.
        if (testsupport::HaveTool("fitsverify")) {
            const std::string verify =
                "fitsverify -q -e '" + (Folder() / c.name).string() + "' >/dev/null 2>&1";
            EXPECT_EQ(std::system(verify.c_str()), 0) << c.name;
        }
    }
    ASSERT_TRUE(outside::RunPython(python_, Folder(), kAstropyReader, names));
    const std::map<std::string, std::string> lines = LinesByFile(Folder() / "seen.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(lines.count(c.name)) << "astropy read it";
        std::istringstream line(lines.at(c.name));
        std::string name, rowOrder, shape;
        // These three reads follow the field order of the reader script and leave the stream at
        // the first pixel value.
        line >> name >> rowOrder >> shape;
        EXPECT_EQ(rowOrder, "BOTTOM-UP");
        // numpy gives the slowest axis first: planes, rows, columns. The loops below nest in the
        // same order, matching the flattened values.
        EXPECT_EQ(shape, c.planes == 3 ? "3x5x7" : "5x7");
        int wrong = 0;
        for (int plane = 0; plane < c.planes; ++plane)
            for (int fitsRow = 0; fitsRow < 5; ++fitsRow)
                for (int x = 0; x < 7; ++x) {
                    // When the line runs out, the read leaves -1 in place. No sample has that
                    // value, so a report that is too short counts as mismatches.
                    long value = -1;
                    line >> value;
                    // In rgb24.fits the first value reported is thus the red sample of picture row
                    // 4, column 0, which is 40.
                    const int topY = 4 - fitsRow; // row 1 is the bottom
                    const int expected =
                        c.planes == 3 ? Sample(c.picture, x, topY, plane)
                        : c.picture.bitCount() == 8
                            ? c.picture.topRow(topY)[x]
                            : reinterpret_cast<const std::uint16_t*>(c.picture.topRow(topY))[x];
                    wrong += value != expected;
                }
        EXPECT_EQ(wrong, 0);
    }
}

// ImageMagick shows a three-plane cube as three grey frames; combined they are the colour picture,
// the same way up.
TEST(FitsImageMagick, SeesOurColourTheSameWayUp) {
    if (!testsupport::HaveTool("convert"))
        GTEST_SKIP() << "ImageMagick is not installed";
    QTemporaryDir dir;
    const fs::path folder(dir.path().toStdString());
    const PackedDib picture = ColourPicture(24);
    ASSERT_EQ(WriteFitsColor(folder / "c.fits", picture, {}, {}), 0);
    // The rgb: output is bare interleaved red, green and blue bytes from the top row down, so it
    // can be compared without a decoder.
    const std::string command = "convert '" + (folder / "c.fits").string() +
                                "' -combine -depth 8 'rgb:" + (folder / "c.rgb").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::vector<std::uint8_t> rgb = testsupport::ReadFileBytes(folder / "c.rgb");
    // Exactly 105 bytes: a different size would mean the frames were not combined into one 7 by 5
    // picture, and the indexing below would not hold.
    ASSERT_EQ(rgb.size(), 7u * 5 * 3);
    int wrong = 0;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            for (int channel = 0; channel < 3; ++channel)
                wrong += rgb[std::size_t((y * 7 + x) * 3 + channel)] != Sample(picture, x, y, channel);
    EXPECT_EQ(wrong, 0);
}

// Deep pictures as other programs see them: 12-bit grey and 36-bit colour, widened or not. Widened,
// full white is 65535 (the top bits repeated, as the PNG writer does) for grey and colour alike;
// BITDEPTH names the significant bits of each sample in both kinds: 16 once widened, else 12.
constexpr char kAstropyDepthReader[] = R"(
import sys
from astropy.io import fits
with open('depth.txt', 'w') as out:
    for name in sys.argv[1:]:
        with fits.open(name) as f:
            data = f[0].data
            out.write('%s %s %d %s\n' % (name, f[0].header.get('BITDEPTH', '-'), int(data.max()),
                      ' '.join(str(int(v)) for v in data.flatten())))
)";

// Samples of 12 bits: black, full white and values between, in every channel.
int Sample12(int x, int topY, int channel) {
    // Columns 0 and 1 put full white and black in every row and channel, so each plane has a known
    // maximum and minimum.
    if (x == 0)
        return 4095; // full white
    if (x == 1)
        return 0;
    // With 7 columns, 5 rows and 3 channels the sum peaks at 2000 + 1200 + 582 = 3782, so the
    // remainder changes nothing at this size and only guards the 12-bit range if the picture
    // grows.
    return (channel * 1000 + topY * 300 + x * 97) % 4096;
}

// Makes 12-bit grey or 36-bit colour. In both, a sample fills the low 12 bits of a 16-bit word,
// with colour in blue, green, red order.
PackedDib Deep12Picture(bool colour) {
    PackedDib d = PackedDib::Create(7, 5, colour ? 36 : 12);
    for (int y = 0; y < 5; ++y) {
        auto* row = reinterpret_cast<std::uint16_t*>(d.topRow(y));
        for (int x = 0; x < 7; ++x) {
            if (!colour) {
                row[x] = std::uint16_t(Sample12(x, y, 0));
                continue;
            }
            for (int channel = 0; channel < 3; ++channel)
                row[3 * x + 2 - channel] = std::uint16_t(Sample12(x, y, channel));
        }
    }
    return d;
}

// 12 significant bits at 16-bit scale: the top bits repeated in the low ones.
int Widened12(int v) {
    // 4095 becomes 65520 + 15 = 65535 and 0 stays 0, while a shift alone would stop at 65520. In
    // between, 494 becomes 7904 + 1 = 7905.
    return (v << 4) | (v >> 8);
}

TEST_F(FitsAstropy, DeepGreyAndColourAreWidenedAndNamedAlike) {
    struct Case {
        const char* name;
        bool colour, stretch;
        const char* bitDepth;
        int top;
    };
    // Each depth is written both ways, and the expected keyword and maximum depend on the stretch
    // alone, not on grey or colour.
    const Case cases[] = {
        {"grey12_stretched.fits", false, true, "16", 65535},
        {"grey12_plain.fits", false, false, "12", 4095},
        {"colour36_stretched.fits", true, true, "16", 65535},
        {"colour36_plain.fits", true, false, "12", 4095},
    };
    std::string names;
    for (const Case& c : cases) {
        ASSERT_EQ(WriteFitsColor(Folder() / c.name, Deep12Picture(c.colour), {},
                                 FitsWriteOptions{.stretch = c.stretch}),
                  0)
            << c.name;
        names += std::string(" ") + c.name;
    }
    ASSERT_TRUE(outside::RunPython(python_, Folder(), kAstropyDepthReader, names));
    const std::map<std::string, std::string> lines = LinesByFile(Folder() / "depth.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(lines.count(c.name)) << "astropy read it";
        std::istringstream line(lines.at(c.name));
        std::string name, bitDepth;
        int top = -1;
        // The name, keyword and maximum come before the pixels. A file without BITDEPTH reports a
        // dash, which fails the comparison below.
        line >> name >> bitDepth >> top;
        EXPECT_EQ(bitDepth, c.bitDepth);
        EXPECT_EQ(top, c.top);
        int wrong = 0;
        for (int plane = 0; plane < (c.colour ? 3 : 1); ++plane)
            for (int fitsRow = 0; fitsRow < 5; ++fitsRow)
                for (int x = 0; x < 7; ++x) {
                    long value = -1;
                    line >> value;
                    // FITS row 0 here is the bottom of the picture, hence the flipped row given to
                    // Sample12.
                    const int v = Sample12(x, 4 - fitsRow, plane);
                    wrong += value != (c.stretch ? Widened12(v) : v);
                }
        EXPECT_EQ(wrong, 0);
        // Read back by us: the same picture as written, widened or not.
        const PackedDib back = ReadFitsFile(Folder() / c.name);
        ASSERT_TRUE(back);
        // The top left pixel is in the full-white column, so it must come back as 65535 or 4095.
        EXPECT_EQ(Sample(back, 0, 0, 0), c.top);
        // The red sample at column 2, row 1 is 300 + 194 = 494, or 7905 widened. Its mirror row 3
        // holds 1094, so this one sample also shows a flipped picture.
        EXPECT_EQ(Sample(back, 2, 1, 0), c.stretch ? Widened12(Sample12(2, 1, 0)) : Sample12(2, 1, 0));
    }
}

// ImageMagick's statistics of the same files: a widened 12-bit picture reaches full white, 65535 of
// a 16-bit quantum, in grey and in colour.
TEST(FitsImageMagick, WidenedDeepPicturesReachFullWhite) {
    if (!testsupport::HaveTool("identify"))
        GTEST_SKIP() << "ImageMagick is not installed";
    QTemporaryDir dir;
    const fs::path folder(dir.path().toStdString());
    for (const bool colour : {false, true}) {
        SCOPED_TRACE(colour);
        const fs::path file = folder / (colour ? "c36.fits" : "g12.fits");
        ASSERT_EQ(WriteFitsColor(file, Deep12Picture(colour), {}, FitsWriteOptions{.stretch = true}), 0);
        const fs::path out = folder / "max.txt";
        // ImageMagick's fx expressions give fractions from 0 to 1, hence the factor 65535. The
        // doubled backslash passes a backslash and n on to identify, which ends the line after
        // each frame.
        const std::string command = "identify -format '%[fx:maxima*65535] %[fx:minima*65535]\\n' '" +
                                    file.string() + "' > '" + out.string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        std::ifstream in(out);
        int frames = 0;
        // Reads one pair of numbers per frame until the output ends, counting the frames on the
        // way.
        for (double top = 0, bottom = 0; in >> top >> bottom; ++frames) {
            EXPECT_NEAR(top, 65535, 0.5) << "frame " << frames;
            // Black must stay at 0 after widening, which would catch an offset that the maximum
            // alone could hide.
            EXPECT_NEAR(bottom, 0, 0.5) << "frame " << frames;
        }
        // Colour is seen as three grey frames, one a plane. The count also fails on empty output,
        // for which the loop above would have checked nothing.
        EXPECT_EQ(frames, colour ? 3 : 1);
    }
}

} // namespace
