// Files written by outside programs (ImageMagick, libtiff's tools, exiftool, libwebp's tools,
// giflib) read as those programs decode them, and our deep files shown right by them.

#include "outside_tools.h"

#include "sdk/imagefile/fotrix.h"
#include "support/test_support.h"

#include <QTemporaryDir>

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace fs = std::filesystem;
using outside::LargestDifference;
using outside::MagickSamples;
using outside::PictureSamples;
using outside::Quoted;
using outside::Shell;
using testsupport::HaveTool;

namespace {

// Makes image files with outside programs or byte by byte, opens them with Fotrix_Open and
// compares the samples with a reference, mostly ImageMagick's decoding of the same file. The
// fixture gives each test its own temporary directory and skips it when ImageMagick is missing;
// tests that need a further tool check for that themselves. Lossless formats must agree exactly,
// while JPEG and the spread scientific samples get a small tolerance. One test goes the other way
// and has ImageMagick read files written by Fotrix_Save. The last test needs no tools and opens
// the stored fuzz seeds.
class OutsideFiles : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveTool("convert"))
            GTEST_SKIP() << "ImageMagick is not installed";
    }
    QTemporaryDir dir;
    fs::path Path(const std::string& name) const { return fs::path(dir.path().toStdString()) / name; }
    // Reports a failure together with the reader's own message but still returns the empty
    // picture, so callers assert on the result before they use its samples.
    PackedDib Open(const fs::path& path) {
        ImageFileInfo info{};
        PackedDib picture = Fotrix_Open(path, &info);
        const std::u16string error = InfoErrorText(info);
        EXPECT_TRUE(picture) << path << ": " << std::string(error.begin(), error.end());
        return picture;
    }
    // A picture with a distinct colour in every pixel, written as PPM for the outside programs.
    fs::path Pattern(const std::string& name, int w, int h) {
        std::vector<std::uint8_t> rgb;
        // The products wrap at 256: x = 12 gives 490, stored as 234. Red repeats only after 32
        // columns and green after 128 rows, so pixels stay distinct up to that size, and a swapped
        // or shifted pixel shows in the comparison.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                rgb.insert(rgb.end(), {std::uint8_t(x * 40 + 10), std::uint8_t(y * 50 + 20),
                                       std::uint8_t((x * 7 + y * 13) * 5)});
        const fs::path path = Path(name);
        outside::WritePpm(path, w, h, rgb);
        return path;
    }
};

// The CRC-32 that PNG chunks carry, computed bit by bit in its reflected form: the register starts
// with all bits set and is inverted at the end.
std::uint32_t Crc32(const std::uint8_t* p, std::size_t n) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        // If the low bit is 1, 0u - 1 gives a mask of all ones and the polynomial is applied; if
        // it is 0, the mask is 0 and the step is a plain shift.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// The PNG with an sBIT chunk of `bits` per channel put after its header chunk.
std::vector<std::uint8_t> WithSignificantBits(std::vector<std::uint8_t> png, int bits, int channels) {
    // The length field counts the data alone, one byte per channel: 1 for grey, 3 for colour.
    std::vector<std::uint8_t> chunk = {0, 0, 0, std::uint8_t(channels), 's', 'B', 'I', 'T'};
    chunk.insert(chunk.end(), std::size_t(channels), std::uint8_t(bits));
    // The checksum covers the type and the data but not the length, so the first four bytes are
    // left out. For colour that is 7 of the 11 bytes so far.
    const std::uint32_t crc = Crc32(chunk.data() + 4, chunk.size() - 4);
    chunk.insert(chunk.end(), {std::uint8_t(crc >> 24), std::uint8_t(crc >> 16), std::uint8_t(crc >> 8),
                               std::uint8_t(crc)});
    // PNG wants sBIT ahead of the palette and the image data; directly after the header chunk
    // meets both.
    png.insert(png.begin() + 33, chunk.begin(), chunk.end()); // signature 8 + header chunk 25
    return png;
}

// The depth is per channel; a colour case of 12 bits means a picture of 36 bits per pixel.
struct DeepCase {
    int bits;
    bool colour;
};

// Inherits the SetUp of OutsideFiles, so these cases too are skipped without ImageMagick.
class SignificantBits : public OutsideFiles, public ::testing::WithParamInterface<DeepCase> {};

TEST_P(SignificantBits, PngFromOutsideScalesDown) {
    const DeepCase c = GetParam();
    const fs::path made = Path("made.png"), path = Path("sbit.png");
    // PNG has no 10-, 12- or 14-bit samples, so the gradient is stored in 16-bit ones. Color type
    // 2 is RGB and 0 is grey.
    ASSERT_TRUE(
        Shell(std::string("convert -size 40x9 ") + (c.colour ? "gradient:red-blue" : "gradient:black-white") +
              (c.colour ? "" : " -colorspace gray") + " -depth " + std::to_string(c.bits) +
              " -define png:bit-depth=16 -define png:color-type=" + (c.colour ? "2 " : "0 ") + Quoted(made)));
    testsupport::WriteFileBytes(
        path, WithSignificantBits(testsupport::ReadFileBytes(made), c.bits, c.colour ? 3 : 1));
    // Confirms that the chunk inserted by hand, with its checksum, makes a valid file, so that a
    // failure below points to the reader.
    if (HaveTool("pngcheck")) {
        EXPECT_TRUE(Shell("pngcheck " + Quoted(path)));
    }
    PackedDib picture = Open(path);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture.bitCount(), c.colour ? 3 * c.bits : c.bits);
    std::vector<std::uint16_t> expected = MagickSamples(path, c.colour ? "rgb" : "gray", 16);
    ASSERT_FALSE(expected.empty());
    // The significant bits are the upper ones: at 12 bits the sample 0xABCA becomes 0xABC.
    for (std::uint16_t& v : expected)
        v = std::uint16_t(v >> (16 - c.bits));
    EXPECT_EQ(LargestDifference(PictureSamples(picture), expected), 0);
}

// Our 10- to 14-bit pictures in PNG and TIFF: other programs see the full range, we read them back.
TEST_P(SignificantBits, OurFilesShowFullRangeElsewhere) {
    const DeepCase c = GetParam();
    const int bitCount = c.colour ? 3 * c.bits : c.bits;
    PackedDib picture = PackedDib::Create(21, 7, bitCount);
    // A fixed seed gives the same samples on every run, so a failure can be repeated.
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> sample(0, (1 << c.bits) - 1);
    for (int y = 0; y < 7; ++y) {
        auto* row = reinterpret_cast<std::uint16_t*>(picture.row(y));
        // The very first sample is set to the maximum, 4095 at 12 bits, so that the top of the
        // range is tested whatever the generator yields.
        for (int i = 0; i < 21 * (c.colour ? 3 : 1); ++i)
            row[i] = std::uint16_t(i == 0 && y == 0 ? (1 << c.bits) - 1 : sample(rng));
    }
    std::vector<std::uint16_t> expected = PictureSamples(picture);
    // Widens to 16 bits by repeating the upper bits in the gap below. At 12 bits 0x800 becomes
    // 0x8000 | 0x8 = 0x8008, and 0xFFF becomes 0xFFFF; a shift alone would stop at 0xFFF0 and
    // leave white slightly grey. The second shift, 2 * bits - 16, needs a depth of at least 8.
    for (std::uint16_t& v : expected)
        v = std::uint16_t((v << (16 - c.bits)) | (v >> (2 * c.bits - 16)));
    for (const char* ext : {"png", "tif"}) {
        const fs::path path = Path(std::string("ours.") + ext);
        ImageFileInfo info{};
        // The format to write is taken from the extension, so the same loop body serves PNG and
        // TIFF.
        info.FormatId = Fotrix_GetExtFmt(path);
        ASSERT_TRUE(Fotrix_Save(path, picture, &info)) << ext;
        EXPECT_EQ(LargestDifference(MagickSamples(path, c.colour ? "rgb" : "gray", 16), expected), 0) << ext;
        PackedDib back = Open(path);
        ASSERT_TRUE(back);
        EXPECT_EQ(back.bitCount(), bitCount) << ext;
        // The round trip has to be exact, since the original value sits unchanged in the upper
        // bits of the widened sample.
        EXPECT_EQ(PictureSamples(back), PictureSamples(picture)) << ext;
    }
    if (HaveTool("pngcheck")) {
        // Listing the chunks shows that the file itself states its real depth; the samples alone
        // look like ordinary 16-bit ones.
        const std::string report = outside::ShellOutput("pngcheck -v " + Quoted(Path("ours.png")));
        EXPECT_NE(report.find("sBIT"), std::string::npos) << report;
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, SignificantBits,
                         ::testing::Values(DeepCase{10, false}, DeepCase{12, false}, DeepCase{14, false},
                                           DeepCase{12, true}, DeepCase{14, true}),
                         [](const ::testing::TestParamInfo<DeepCase>& p) {
                             // Test names may hold only letters, digits and underscores, so the
                             // parts are joined directly, as in grey10 or colour12.
                             return std::string(p.param.colour ? "colour" : "grey") +
                                    std::to_string(p.param.bits);
                         });

TEST_F(OutsideFiles, TiffOrientationIsApplied) {
    if (!HaveTool("tiffset"))
        GTEST_SKIP() << "libtiff's tools are not installed";
    const fs::path source = Pattern("pattern.ppm", 6, 4);
    for (int orientation = 1; orientation <= 8; ++orientation) {
        // Strips, tiles and palette pictures are each turned. A 16 x 16 tile is larger than the 6
        // x 4 picture, so padding inside the tile must not end up in the turned result.
        for (const char* kind : {"", "-compress lzw -define tiff:tile-geometry=16x16", "-type palette"}) {
            const fs::path path = Path("oriented" + std::to_string(orientation) + ".tif");
            ASSERT_TRUE(Shell("convert " + Quoted(source) + " " + kind + " " + Quoted(path)));
            // Tag 274 is the TIFF orientation. It is set after the pixels are written, so they
            // stay as they were and turning them is left to the reader.
            ASSERT_TRUE(Shell("tiffset -s 274 " + std::to_string(orientation) + " " + Quoted(path)));
            PackedDib picture = Open(path);
            ASSERT_TRUE(picture);
            const std::vector<std::uint16_t> expected = MagickSamples(path, "rgb", 8, "-auto-orient");
            EXPECT_EQ(LargestDifference(PictureSamples(picture), expected), 0)
                << "orientation " << orientation << " " << kind;
            // Orientations 5 to 8 exchange the axes, so the 6 x 4 picture becomes 4 wide.
            EXPECT_EQ(picture.width(), orientation >= 5 ? 4 : 6);
        }
    }
}

TEST_F(OutsideFiles, JpegExifOrientationIsApplied) {
    if (!HaveTool("exiftool"))
        GTEST_SKIP() << "exiftool is not installed";
    // Blocks of one colour, so that the comparison of two JPEG decoders stays tight.
    std::vector<std::uint8_t> rgb;
    // The colour changes every 8 pixels, on the borders of JPEG's 8 x 8 blocks, giving 3 x 2 flat
    // blocks with red at 0, 120 or 240 and green at 0 or 200.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x)
            rgb.insert(rgb.end(), {std::uint8_t(x / 8 * 120), std::uint8_t(y / 8 * 200), std::uint8_t(60)});
    const fs::path source = Path("blocks.ppm");
    outside::WritePpm(source, 24, 16, rgb);
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const fs::path path = Path("oriented" + std::to_string(orientation) + ".jpg");
        // Sampling 1x1 keeps the colour channels at full resolution; otherwise the decoders' ways
        // of enlarging them could differ at the block borders.
        ASSERT_TRUE(Shell("convert " + Quoted(source) + " -quality 98 -sampling-factor 1x1 " + Quoted(path)));
        ASSERT_TRUE(Shell("exiftool -n -overwrite_original -Orientation=" + std::to_string(orientation) +
                          " " + Quoted(path)));
        PackedDib picture = Open(path);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture.width(), orientation >= 5 ? 16 : 24);
        const std::vector<std::uint16_t> expected = MagickSamples(path, "rgb", 8, "-auto-orient");
        EXPECT_LE(LargestDifference(PictureSamples(picture), expected), 3) << "orientation " << orientation;
    }
}

// Float and signed samples are spread over 16 bits from the smallest to the largest; ImageMagick
// decodes them linearly too, so spreading its samples gives ours.
std::vector<std::uint16_t> Spread(std::vector<std::uint16_t> samples) {
    // Both ends are copied into doubles before the loop, because it overwrites the samples that
    // the iterators point to. With samples from 100 to 300, a 200 becomes 100 * 65535 / 200 =
    // 32767.5, rounded to 32768. Samples that are all equal become 0 instead of dividing by zero,
    // and the list must hold at least one.
    const auto [lo, hi] = std::minmax_element(samples.begin(), samples.end());
    const double low = *lo, range = double(*hi) - low;
    for (std::uint16_t& v : samples)
        v = std::uint16_t(range > 0 ? std::lround((v - low) * 65535.0 / range) : 0);
    return samples;
}

TEST_F(OutsideFiles, TiffKindsOfScientificProgramsAreRead) {
    // The map names the channels ImageMagick is asked for, and spread marks the kinds whose
    // reference must first be stretched to the full 16 bits.
    struct Kind {
        const char* options;
        const char* map;
        bool spread;
    };
    const Kind kinds[] = {
        {"-colorspace gray -define quantum:format=floating-point -depth 32 -compress zip", "gray", true},
        {"-colorspace gray -define quantum:format=floating-point -depth 64 -compress lzw", "gray", true},
        {"-colorspace gray -define quantum:format=signed -depth 16", "gray", true},
        {"-depth 16 -interlace plane", "rgb", false},
        {"-depth 8 -interlace plane -compress zip", "rgb", false},
    };
    for (const Kind& k : kinds) {
        const fs::path path = Path("kind.tif");
        ASSERT_TRUE(
            Shell(std::string("convert -size 30x12 gradient:navy-orange ") + k.options + " " + Quoted(path)));
        PackedDib picture = Open(path);
        ASSERT_TRUE(picture) << k.options;
        // The reference is taken at the depth the file was made with, read from the option text: 8
        // bits where it contains "-depth 8", otherwise 16.
        std::vector<std::uint16_t> expected =
            MagickSamples(path, k.map, std::string(k.options).find("-depth 8") != std::string::npos ? 8 : 16);
        if (k.spread)
            expected = Spread(expected);
        // Spread samples may differ by 2, because ImageMagick's values are already rounded to 16
        // bits before they are stretched; the others must match exactly.
        EXPECT_LE(LargestDifference(PictureSamples(picture), expected), k.spread ? 2 : 0) << k.options;
    }
}

// Grey frames of 10, 12 and 14 bits packed without padding, as camera programs write them: read at
// their own depth with the values ImageMagick decodes (which it gives at 16-bit scale).
TEST_F(OutsideFiles, PackedDeepGreyTiffIsReadAtItsOwnDepth) {
    struct Kind {
        int bits;
        const char* options;
    };
    const Kind kinds[] = {{12, "-compress none"},
                          {12, "-compress lzw"},
                          {10, "-compress none"},
                          {14, "-compress zip"},
                          {12, "-compress none -define tiff:photometric=min-is-white"}};
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.options);
        const fs::path path = Path("packed.tif");
        // A width of 37 makes the rows end inside a byte: 37 samples of 12 bits take 55.5 bytes,
        // of 10 bits 46.25 and of 14 bits 64.75. A reader that miscounts the row length goes wrong
        // from the second row on.
        ASSERT_TRUE(Shell("convert -size 37x9 gradient:white-black -colorspace gray -depth " +
                          std::to_string(k.bits) + " " + k.options + " " + Quoted(path)));
        // Makes sure that the file really has the packed depth before the reader is judged by it.
        // grep -c prints the number of matching lines, hence "1" and a line break.
        ASSERT_EQ(outside::ShellOutput("tiffinfo " + Quoted(path) + " 2>/dev/null | grep -c 'Bits/Sample: " +
                                       std::to_string(k.bits) + "'"),
                  "1\n")
            << "ImageMagick wrote packed samples";
        PackedDib picture = Open(path);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture.bitCount(), k.bits);
        const std::vector<std::uint16_t> seen = MagickSamples(path, "gray", 16);
        ASSERT_EQ(seen.size(), 37u * 9);
        // Brings the 16-bit reference back to the file's depth. At 12 bits top is 4095, so 65535
        // maps to 4095 and 32768 to 2047.53, rounded to 2048.
        const double top = double((1 << k.bits) - 1);
        // Differences are counted so that a bad file gives one failure rather than up to 333.
        int wrong = 0;
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 37; ++x) {
                const int ours = reinterpret_cast<const std::uint16_t*>(picture.topRow(y))[x];
                const int theirs = int(std::lround(seen[std::size_t(y * 37 + x)] * top / 65535.0));
                wrong += ours != theirs;
            }
        EXPECT_EQ(wrong, 0);
        // The gradient starts with white, so the first sample has to be the maximum. This also
        // holds for the min-is-white file, where white is stored as 0 and the reader must invert.
        EXPECT_EQ(reinterpret_cast<const std::uint16_t*>(picture.topRow(0))[0], int(top)) << "white on top";
    }
}

TEST_F(OutsideFiles, TiffRefusalNamesWhatIsNotSupported) {
    const fs::path path = Path("cmyk16.tif");
    ASSERT_TRUE(Shell("convert -size 8x8 gradient:red-blue -colorspace cmyk -depth 16 " + Quoted(path)));
    // The reason for a refusal comes back through info, and the message has to name both the depth
    // and the colour model.
    ImageFileInfo info{};
    EXPECT_FALSE(Fotrix_Open(path, &info));
    const std::u16string error = InfoErrorText(info);
    EXPECT_NE(error.find(u"16-bit CMYK"), std::u16string::npos) << std::string(error.begin(), error.end());
}

TEST_F(OutsideFiles, GifFrameWithItsOwnTableGetsTheScreenBackground) {
    // giflib writes a 12 x 10 screen with a green background and a 4 x 3 first frame at (5, 4) whose
    // own table holds red and blue only.
    const fs::path path = Path("frame.gif");
    int err = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &err);
    ASSERT_TRUE(gif);
    // Index 0 is green in the screen's table and red in the frame's. A reader that looked up the
    // background in the frame's table would fill the screen with red.
    ColorMapObject* global = GifMakeMapObject(2, nullptr);
    global->Colors[0] = {0, 200, 0};
    global->Colors[1] = {0, 0, 0};
    ColorMapObject* local = GifMakeMapObject(2, nullptr);
    local->Colors[0] = {255, 0, 0};
    local->Colors[1] = {0, 0, 255};
    // The arguments after the size are the colour resolution and the background index, here 0.
    ASSERT_EQ(EGifPutScreenDesc(gif, 12, 10, 1, 0, global), GIF_OK);
    ASSERT_EQ(EGifPutImageDesc(gif, 5, 4, 4, 3, false, local), GIF_OK);
    // The encoder expects exactly the 4 x 3 pixels announced in the image descriptor, one line at
    // a time.
    for (int y = 0; y < 3; ++y) {
        GifPixelType line[4] = {0, 1, GifPixelType(y & 1), 1};
        ASSERT_EQ(EGifPutLine(gif, line, 4), GIF_OK);
    }
    // Closing writes the end of the file, so it must come before the picture is opened.
    ASSERT_EQ(EGifCloseFile(gif, &err), GIF_OK);
    // giflib keeps copies of the tables it is given, so both originals are still to be freed here.
    GifFreeMapObject(global);
    GifFreeMapObject(local);
    PackedDib picture = Open(path);
    ASSERT_TRUE(picture);
    const std::vector<std::uint16_t> samples = PictureSamples(picture);
    auto at = [&](int x, int y) {
        // Three samples per pixel and 12 pixels per row: (5, 4) starts at 3 * (4 * 12 + 5) = 159.
        const std::size_t i = 3 * (std::size_t(y) * 12 + std::size_t(x));
        return std::vector<std::uint16_t>(samples.begin() + std::ptrdiff_t(i),
                                          samples.begin() + std::ptrdiff_t(i) + 3);
    };
    // Two opposite corners of the screen lie outside the frame and show the background; the next
    // two points are the frame's first pixels, with indices 0 and 1.
    EXPECT_EQ(at(0, 0), (std::vector<std::uint16_t>{0, 200, 0}));
    EXPECT_EQ(at(11, 9), (std::vector<std::uint16_t>{0, 200, 0}));
    EXPECT_EQ(at(5, 4), (std::vector<std::uint16_t>{255, 0, 0}));
    EXPECT_EQ(at(6, 4), (std::vector<std::uint16_t>{0, 0, 255}));
}

TEST_F(OutsideFiles, AnimatedWebpOpensItsFirstFrame) {
    const fs::path first = Pattern("first.ppm", 9, 5);
    const fs::path firstPng = Path("first.png"), secondPng = Path("second.png"), path = Path("anim.webp");
    ASSERT_TRUE(Shell("convert " + Quoted(first) + " " + Quoted(firstPng)));
    // The second frame is the negative of the first, so opening the wrong frame or blending the
    // two cannot go unnoticed.
    ASSERT_TRUE(Shell("convert " + Quoted(first) + " -negate " + Quoted(secondPng)));
    // Either tool will do for making the animation. Both are told to compress without loss, which
    // allows the exact comparison with the first PNG below.
    const bool made = HaveTool("img2webp")
                          ? Shell("img2webp -lossless " + Quoted(firstPng) + " " + Quoted(secondPng) +
                                  " -o " + Quoted(path))
                          : Shell("convert -delay 10 " + Quoted(firstPng) + " " + Quoted(secondPng) +
                                  " -define webp:lossless=true " + Quoted(path));
    ASSERT_TRUE(made);
    PackedDib picture = Open(path);
    ASSERT_TRUE(picture);
    EXPECT_EQ(LargestDifference(PictureSamples(picture), MagickSamples(firstPng, "rgb", 8)), 0);
}

TEST_F(OutsideFiles, RunLengthBmpIsRead) {
    const fs::path source = Pattern("pattern.ppm", 13, 7);
    const fs::path path = Path("rle.bmp");
    // The bmp3: prefix asks for the version 3 header, and the palette type gives the 8-bit indices
    // that RLE8 needs.
    ASSERT_TRUE(Shell("convert " + Quoted(source) + " -type palette -compress RLE bmp3:" + Quoted(path)));
    const std::vector<std::uint8_t> bytes = testsupport::ReadFileBytes(path);
    ASSERT_GT(bytes.size(), 34u);
    // Offset 30 is the low byte of the header's compression field, where 1 means RLE8. Without
    // this check an uncompressed file would pass and the run-length code would go untested.
    ASSERT_EQ(bytes[30], 1) << "ImageMagick did not write RLE8";
    PackedDib picture = Open(path);
    ASSERT_TRUE(picture);
    EXPECT_EQ(LargestDifference(PictureSamples(picture), MagickSamples(path, "rgb", 8)), 0);
}

TEST_F(OutsideFiles, RunLength4BmpIsRead) {
    // A 6 x 3 RLE4 bitmap written by hand: an encoded run, a literal run and a line skipped by a move.
    const std::uint8_t rle[] = {6, 0x12, 0,    0,                   // bottom row: 1 2 1 2 1 2
                                0, 6,    0x34, 0x56, 0x70, 0, 0, 0, // literal 3 4 5 6 7 0, padded
                                4, 0xFF, 0,    1,    0,    0};      // top row: 15 15 15 15, end, padding
    // File header, info header and 16 palette entries of 4 bytes make 118 bytes, which is where
    // the pixel data starts. The offset is taken before the runs are appended.
    std::vector<std::uint8_t> file(14 + 40 + 16 * 4, 0);
    const std::uint32_t offBits = std::uint32_t(file.size());
    file.insert(file.end(), std::begin(rle), std::end(rle));
    // The helpers fetch file.data() on each call, so they stay valid after the insertion above has
    // moved the buffer. They copy in the machine's byte order, which matches BMP on little-endian
    // ones.
    auto put32 = [&](std::size_t at, std::uint32_t v) { std::memcpy(file.data() + at, &v, 4); };
    auto put16 = [&](std::size_t at, std::uint16_t v) { std::memcpy(file.data() + at, &v, 2); };
    file[0] = 'B', file[1] = 'M';
    put32(2, std::uint32_t(file.size()));
    put32(10, offBits);
    // Header size 40, 6 x 3 pixels, one plane, 4 bits per pixel and compression 2, which is RLE4.
    // The positive height means that the bottom row comes first.
    put32(14, 40), put32(18, 6), put32(22, 3), put16(26, 1), put16(28, 4), put32(30, 2);
    put32(34, sizeof rle), put32(46, 16);
    // Entries are stored as blue, green, red and an unused byte. Index 1 becomes blue 16, green
    // 239, red 99, and no two indices share a colour, so a mistaken index shows up.
    for (int i = 0; i < 16; ++i)
        file[54 + 4 * i] = std::uint8_t(i * 16), file[55 + 4 * i] = std::uint8_t(255 - i * 16),
                      file[56 + 4 * i] = 99;
    const fs::path path = Path("rle4.bmp");
    testsupport::WriteFileBytes(path, file);
    PackedDib picture = Open(path);
    ASSERT_TRUE(picture);
    EXPECT_EQ(LargestDifference(PictureSamples(picture), MagickSamples(path, "rgb", 8)), 0);
}

} // namespace

namespace {

// The fuzz seeds are files of outside programs of every kind the readers take: each opens.
TEST(FuzzSeeds, EveryOutsideFileOpens) {
    const fs::path seeds =
        testsupport::DataDir().parent_path().parent_path() / "fuzz/corpus/imagefile_open_memory";
    ASSERT_TRUE(fs::is_directory(seeds)) << seeds;
    int count = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(seeds)) {
        ImageFileInfo info{};
        PackedDib picture = Fotrix_Open(entry.path(), &info);
        // Failures do not stop the loop, so one run names each seed that no longer opens, with its
        // reason.
        const std::u16string error = InfoErrorText(info);
        EXPECT_TRUE(picture) << entry.path().filename() << ": " << std::string(error.begin(), error.end());
        ++count;
    }
    // With an empty directory the loop would check nothing and still pass; the lower limit
    // prevents that and leaves room for more seeds.
    EXPECT_GE(count, 30);
}

} // namespace
