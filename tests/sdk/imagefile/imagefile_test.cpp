/*
 * Checks that pictures and their records survive being written and read back through the Fotrix
 * functions, and that failures leave an error text and the old file. Most tests build a noise
 * picture from a fixed seed, set the format id in an ImageFileInfo, save into a temporary folder
 * and open the result into a second record. OpenCV, libtiff, exiftool and ImageMagick act as
 * independent readers or writers, so that an error made alike in saving and opening does not go
 * unseen. Other tests feed damaged bytes from memory, save from several threads, or check grey
 * detection and file replacement.
 */
#include "sdk/imagefile/fotrix.h"
#include "sdk/imagefile/safe_file.h"
#include "support/shell_output.h"
#include "support/test_images.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <tiffio.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

namespace fs = std::filesystem;

namespace {

using testsupport::MatOf;

// The number is the bits per pixel. Grey12 and Rgb36 hold 12-bit samples in 16-bit words, and
// Palette8 differs from Grey8 by a random colour table.
enum class Kind { Grey8, Palette8, Rgb24, Rgb48, Rgb36, Grey16, Grey12 };

// The names become parts of file names and of test names, so they must keep to letters and digits.
const char* KindName(Kind k) {
    switch (k) {
    case Kind::Grey8:
        return "grey8";
    case Kind::Palette8:
        return "palette8";
    case Kind::Rgb24:
        return "rgb24";
    case Kind::Rgb48:
        return "rgb48";
    case Kind::Rgb36:
        return "rgb36";
    case Kind::Grey16:
        return "grey16";
    case Kind::Grey12:
        return "grey12";
    }
    return "?";
}

// A picture with some structure and noise, odd width so that rows carry padding.
PackedDib MakeImage(Kind kind, int w = 37, int h = 23, unsigned seed = 7) {
    const int bits = kind == Kind::Grey8 || kind == Kind::Palette8 ? 8
                     : kind == Kind::Rgb24                         ? 24
                     : kind == Kind::Rgb48                         ? 48
                     : kind == Kind::Rgb36                         ? 36
                     : kind == Kind::Grey16                        ? 16
                                                                   : 12;
    PackedDib img = PackedDib::Create(w, h, bits);
    // A fixed seed gives the same picture on each run, and callers pass different seeds where
    // pictures must differ.
    std::mt19937 rng(seed);
    // Only the branch for 16-bit words uses this range: 12-bit kinds get 0 to 4095, the others 0
    // to 65535. A larger value in a 12-bit picture could not come back unchanged.
    const int sampleBits = bits == 36 ? 12 : bits == 12 ? 12 : 16;
    std::uniform_int_distribution<int> byte(0, 255), deep(0, (1 << sampleBits) - 1);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = img.row(y);
        if (bits == 8 || bits == 24) {
            for (std::size_t i = 0; i < std::size_t(w) * (bits / 8); ++i)
                row[i] = std::uint8_t(byte(rng));
        } else {
            auto* s = reinterpret_cast<std::uint16_t*>(row);
            // Of the depths that get here, 36 and 48 have three samples a pixel, 12 and 16 have
            // one.
            const int samples = bits >= 30 ? w * 3 : w;
            for (int i = 0; i < samples; ++i)
                s[i] = std::uint16_t(deep(rng));
        }
    }
    // Filled after the pixels from the same generator, so the table is random but repeatable. The
    // reserved byte stays 0 because the tables are compared byte by byte.
    if (kind == Kind::Palette8) {
        RGBQUAD* t = img.colorTable();
        for (int i = 0; i < 256; ++i)
            t[i] = RGBQUAD{BYTE(byte(rng)), BYTE(byte(rng)), BYTE(byte(rng)), 0};
    }
    return img;
}

// Compares size, depth, pixels and, up to 8 bits, the colour table. The text in why is set only
// when the answer is false, and it tells the first difference found.
bool SamePixels(const PackedDib& a, const PackedDib& b, std::string* why) {
    if (a.width() != b.width() || a.height() != b.height() || a.bitCount() != b.bitCount()) {
        *why = "size or bits differ: " + std::to_string(b.width()) + "x" + std::to_string(b.height()) + "x" +
               std::to_string(b.bitCount());
        return false;
    }
    // Bytes of a row that carry pixels, rounded up; the padding behind them is left out because it
    // is no part of the picture. At 37 pixels of 24 bits this is 888 / 8 = 111 bytes, although the
    // row takes 112.
    const std::size_t used = (std::size_t(a.width()) * dib_storage_bits(a.bitCount()) + 7) / 8;
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.row(y), b.row(y), used) != 0) {
            *why = "row " + std::to_string(y) + " differs";
            return false;
        }
    // Only the entries both tables have are compared, so a reader may return a shorter table than
    // was saved.
    if (a.bitCount() <= 8 && std::memcmp(a.colorTable(), b.colorTable(),
                                         std::min(a.colorCount(), b.colorCount()) * sizeof(RGBQUAD)) != 0) {
        *why = "colour table differs";
        return false;
    }
    return true;
}

// Each test gets its own instance and so its own folder, which QTemporaryDir removes with its
// contents when the test ends.
class ImageFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // An empty name gives the folder itself, which is how the check for leftover files lists it.
    fs::path Path(const std::string& name) const { return fs::path(dir.path().toStdString()) / name; }
};

struct RoundTripCase {
    int format;
    const char* ext;
    Kind kind;
};

// GoogleTest finds this overload by the argument's type and prints a failing case as, for example,
// tif/rgb24 instead of raw bytes.
void PrintTo(const RoundTripCase& c, std::ostream* os) {
    *os << c.ext << "/" << KindName(c.kind);
}

// The parameter interface is mixed in separately because the fixture already derives from Test;
// TestWithParam would bring in a second Test base.
class RoundTrip : public ImageFileTest, public ::testing::WithParamInterface<RoundTripCase> {};

// Saves with the format's default options and compares what comes back bit for bit, so only pairs
// of format and kind that lose nothing may be listed as cases.
TEST_P(RoundTrip, KeepsEveryPixel) {
    const RoundTripCase c = GetParam();
    PackedDib image = MakeImage(c.kind);
    ImageFileInfo info{};
    info.FormatId = c.format;
    SetInfoEncoderOptions(info, iopt_get_default(c.format));
    const fs::path path = Path(std::string("round.") + c.ext);
    ASSERT_TRUE(Fotrix_CanSave(image, info));
    ASSERT_TRUE(Fotrix_Save(path, image, &info))
        << std::string(InfoErrorText(info).begin(), InfoErrorText(info).end());
    ImageFileInfo back{};
    PackedDib read = Fotrix_Open(path, &back);
    ASSERT_TRUE(read);
    EXPECT_EQ(back.FormatId, c.format);
    std::string why;
    EXPECT_TRUE(SamePixels(image, read, &why)) << KindName(c.kind) << " in " << c.ext << ": " << why;
}

// Seven kinds each in TIFF and PNG, three in BMP, two in GIF and one in WebP make 20 cases. A pair
// whose format cannot hold the kind would fail at Fotrix_CanSave.
std::vector<RoundTripCase> LosslessCases() {
    std::vector<RoundTripCase> cases;
    for (Kind k :
         {Kind::Grey8, Kind::Palette8, Kind::Rgb24, Kind::Rgb48, Kind::Rgb36, Kind::Grey16, Kind::Grey12}) {
        cases.push_back({kFmtTiff, "tif", k});
        cases.push_back({kFmtPng, "png", k});
    }
    for (Kind k : {Kind::Grey8, Kind::Palette8, Kind::Rgb24})
        cases.push_back({kFmtBmp, "bmp", k});
    for (Kind k : {Kind::Grey8, Kind::Palette8})
        cases.push_back({kFmtGif, "gif", k});
    cases.push_back({kFmtWebp, "webp", Kind::Rgb24});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Formats, RoundTrip, ::testing::ValuesIn(LosslessCases()),
                         [](const ::testing::TestParamInfo<RoundTripCase>& p) {
                             // An underscore joins the parts, as in tif_rgb24, because GoogleTest
                             // allows no slash or dot in this part of a test's name.
                             return std::string(p.param.ext) + "_" + KindName(p.param.kind);
                         });

TEST_F(ImageFileTest, FilesWrittenByOpenCvReadTheSame) {
    // OpenCV has matrix types for 8 and 16-bit samples but none for 12, so the 12-bit kinds are
    // left out.
    for (Kind k : {Kind::Grey8, Kind::Rgb24, Kind::Rgb48, Kind::Grey16}) {
        const cv::Mat m = MatOf(MakeImage(k, 64, 40, 3));
        for (const char* ext : {"png", "tif"}) {
            const fs::path path = Path(std::string("cv_") + KindName(k) + "." + ext);
            ASSERT_TRUE(cv::imwrite(path.string(), m));
            ImageFileInfo info{};
            PackedDib read = Fotrix_Open(path, &info);
            ASSERT_TRUE(read) << path;
            const cv::Mat back = MatOf(read);
            // The types must agree before the norm is taken, since OpenCV raises an error for
            // matrices of different types. The infinity norm of the difference is the largest
            // error of any one sample, so 0 means equal.
            ASSERT_EQ(back.type(), m.type()) << path;
            EXPECT_EQ(cv::norm(back, m, cv::NORM_INF), 0) << path;
        }
    }
}

TEST_F(ImageFileTest, OpenCvReadsOurFilesTheSame) {
    for (Kind k : {Kind::Grey8, Kind::Rgb24, Kind::Rgb48, Kind::Grey16}) {
        PackedDib image = MakeImage(k, 64, 40, 5);
        const cv::Mat m = MatOf(image);
        for (const char* ext : {"png", "tif"}) {
            const fs::path path = Path(std::string("ours_") + KindName(k) + "." + ext);
            ImageFileInfo info{};
            info.FormatId = Fotrix_GetExtFmt(path);
            ASSERT_TRUE(Fotrix_Save(path, image, &info));
            // Without IMREAD_UNCHANGED OpenCV would turn the file into 8-bit colour, and the
            // 16-bit and grey pictures would no longer match.
            const cv::Mat read = cv::imread(path.string(), cv::IMREAD_UNCHANGED);
            ASSERT_EQ(read.type(), m.type()) << path;
            EXPECT_EQ(cv::norm(read, m, cv::NORM_INF), 0) << path;
        }
    }
}

TEST_F(ImageFileTest, JpegDecodesAsOpenCvDoes) {
    PackedDib image = MakeImage(Kind::Rgb24, 80, 48, 9);
    const fs::path path = Path("photo.jpg");
    ImageFileInfo info{};
    info.FormatId = kFmtJpeg;
    SetInfoEncoderOptions(info, iopt_get_default(kFmtJpeg));
    ASSERT_TRUE(Fotrix_Save(path, image, &info));
    // JPEG loses detail, so the original pixels cannot serve as reference. Two decoders are
    // compared on the same file instead, and a difference of 1 is allowed for their rounding.
    const cv::Mat reference = cv::imread(path.string(), cv::IMREAD_COLOR);
    PackedDib read = Fotrix_Open(path, &info);
    ASSERT_TRUE(read);
    EXPECT_LE(cv::norm(MatOf(read), reference, cv::NORM_INF), 1);
    // And OpenCV's own JPEG reads here too.
    const fs::path cvPath = Path("cv.jpg");
    ASSERT_TRUE(cv::imwrite(cvPath.string(), MatOf(image)));
    read = Fotrix_Open(cvPath, &info);
    ASSERT_TRUE(read);
    EXPECT_LE(cv::norm(MatOf(read), cv::imread(cvPath.string()), cv::NORM_INF), 1);
}

TEST_F(ImageFileTest, DeepImagesWriteAsEightBitsWhereTheFormatHasNoMore) {
    // The picture has three 12-bit samples a pixel, more than these formats store. The save has to
    // succeed by reducing it, and the file reads back at 24 bits.
    PackedDib image = MakeImage(Kind::Rgb36, 16, 8);
    for (const char* ext : {"bmp", "jpg", "webp"}) {
        const fs::path path = Path(std::string("deep.") + ext);
        ImageFileInfo info{};
        info.FormatId = Fotrix_GetExtFmt(path);
        ASSERT_TRUE(Fotrix_Save(path, image, &info)) << ext;
        PackedDib read = Fotrix_Open(path, &info);
        ASSERT_TRUE(read) << ext;
        EXPECT_EQ(read.bitCount(), 24) << ext;
    }
}

// Longer than the record's 31-character model field: the rest travels in its second field.
const char* const kModel = "Simulated Cooled Astronomy Camera";

// A filled record shared by the metadata tests. The format id stays 0, so a caller sets it before
// saving.
ImageFileInfo InfoWithMetadata() {
    ImageFileInfo info{};
    SetInfoCameraModel(info, kModel);
    SetInfoText(info.SerialNumber, "SN-0042");
    SetInfoText(info.DateTimeOriginal, "2024-03-05T14:07:09");
    SetInfoText(info.DateTimeDigitized, "2024-03-05T14:07:10");
    SetInfoText(info.Copyright, "(c) Lab");
    SetInfoText(info.Observer, "Ada");
    // The two escaped bytes are one UTF-8 letter outside ASCII, so a save that drops or recodes
    // such text is noticed.
    SetInfoText(info.Comment, "cells \xC3\xA4 stained");
    SetInfoText(info.Description, "slide 3");
    info.ExposureNumerator = 15;
    info.ExposureDenominator = 1000;
    // Negative on purpose of the check: the sign has to survive, while Exif keeps a coordinate's
    // size and its hemisphere in separate tags.
    info.Latitude = -12510000;
    info.Longitude = 45250000;
    info.ImageIdFlag = 1;
    // Both 32-bit halves are non-zero and differ, so a stamp cut to 32 bits or with its halves
    // swapped does not compare equal.
    info.TimeStamp = 0x0123456789ABCDEFull;
    info.FrameCounter = 77;
    return info;
}

TEST_F(ImageFileTest, MetadataTravelsThroughExif) {
    for (const char* ext : {"jpg", "png", "tif"}) {
        const fs::path path = Path(std::string("meta.") + ext);
        ImageFileInfo info = InfoWithMetadata();
        info.FormatId = Fotrix_GetExtFmt(path);
        ASSERT_TRUE(Fotrix_Save(path, MakeImage(Kind::Rgb24), &info)) << ext;
        ImageFileInfo back{};
        ASSERT_TRUE(Fotrix_Open(path, &back)) << ext;
        EXPECT_EQ(InfoCameraModel(back), kModel) << ext;
        // The model has 33 characters; the first 31 stay in this field, which therefore ends in
        // "Came", while InfoCameraModel above returns the whole name.
        EXPECT_EQ(InfoText(back.CameraModel), std::string(kModel, 31)) << ext << ": the record's copy";
        EXPECT_EQ(InfoText(back.SerialNumber), "SN-0042") << ext;
        EXPECT_EQ(InfoText(back.DateTimeOriginal), "2024-03-05T14:07:09") << ext;
        EXPECT_EQ(InfoText(back.DateTimeDigitized), "2024-03-05T14:07:10") << ext;
        EXPECT_EQ(InfoText(back.Copyright), "(c) Lab") << ext;
        EXPECT_EQ(InfoText(back.Observer), "Ada") << ext;
        EXPECT_EQ(InfoText(back.Comment), "cells \xC3\xA4 stained") << ext;
        EXPECT_EQ(InfoText(back.Description), "slide 3") << ext;
        // The quotient is compared and not the two fields, so a fraction that comes back reduced,
        // 3/200 for 15/1000, passes as well.
        EXPECT_EQ(double(back.ExposureNumerator) / back.ExposureDenominator, 0.015) << ext;
        // The margin of 2 leaves room for rounding on the way through Exif's fractions.
        EXPECT_NEAR(back.Latitude, -12510000, 2) << ext;
        EXPECT_NEAR(back.Longitude, 45250000, 2) << ext;
        EXPECT_EQ(back.ImageIdFlag, 1) << ext;
        // Copies: the record is packed and gtest would bind references to its unaligned fields.
        const std::uint64_t stamp = back.TimeStamp;
        const std::uint32_t counter = back.FrameCounter;
        EXPECT_EQ(stamp, 0x0123456789ABCDEFull) << ext;
        EXPECT_EQ(counter, 77u) << ext;
    }
}

using testsupport::ShellOutput;

TEST_F(ImageFileTest, ExiftoolReadsOurTags) {
    // The shell returns 0 only when it finds the program. A machine without it skips the test
    // instead of failing it.
    if (std::system("command -v exiftool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "exiftool is not installed";
    for (const char* ext : {"jpg", "png", "tif"}) {
        const fs::path path = Path(std::string("exiftool.") + ext);
        ImageFileInfo info = InfoWithMetadata();
        info.FormatId = Fotrix_GetExtFmt(path);
        ASSERT_TRUE(Fotrix_Save(path, MakeImage(Kind::Rgb24), &info));
        // Three -s options print bare values, one to a line, so the model can be checked with its
        // line end: a name cut short would not match. The observer is looked for under Artist, and
        // the date in Exif's form with colons and a space.
        const std::string out = ShellOutput(
            "exiftool -s -s -s -Model -Artist -DateTimeOriginal -ExposureTime '" + path.string() + "'");
        EXPECT_NE(out.find(std::string(kModel) + "\n"), std::string::npos) << ext << out;
        EXPECT_NE(out.find("Ada"), std::string::npos) << ext << out;
        EXPECT_NE(out.find("2024:03:05 14:07:09"), std::string::npos) << ext << out;
    }
}

TEST_F(ImageFileTest, ImageMagickReadsOurExif) {
    if (std::system("command -v identify >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ImageMagick is not installed";
    for (const char* ext : {"jpg", "tif"}) {
        const fs::path path = Path(std::string("magick.") + ext);
        ImageFileInfo info = InfoWithMetadata();
        info.FormatId = Fotrix_GetExtFmt(path);
        ASSERT_TRUE(Fotrix_Save(path, MakeImage(Kind::Rgb24), &info));
        // ImageMagick lists the main-directory tags of a TIFF file under "tiff:".
        const std::string model = std::string(ext) == "tif" ? "%[tiff:model]" : "%[EXIF:Model]";
        const std::string out = ShellOutput("identify -format '" + model + "|%[EXIF:DateTimeOriginal]' '" +
                                            path.string() + "' 2>/dev/null");
        // The bar follows the model directly in the requested output, so finding both together
        // shows that the name is complete.
        EXPECT_NE(out.find(std::string(kModel) + "|"), std::string::npos) << ext << ": " << out;
        EXPECT_NE(out.find("2024:03:05 14:07:09"), std::string::npos) << ext << ": " << out;
    }
}

// ImageMagick 6 does not read eXIf; the chunk list is checked byte by byte instead.
TEST_F(ImageFileTest, PngCarriesOneExifChunkBeforeThePixels) {
    const fs::path path = Path("chunks.png");
    ImageFileInfo info = InfoWithMetadata();
    info.FormatId = kFmtPng;
    ASSERT_TRUE(Fotrix_Save(path, MakeImage(Kind::Rgb24), &info));
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> d((std::istreambuf_iterator<char>(in)), {});
    std::vector<std::string> chunks;
    // The walk starts behind the 8-byte signature. A chunk takes 4 bytes of length, 4 of type, n
    // of data and 4 of checksum, hence the step of 12 + n: the 13-byte header chunk at 8 leads to
    // the next one at 33.
    for (std::size_t p = 8; p + 8 <= d.size();) {
        const std::uint32_t n = (std::uint32_t(d[p]) << 24) | (d[p + 1] << 16) | (d[p + 2] << 8) | d[p + 3];
        chunks.emplace_back(reinterpret_cast<const char*>(&d[p + 4]), 4);
        p += 12 + n;
    }
    const auto exif = std::count(chunks.begin(), chunks.end(), "eXIf");
    EXPECT_EQ(exif, 1);
    const auto at = std::find(chunks.begin(), chunks.end(), "eXIf");
    const auto idat = std::find(chunks.begin(), chunks.end(), "IDAT");
    // Both iterators point into the same list, so the smaller one is the chunk that comes first in
    // the file. The check on the count above has already made sure that an eXIf chunk exists.
    EXPECT_LT(at, idat);
}

TEST_F(ImageFileTest, MeasurementDataTravelsInFormatsThatKeepIt) {
    std::vector<std::uint8_t> block(5000);
    // 31 is odd, so the values run through all 256 bytes before they repeat; byte 9, for instance,
    // is 279 - 256 = 23. Lost or shifted pieces therefore show in the comparison.
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = std::uint8_t(i * 31);
    for (const char* ext : {"tif", "png", "jpg"}) {
        const fs::path path = Path(std::string("measure.") + ext);
        ImageFileInfo info{};
        info.FormatId = Fotrix_GetExtFmt(path);
        ASSERT_TRUE(Fotrix_GetFmtInfo(info.FormatId)->flags & kFmtKeepsMeasurements);
        // The record holds a plain pointer to the block, so the vector has to stay alive and
        // unchanged until the save returns.
        info.MeasurementData = block.data();
        info.MeasurementDataLength = std::uint32_t(block.size());
        ASSERT_TRUE(Fotrix_Save(path, MakeImage(Kind::Rgb24), &info));
        ImageFileInfo back{};
        // A length other than 0 on the way in asks the open to hand the measurement data back. The
        // open replaces it with the real length.
        back.MeasurementDataLength = 1;
        ASSERT_TRUE(Fotrix_Open(path, &back));
        std::size_t length = 0;
        // Takes the block out of the record: the returned object owns the bytes, and the record's
        // pointer is null afterwards, as checked below.
        FotrixBlock data = Fotrix_TakeMeasurementData(back, &length);
        ASSERT_TRUE(data) << ext;
        ASSERT_EQ(length, block.size()) << ext;
        EXPECT_EQ(std::memcmp(data.get(), block.data(), length), 0) << ext;
        EXPECT_EQ(back.MeasurementData, nullptr);
        // Without the request nothing is handed back.
        ImageFileInfo plain{};
        ASSERT_TRUE(Fotrix_Open(path, &plain));
        EXPECT_EQ(plain.MeasurementData, nullptr);
        EXPECT_EQ(plain.MeasurementDataLength, 0u);
    }
}

TEST_F(ImageFileTest, JpegKeeps65000BytesOfMeasurementsButNotMore) {
    PackedDib image = MakeImage(Kind::Rgb24);
    ImageFileInfo probe{};
    probe.FormatId = kFmtJpeg;
    // Only the length is set and the data pointer stays null: the answer of Fotrix_CanSave depends
    // on the length. The bound lies just under 65535, the most that the 16-bit length of a JPEG
    // segment can state.
    probe.MeasurementDataLength = 65000;
    EXPECT_TRUE(Fotrix_CanSave(image, probe));
    probe.MeasurementDataLength = 65001;
    EXPECT_FALSE(Fotrix_CanSave(image, probe));
    probe.FormatId = kFmtGif;
    probe.MeasurementDataLength = 0;
    EXPECT_FALSE(Fotrix_CanSave(image, probe)) << "GIF holds no 24-bit colour";
}

TEST_F(ImageFileTest, FormatTableListsExtensionsInOrder) {
    const FormatInfo* tiff = Fotrix_GetFmtInfo(kFmtTiff);
    ASSERT_NE(tiff, nullptr);
    EXPECT_EQ(std::u16string(tiff->ext), u"tif");
    EXPECT_EQ(Fotrix_GetFmtInfo(19), nullptr);
    EXPECT_EQ(Fotrix_GetFmtInfo(-1), nullptr);
    std::vector<std::u16string> tiffRows;
    // The table has no count; a row with a null extension ends it.
    for (const ExtFmtRow* row = Fotrix_ExtFmt(); row->ext; ++row)
        if (row->id == kFmtTiff)
            tiffRows.push_back(row->ext);
    EXPECT_EQ(tiffRows, (std::vector<std::u16string>{u"tif", u"tiff"}));
    // Upper and lower case count as the same. An unknown extension gives -1, and the lookup by
    // extension alone also takes a leading dot.
    EXPECT_EQ(Fotrix_GetExtFmt("a/b/C.JPEG"), kFmtJpeg);
    EXPECT_EQ(Fotrix_GetExtFmt("a/b/c.txt"), -1);
    EXPECT_EQ(Fotrix_FormatOfExtension(u".PNG"), kFmtPng);
}

TEST_F(ImageFileTest, RegisteredFormatsJoinTheTable) {
    FotrixCodec codec;
    codec.id = 12;
    codec.extensions = {u"xyz"};
    codec.name = u"XYZ";
    codec.description = u"Test format";
    codec.sniff = [](const std::uint8_t* d, std::size_t n) {
        // The length is tested first, so that memcmp does not read past an input shorter than
        // three bytes.
        return n >= 3 && std::memcmp(d, "XYZ", 3) == 0;
    };
    codec.decode = [](const std::uint8_t*, std::size_t, ImageFileInfo&, bool, DecodedExtras&, std::string&) {
        return PackedDib::Create(2, 2, 24);
    };
    ASSERT_TRUE(Fotrix_RegisterFormat(codec));
    EXPECT_EQ(Fotrix_GetExtFmt("pic.xyz"), 12);
    ASSERT_NE(Fotrix_GetFmtInfo(12), nullptr);
    const char bytes[] = "XYZ data";
    ImageFileInfo info{};
    // No file name is passed, so the codec can be found only through its sniff function. Its
    // decode function does not touch the record, which means that the id 12 checked below is
    // filled in by the open itself.
    PackedDib img = Fotrix_OpenMemory(bytes, sizeof bytes, &info);
    ASSERT_TRUE(img);
    EXPECT_EQ(info.FormatId, 12);
}

// Every prefix of a valid file is refused with an error text, never read past its end.
TEST_F(ImageFileTest, TruncatedFilesGiveAClearError) {
    for (const char* ext : {"bmp", "tif", "png", "jpg", "gif", "webp"}) {
        const fs::path path = Path(std::string("whole.") + ext);
        ImageFileInfo info{};
        info.FormatId = Fotrix_GetExtFmt(path);
        // GIF cannot hold 24-bit colour, and a refused save would leave no file to cut.
        const Kind kind = std::string(ext) == "gif" ? Kind::Palette8 : Kind::Rgb24;
        ASSERT_TRUE(Fotrix_Save(path, MakeImage(kind, 64, 64), &info));
        std::ifstream in(path, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
        // The short cuts end inside the file's header; the fractions end at a third, a half and
        // nine tenths, where the header is whole and later data is missing.
        for (std::size_t cut :
             {std::size_t(1), std::size_t(10), bytes.size() / 3, bytes.size() / 2, bytes.size() * 9 / 10}) {
            // An exact-size heap copy, so that a read past the end is a read past the allocation.
            std::vector<char> part(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut));
            ImageFileInfo back{};
            PackedDib img = Fotrix_OpenMemory(part.data(), part.size(), &back);
            EXPECT_FALSE(img) << ext << " cut at " << cut;
            EXPECT_FALSE(InfoErrorText(back).empty()) << ext << " cut at " << cut;
        }
    }
}

TEST_F(ImageFileTest, AbsurdSizesAreRefusedBeforeAllocating) {
    // A BMP header that claims 60000 x 60000 pixels in a file of 70 bytes.
    std::vector<std::uint8_t> bmp(70, 0);
    // The sizes agree with the 70 bytes that are there: 14 + 40 = 54 bytes of headers and 16 of
    // pixels. The false part is the picture, which at 3 bytes a pixel would need 10.8 billion
    // bytes.
    BITMAPFILEHEADER fh{0x4D42, 70, 0, 0, 54};
    BITMAPINFOHEADER ih{40, 60000, 60000, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    std::memcpy(bmp.data(), &fh, sizeof fh);
    std::memcpy(bmp.data() + 14, &ih, sizeof ih);
    ImageFileInfo info{};
    EXPECT_FALSE(Fotrix_OpenMemory(bmp.data(), bmp.size(), &info));
    EXPECT_FALSE(InfoErrorText(info).empty());
    // A PNG whose header says 30000 x 30000 but whose data is a few bytes.
    const fs::path path = Path("small.png");
    ImageFileInfo w{};
    w.FormatId = kFmtPng;
    ASSERT_TRUE(Fotrix_Save(path, MakeImage(Kind::Grey8, 4, 4), &w));
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> png((std::istreambuf_iterator<char>(in)), {});
    // Behind the 8-byte signature come the first chunk's length and type, 4 bytes each, so the
    // width is at 16 and the height at 20. Both are stored high byte first: 0x7530 = 30000.
    png[16] = 0, png[17] = 0, png[18] = 0x75, png[19] = 0x30; // width 30000
    png[20] = 0, png[21] = 0, png[22] = 0x75, png[23] = 0x30; // height 30000
    ImageFileInfo back{};
    EXPECT_FALSE(Fotrix_OpenMemory(png.data(), png.size(), &back));
    EXPECT_FALSE(InfoErrorText(back).empty());
}

TEST_F(ImageFileTest, GarbageIsNotAnImage) {
    const char text[] = "hello, this is not a picture";
    ImageFileInfo info{};
    EXPECT_FALSE(Fotrix_OpenMemory(text, sizeof text, &info));
    EXPECT_EQ(InfoErrorText(info), u"unsupported image format");
    ImageFileInfo missing{};
    EXPECT_FALSE(Fotrix_Open(Path("nothing-here.png"), &missing));
    // For a file that cannot be opened, the text has to name it.
    EXPECT_NE(InfoErrorText(missing).find(u"nothing-here.png"), std::u16string::npos);
}

TEST_F(ImageFileTest, FailedSaveLeavesTheOldFile) {
    const fs::path path = Path("keep.gif");
    ImageFileInfo info{};
    info.FormatId = kFmtGif;
    PackedDib palette = MakeImage(Kind::Palette8);
    ASSERT_TRUE(Fotrix_Save(path, palette, &info));
    const auto before = fs::file_size(path);
    // GIF cannot hold 24-bit colour: the write fails and the old file stays as it was.
    EXPECT_FALSE(Fotrix_Save(path, MakeImage(Kind::Rgb24), &info));
    EXPECT_FALSE(InfoErrorText(info).empty());
    EXPECT_EQ(fs::file_size(path), before);
    ImageFileInfo back{};
    std::string why;
    // An equal size could still hide changed bytes, so the old picture is read again and compared
    // as well.
    EXPECT_TRUE(SamePixels(palette, Fotrix_Open(path, &back), &why)) << why;
    // No temporary file is left behind.
    int files = 0;
    for (const auto& entry : fs::directory_iterator(Path("")))
        files += entry.is_regular_file();
    // Only keep.gif may be there; a second file would be a temporary one that the failed save did
    // not remove.
    EXPECT_EQ(files, 1);
}

TEST_F(ImageFileTest, SaveIntoMissingFolderNamesThePath) {
    ImageFileInfo info{};
    info.FormatId = kFmtPng;
    EXPECT_FALSE(Fotrix_Save(Path("no/such/folder/x.png"), MakeImage(Kind::Grey8), &info));
    // The folder is missing, not just the file, and the error has to show the path that was tried.
    const std::u16string text = InfoErrorText(info);
    EXPECT_NE(text.find(u"no/such/folder"), std::u16string::npos);
}

TEST_F(ImageFileTest, UnknownNameWithoutFormatIsRefused) {
    ImageFileInfo info{}; // format id 0: none
    EXPECT_FALSE(Fotrix_Save(Path("x.foo"), MakeImage(Kind::Rgb24), &info));
    EXPECT_FALSE(InfoErrorText(info).empty());
    EXPECT_FALSE(fs::exists(Path("x.foo")));
    EXPECT_EQ(Fotrix_GetFmtInfo(0), nullptr);
    FotrixCodec zero;
    zero.id = 0;
    zero.extensions = {u"zzz"};
    // Id 0 in a record means that no format is chosen, so a codec must not take it.
    EXPECT_FALSE(Fotrix_RegisterFormat(zero));
}

TEST_F(ImageFileTest, ExtensionDecidesWhenTheRecordNamesAnotherFormat) {
    const fs::path path = Path("named.png");
    ImageFileInfo info{};
    info.FormatId = kFmtJpeg; // copied from the file the image came from
    // The file name ends in png while the record says JPEG: a known extension wins, so that the
    // contents match the name.
    ASSERT_TRUE(Fotrix_Save(path, MakeImage(Kind::Rgb24), &info));
    ImageFileInfo back{};
    ASSERT_TRUE(Fotrix_Open(path, &back));
    EXPECT_EQ(back.FormatId, kFmtPng);
}

TEST_F(ImageFileTest, PixelsOnlyReadsLeaveTheTailAlone) {
    const fs::path path = Path("tail.jpg");
    ImageFileInfo info = InfoWithMetadata();
    info.FormatId = kFmtJpeg;
    ASSERT_TRUE(Fotrix_Save(path, MakeImage(Kind::Rgb24), &info));
    ImageFileInfo probe;
    // Everything behind the pixels-only part is marked with 0xAB and only the front is cleared.
    // With PixelsOnly set the open must stay within that front part, so a single changed mark is
    // an error.
    std::memset(&probe, 0xAB, sizeof probe);
    std::memset(&probe, 0, kImageFileInfoPixelsOnlySize);
    probe.PixelsOnly = 1;
    ASSERT_TRUE(Fotrix_Open(path, &probe));
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&probe);
    for (std::size_t i = kImageFileInfoPixelsOnlySize; i < sizeof probe; ++i)
        ASSERT_EQ(bytes[i], 0xAB) << i;
}

TEST_F(ImageFileTest, RawMosaicFramesRoundTripInDngTiffAndPng) {
    for (int bits : {8, 12, 16}) {
        PackedDib raw = PackedDib::Create(10, 6, bits, kFourCC_GRBG);
        ASSERT_TRUE(raw);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 10; ++x) {
                // The samples stay in range without being cut: at most 9 x 20 + 5 = 185 for 8
                // bits, and 9 x 300 + 5 = 2705 for 12 and 16 bits, so the mask changes none of
                // them.
                if (bits == 8)
                    raw.row(y)[x] = std::uint8_t(x * 20 + y);
                else
                    reinterpret_cast<std::uint16_t*>(raw.row(y))[x] =
                        std::uint16_t((x * 300 + y) & ((1 << bits) - 1));
            }
        for (const char* ext : {"dng", "tif", "png"}) {
            const fs::path path = Path("raw" + std::to_string(bits) + "." + ext);
            ImageFileInfo info{};
            info.FormatId = Fotrix_GetExtFmt(path);
            ASSERT_TRUE(Fotrix_CanSave(raw, info)) << ext;
            ASSERT_TRUE(Fotrix_Save(path, raw, &info)) << ext;
            ImageFileInfo back{};
            PackedDib read = Fotrix_Open(path, &back);
            ASSERT_TRUE(read) << ext;
            // The colour pattern is kept in the compression field of the header. Without it the
            // samples would read back as a plain grey picture, and the pixel comparison below
            // would not notice.
            EXPECT_EQ(read.header()->biCompression, kFourCC_GRBG) << ext << bits;
            std::string why;
            EXPECT_TRUE(SamePixels(raw, read, &why)) << ext << bits << ": " << why;
        }
    }
    ImageFileInfo probe{};
    probe.FormatId = kFmtDng;
    EXPECT_FALSE(Fotrix_CanSave(MakeImage(Kind::Rgb24), probe)) << "DNG takes raw frames only";
    probe.FormatId = kFmtJpeg;
    // JPEG is no format for a raw frame: the check refuses it at once, without converting it to
    // colour first.
    EXPECT_FALSE(Fotrix_CanSave(PackedDib::Create(4, 4, 16, kFourCC_RGGB), probe));
}

TEST_F(ImageFileTest, TiffPagesAppendWithoutLosingTheFirst) {
    const fs::path path = Path("pages.tif");
    // The two pages differ in size, depth and kind, so mixing them up cannot go unnoticed.
    PackedDib first = MakeImage(Kind::Grey8, 20, 10, 1);
    PackedDib second = MakeImage(Kind::Rgb48, 12, 8, 2);
    ImageFileInfo info{};
    info.FormatId = kFmtTiff;
    ASSERT_TRUE(Fotrix_Save(path, first, &info));
    EncoderOptionRecord options = iopt_get_default(kFmtTiff);
    // The same path is saved twice; with this option set, the second save adds a page where it
    // would otherwise replace the file.
    options[fotrix_options::kTiffAppend] = 1;
    options[fotrix_options::kTiffCompression] = 2; // LZW with the predictor: written from a copy
    options[fotrix_options::kTiffPredictor] = 1;
    SetInfoEncoderOptions(info, options);
    SetInfoText(info.CameraModel, "Second");
    ASSERT_TRUE(Fotrix_Save(path, second, &info));
    // libtiff itself counts the pages and reads the second one back.
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    ASSERT_NE(tif, nullptr);
    EXPECT_EQ(TIFFNumberOfDirectories(tif), 2);
    // libtiff counts directories from 0, so 1 selects the page added last.
    ASSERT_TRUE(TIFFSetDirectory(tif, 1));
    std::uint32_t w = 0;
    std::uint16_t bps = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &bps);
    EXPECT_EQ(w, 12u);
    EXPECT_EQ(bps, 16);
    // The size is given in bytes and a sample has two: 12 pixels of three samples make 72 bytes or
    // 36 entries.
    std::vector<std::uint16_t> line(std::size_t(TIFFScanlineSize(tif)) / 2);
    ASSERT_EQ(TIFFReadScanline(tif, line.data(), 0, 0), 1);
    // A picture in memory stores blue, green, red, while the file stores red first, so sample 0 of
    // the file matches sample 2 here and the other way round.
    const auto* top = reinterpret_cast<const std::uint16_t*>(second.topRow(0));
    EXPECT_EQ(line[0], top[2]) << "red first in the file";
    EXPECT_EQ(line[2], top[0]);
    TIFFClose(tif);
    ImageFileInfo back{};
    std::string why;
    // Opening the file without naming a page gives the first one, which the append must have left
    // as it was.
    EXPECT_TRUE(SamePixels(first, Fotrix_Open(path, &back), &why)) << why;
}

// The save queue writes from several threads at once: no codec may share state between calls.
TEST_F(ImageFileTest, ConcurrentSavesAndOpensStayIndependent) {
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&, t] {
            // Threads 0 and 3 write TIFF, 1 and 4 PNG, 2 and 5 JPEG, so each codec is in use by
            // two threads, and their pictures differ through the seed.
            const char* ext = t % 3 == 0 ? "tif" : t % 3 == 1 ? "png" : "jpg";
            PackedDib image = MakeImage(Kind::Rgb24, 64, 48, unsigned(t));
            for (int i = 0; i < 10; ++i) {
                // Thread and round number make the name unique, so no two of the 60 saves share a
                // file and any mix-up must come from the codecs.
                const fs::path path = Path("t" + std::to_string(t) + "_" + std::to_string(i) + "." + ext);
                ImageFileInfo info = InfoWithMetadata();
                info.FormatId = Fotrix_GetExtFmt(path);
                if (!Fotrix_Save(path, image, &info))
                    ++failures;
                ImageFileInfo back{};
                PackedDib read = Fotrix_Open(path, &back);
                std::string why;
                // Failures are counted and not asserted here, since an assertion would only leave
                // this thread's function. JPEG is left out of the pixel comparison because it is
                // lossy.
                if (!read || InfoCameraModel(back) != kModel ||
                    (std::string(ext) != "jpg" && !SamePixels(image, read, &why)))
                    ++failures;
            }
        });
    // The count is read only after all threads have finished, and a thread object still joinable
    // at its destruction would end the program.
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(failures.load(), 0);
}

TEST(GreyChecks, TellGreyFromColour) {
    PackedDib grey = PackedDib::Create(4, 4, 8);
    EXPECT_TRUE(Fotrix_IsGreyPalette(grey));
    // A new 8-bit picture starts with a grey table. Changing one entry's red to 9 while its green
    // and blue stay at 5 is enough to make it a colour table.
    grey.colorTable()[5].rgbRed = 9;
    EXPECT_FALSE(Fotrix_IsGreyPalette(grey));
    PackedDib rgb = PackedDib::Create(3, 2, 24);
    EXPECT_TRUE(Fotrix_IsGreyContent(rgb));
    // At three bytes a pixel, byte 4 is the green of the second pixel, which turns from 0, 0, 0
    // into 0, 1, 0.
    rgb.row(1)[4] = 1;
    EXPECT_FALSE(Fotrix_IsGreyContent(rgb));
}

TEST(GreyChecks, DeepColourScalesToEightBits) {
    PackedDib deep = PackedDib::Create(2, 1, 36);
    auto* s = reinterpret_cast<std::uint16_t*>(deep.row(0));
    // Going from 12 to 8 bits divides by 16: 4095 becomes 255, 16 becomes 1 and 0 stays 0.
    s[0] = 4095, s[1] = 16, s[2] = 0;
    PackedDib out = Fotrix_ConvertTo24(deep);
    ASSERT_TRUE(out);
    EXPECT_EQ(out.row(0)[0], 255);
    EXPECT_EQ(out.row(0)[1], 1);
    EXPECT_EQ(out.row(0)[2], 0);
    PackedDib g = Fotrix_ConvertToGrey8(out);
    ASSERT_TRUE(g);
    EXPECT_TRUE(Fotrix_IsGreyPalette(g));
}

TEST(AtomicFileReplace, UncommittedLeavesTargetAndNoTemporary) {
    QTemporaryDir dir;
    const fs::path target = fs::path(dir.path().toStdString()) / "t.txt";
    { std::ofstream(target) << "old"; }
    {
        // The inner block matters: the object goes out of scope without a commit, and its
        // destructor has to remove the temporary file before the folder is looked at.
        AtomicFileReplace replace(target);
        ASSERT_TRUE(replace.ok());
        std::ofstream(replace.tempPath()) << "half";
    }
    std::ifstream in(target);
    std::string content;
    in >> content;
    EXPECT_EQ(content, "old");
    // Counts what the folder holds; only the target may be left.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path().toStdString()), fs::directory_iterator{}), 1);
}

} // namespace

namespace {

// The header's capture resolution (dots per inch) becomes each file's resolution and reads back.
TEST_F(ImageFileTest, CaptureResolutionTravelsThroughTheFiles) {
    for (const char* ext : {"tif", "png", "jpg", "dng"}) {
        SCOPED_TRACE(ext);
        const fs::path path = Path(std::string("dpi.") + ext);
        PackedDib image =
            std::string(ext) == "dng" ? PackedDib::Create(10, 6, 12, kFourCC_GRBG) : MakeImage(Kind::Rgb24);
        // The two values differ, so an exchange of the horizontal and the vertical resolution
        // would show.
        image.header()->biXPelsPerMeter = 300;
        image.header()->biYPelsPerMeter = 150;
        ImageFileInfo info{};
        info.FormatId = Fotrix_GetExtFmt(path);
        ASSERT_TRUE(Fotrix_Save(path, image, &info));
        const PackedDib back = Fotrix_Open(path, nullptr);
        ASSERT_TRUE(back);
        EXPECT_EQ(back.header()->biXPelsPerMeter, 300);
        EXPECT_EQ(back.header()->biYPelsPerMeter, 150);
        // Only the check with the outside tool is dropped when exiftool is absent; the values read
        // back above are tested for each format either way.
        if (std::system("command -v exiftool >/dev/null 2>&1") != 0)
            continue;
        // PNG keeps pixels per metre.
        const bool png = std::string(ext) == "png";
        const std::string tags = png ? "-PixelsPerUnitX -PixelsPerUnitY" : "-XResolution -YResolution";
        const std::string out = ShellOutput("exiftool -s -s -s " + tags + " '" + path.string() + "'");
        // An inch is 0.0254 m: 300 / 0.0254 = 11811.02 gives 11811, and 150 / 0.0254 = 5905.5
        // rounds up to 5906.
        EXPECT_EQ(out, png ? "11811\n5906\n" : "300\n150\n");
    }
    // No resolution: none written, none read.
    const fs::path plain = Path("nodpi.png");
    ImageFileInfo info{};
    // The record names no format here; the png extension alone decides.
    ASSERT_TRUE(Fotrix_Save(plain, MakeImage(Kind::Rgb24), &info));
    EXPECT_EQ(Fotrix_Open(plain, nullptr).header()->biXPelsPerMeter, 0);
}

} // namespace
