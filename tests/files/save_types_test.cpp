// The Save As filter and the writers agree: every type offered for every kind of picture saves, the
// file opens again here with the same pixels (where the type keeps them) and opens in outside tools.

#include "files/fits_file.h"
#include "files/image_save.h"
#include "files/outside_python.h"
#include "files/save_as.h"
#include "files/ser_demosaic.h"
#include "files/tft_file.h"
#include "sdk/imagefile/fotrix.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 10, kHeight = 6;

struct PictureKind {
    const char* name;
    int bitCount;
    DWORD compression;
};

// Every kind of picture the system holds: palette, grey, colour, deep colour, mono and mosaic frames.
const PictureKind kKinds[] = {
    {"1-bit", 1, BI_RGB},
    {"4-bit palette", 4, BI_RGB},
    {"8-bit grey", 8, BI_RGB},
    {"8-bit palette", 8, BI_RGB},
    {"10-bit grey", 10, BI_RGB},
    {"12-bit grey", 12, BI_RGB},
    {"14-bit grey", 14, BI_RGB},
    {"16-bit grey", 16, BI_RGB},
    {"24-bit colour", 24, BI_RGB},
    {"32-bit colour", 32, BI_RGB},
    {"30-bit colour", 30, BI_RGB},
    {"36-bit colour", 36, BI_RGB},
    {"42-bit colour", 42, BI_RGB},
    {"48-bit colour", 48, BI_RGB},
    {"8-bit mono", 8, kFourCC_YYYY},
    {"12-bit mono", 12, kFourCC_YYYY},
    {"16-bit mono", 16, kFourCC_YYYY},
    {"8-bit RGGB", 8, kFourCC_RGGB},
    {"12-bit RGGB", 12, kFourCC_RGGB},
};

int SampleBits(const PackedDib& d) {
    const int bits = d.bitCount();
    if (dib_is_deep_color(bits))
        return bits / 3;
    return bits > 8 && bits <= 16 ? bits : 8;
}

// A picture of the kind whose every pixel differs from its neighbours, within the kind's range.
PackedDib MakePicture(const PictureKind& kind) {
    PackedDib d = PackedDib::Create(kWidth, kHeight, kind.bitCount, kind.compression);
    if (!d)
        return d;
    const bool palette = kind.bitCount <= 8 && kind.compression == BI_RGB;
    if (palette && std::string(kind.name) != "8-bit grey")
        for (std::uint32_t i = 0; i < d.colorCount(); ++i)
            d.colorTable()[i] =
                RGBQUAD{std::uint8_t(i * 7), std::uint8_t(255 - i), std::uint8_t(i * 3 + 1), 0};
    const int maxValue = (1 << SampleBits(d)) - 1;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            std::uint8_t* row = d.topRow(y);
            const int v = y * kWidth + x;
            switch (kind.bitCount) {
            case 1:
                row[x / 8] = std::uint8_t(row[x / 8] | ((v % 3 == 0 ? 1 : 0) << (7 - x % 8)));
                break;
            case 4:
                row[x / 2] = std::uint8_t(row[x / 2] | ((v % 16) << (x % 2 == 0 ? 4 : 0)));
                break;
            case 8:
                row[x] = std::uint8_t(v * 4);
                break;
            case 24:
            case 32:
                for (int c = 0; c < 3; ++c)
                    row[(kind.bitCount / 8) * x + c] = std::uint8_t(v * 4 + 60 * c);
                break;
            default:
                if (dib_is_deep_color(kind.bitCount))
                    for (int c = 0; c < 3; ++c)
                        reinterpret_cast<std::uint16_t*>(row)[3 * x + c] =
                            std::uint16_t((v * 61 + 700 * c) % (maxValue + 1));
                else
                    reinterpret_cast<std::uint16_t*>(row)[x] = std::uint16_t((v * 67) % (maxValue + 1));
            }
        }
    return d;
}

// Red, green and blue of a pixel (y from the top), in the picture's own sample range.
std::array<int, 3> Rgb(const PackedDib& d, int x, int y) {
    const std::uint8_t* row = d.topRow(y);
    const int bits = d.bitCount();
    if (bits <= 8 && d.header()->biCompression == BI_RGB) {
        const int index = bits == 8   ? row[x]
                          : bits == 4 ? (row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 15
                                      : (row[x / 8] >> (7 - x % 8)) & 1;
        const RGBQUAD q = d.colorTable()[index];
        return {q.rgbRed, q.rgbGreen, q.rgbBlue};
    }
    if (bits == 8)
        return {row[x], row[x], row[x]};
    if (bits == 24 || bits == 32) {
        const std::uint8_t* p = row + (bits / 8) * x;
        return {p[2], p[1], p[0]};
    }
    const auto* wide = reinterpret_cast<const std::uint16_t*>(row);
    if (dib_is_deep_color(bits))
        return {wide[3 * x + 2], wide[3 * x + 1], wide[3 * x]};
    return {wide[x], wide[x], wide[x]};
}

// The pixels agree: both 8-bit, or both wide with the same values.
int DifferentPixels(const PackedDib& a, const PackedDib& b) {
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            wrong += Rgb(a, x, y) != Rgb(b, x, y);
    return wrong;
}

struct Written {
    bool saved = false;
    PackedDib reopened;
};

// Saves as the type the way the save step does (TFT and FITS by their writers, the rest by the
// library) and opens the file again with the reader the open step picks.
Written SaveAndReopen(const PackedDib& picture, int format, const fs::path& path) {
    Written w;
    if (format == kFormatFits) {
        w.saved = WriteFitsColor(path, picture, {}, FitsWriteOptions{.stretch = false}) == 0;
        w.reopened = ReadFitsFile(path);
    } else if (format == kFormatTft) {
        w.saved = WriteTftFile(picture, path, TftWriteOptions{}, nullptr);
        w.reopened = ReadTftFile(path);
    } else {
        ImageFileInfo record{};
        record.FormatId = format;
        w.saved = SaveImageViaLibrary(QString::fromStdString(path.string()), picture, &record, false);
        ImageFileInfo info{};
        w.reopened = Fotrix_Open(path, &info);
    }
    return w;
}

bool KeepsPixels(int format) {
    return format != kFmtJpeg && format != kFmtWebp;
}

// Types that keep 10- to 16-bit samples as they are: the system's FITS, and PNG and TIFF, which
// store them at full scale with the significant bit count beside them.
bool KeepsWideSamples(int format) {
    return format == kFormatFits || format == kFmtPng || format == kFmtTiff;
}

std::string Extension(const SaveTypeEntry& entry) {
    const QString pattern = entry.patterns.front();
    return pattern.mid(pattern.indexOf(QLatin1Char('.'))).toStdString();
}

// The types of one picture's filter that name a format ("all supported" and "all files" do not).
std::vector<std::pair<int, SaveTypeEntry>> OfferedTypes(const PackedDib& picture, bool astronomy) {
    std::vector<std::pair<int, SaveTypeEntry>> types;
    for (const SaveTypeEntry& entry : BuildSaveFilter(picture, 0, astronomy)) {
        if (entry.patterns.size() > 4 || entry.patterns.front() == QLatin1String("*.*"))
            continue;
        const int format = FormatOfEntry(entry, astronomy);
        if (format != 0)
            types.emplace_back(format, entry);
    }
    return types;
}

TEST(SaveTypes, EveryOfferedTypeSavesAndReopensForEveryPicture) {
    QTemporaryDir dir;
    const fs::path folder(dir.path().toStdString());
    for (bool astronomy : {false, true})
        for (const PictureKind& kind : kKinds) {
            SCOPED_TRACE(testing::Message() << kind.name << (astronomy ? " astronomy" : " microscope"));
            const PackedDib picture = MakePicture(kind);
            ASSERT_TRUE(picture);
            const bool raw = dib_is_bayer_fourcc(kind.compression);
            const auto types = OfferedTypes(picture, astronomy);
            EXPECT_FALSE(types.empty());
            for (const auto& [format, entry] : types) {
                SCOPED_TRACE(entry.label.toStdString());
                const fs::path path = folder / ("out" + Extension(entry));
                fs::remove(path);
                const Written w = SaveAndReopen(picture, format, path);
                EXPECT_TRUE(w.saved);
                if (!w.saved || !w.reopened) {
                    ADD_FAILURE() << "does not open again";
                    continue;
                }
                EXPECT_EQ(w.reopened.width(), kWidth);
                EXPECT_EQ(w.reopened.height(), kHeight);
                // Mosaics come back demosaiced; lossy types change pixels; the library's other types
                // keep 8 bits of a deeper picture.
                const bool wide = SampleBits(picture) > 8;
                if (wide && KeepsWideSamples(format) && format != kFormatFits && !raw) {
                    EXPECT_EQ(w.reopened.bitCount(), picture.bitCount()) << "the significant bits";
                }
                const bool sameRange =
                    SampleBits(w.reopened) == SampleBits(picture) || (wide && KeepsWideSamples(format));
                if (!raw && KeepsPixels(format) && sameRange) {
                    EXPECT_EQ(DifferentPixels(picture, w.reopened), 0);
                }
            }
        }
}

// The system's own types follow their writers for every bit depth.
TEST(SaveTypes, OwnTypesAreOfferedExactlyWhenTheirWritersTakeThePicture) {
    for (const PictureKind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        const PackedDib picture = MakePicture(kind);
        bool tft = false, fits = false;
        for (const auto& [format, entry] : OfferedTypes(picture, false))
            tft |= format == kFormatTft;
        for (const auto& [format, entry] : OfferedTypes(picture, true))
            fits |= format == kFormatFits;
        EXPECT_EQ(tft, CanWriteTft(picture));
        EXPECT_EQ(fits, CanWriteFits(picture));
        const int bits = kind.bitCount;
        const bool greyOrColour = kind.compression == BI_RGB && bits >= 8;
        EXPECT_EQ(tft, kind.compression == BI_RGB && (bits == 1 || bits == 4 || bits == 8 || bits == 24));
        // FITS takes every grey, mono, mosaic and colour picture but palettes and 32-bit colour.
        EXPECT_EQ(fits, bits != 32 && (kind.compression != BI_RGB ||
                                       (greyOrColour && std::string(kind.name) != "8-bit palette")));
    }
}

} // namespace

namespace {

// The picture ImageMagick decodes from a file: RGB samples top row first, 8 or 16 bits each.
std::vector<int> ImageMagickPixels(const fs::path& file, bool fitsCube, int depth) {
    const fs::path raw = file.string() + ".rgb";
    const std::string command = "convert '" + file.string() + "'" + (fitsCube ? " -combine" : "") +
                                " -depth " + std::to_string(depth) + " -endian MSB 'rgb:" + raw.string() +
                                "' 2>/dev/null";
    if (std::system(command.c_str()) != 0)
        return {};
    const std::vector<std::uint8_t> bytes = testsupport::ReadFileBytes(raw);
    std::vector<int> values;
    for (std::size_t i = 0; i + (depth == 16 ? 1 : 0) < bytes.size(); i += depth == 16 ? 2 : 1)
        values.push_back(depth == 16 ? (bytes[i] << 8 | bytes[i + 1]) : bytes[i]);
    return values;
}

std::vector<int> OurPixels(const PackedDib& d) {
    std::vector<int> values;
    for (int y = 0; y < d.height(); ++y)
        for (int x = 0; x < d.width(); ++x)
            for (int v : Rgb(d, x, y))
                values.push_back(v);
    return values;
}

// Outside files, of ImageMagick and of astropy, in the grey and colour kinds and bit depths people
// bring.
constexpr char kOutsideFiles[] = R"(
import subprocess
import numpy as np
from astropy.io import fits
def magick(*args):
    subprocess.run(['convert', '-size', '10x6', 'xc:'] + list(args), check=True)
magick('-fx', '(i*6+j)/60', '-colorspace', 'Gray', '-depth', '8', 'grey8.png')
magick('-fx', '(i*6+j)/60', '-colorspace', 'Gray', '-depth', '16', 'grey16.png')
magick('-channel', 'R', '-fx', 'i/10', '-channel', 'G', '-fx', 'j/6', '-channel', 'B', '-fx', '(i+j)/16',
       '-depth', '8', 'rgb8.png')
magick('-channel', 'R', '-fx', 'i/10', '-channel', 'G', '-fx', 'j/6', '-channel', 'B', '-fx', '(i+j)/16',
       '-depth', '8', 'rgb8.tif')
grey = np.array([[y * 1000 + x * 37 for x in range(10)] for y in range(6)], dtype=np.uint16)
fits.PrimaryHDU(grey).writeto('grey16.fits')
cube = np.array([[[p * 70 + y * 10 + x for x in range(10)] for y in range(6)] for p in range(3)], dtype=np.uint8)
fits.PrimaryHDU(cube).writeto('rgb8.fits')
)";

bool IsGrey(const PackedDib& d) {
    for (int y = 0; y < d.height(); ++y)
        for (int x = 0; x < d.width(); ++x) {
            const auto rgb = Rgb(d, x, y);
            if (rgb[0] != rgb[1] || rgb[1] != rgb[2])
                return false;
        }
    return true;
}

struct OpenedOutside {
    std::string name;
    PackedDib picture;
};

TEST(SaveTypes, OutsideFilesRoundTripThroughEveryOfferedType) {
    const std::string python = outside::PythonWith("numpy astropy");
    if (python.empty() || !testsupport::HaveTool("convert"))
        GTEST_SKIP() << "astropy or ImageMagick is not installed";
    QTemporaryDir dir;
    const fs::path folder(dir.path().toStdString());
    ASSERT_TRUE(outside::RunPython(python, folder, kOutsideFiles));
    std::vector<OpenedOutside> sources;
    for (const char* name : {"grey8.png", "grey16.png", "rgb8.png", "rgb8.tif"}) {
        ImageFileInfo info{};
        sources.push_back({name, Fotrix_Open(folder / name, &info)});
    }
    for (const char* name : {"grey16.fits", "rgb8.fits"})
        sources.push_back({name, ReadFitsFile(folder / name)});
    for (const OpenedOutside& source : sources) {
        SCOPED_TRACE(source.name);
        ASSERT_TRUE(source.picture);
        // What we opened is what ImageMagick decodes from the outside file.
        const bool sourceWide = SampleBits(source.picture) > 8;
        const bool sourceCube = source.name == "rgb8.fits";
        EXPECT_EQ(OurPixels(source.picture),
                  ImageMagickPixels(folder / source.name, sourceCube, sourceWide ? 16 : 8));
        for (bool astronomy : {false, true})
            for (const auto& [format, entry] : OfferedTypes(source.picture, astronomy)) {
                SCOPED_TRACE(entry.label.toStdString());
                const fs::path path = folder / ("saved" + Extension(entry));
                fs::remove(path);
                const Written w = SaveAndReopen(source.picture, format, path);
                ASSERT_TRUE(w.saved);
                ASSERT_TRUE(w.reopened);
                if (!KeepsPixels(format))
                    continue;
                const bool wide = SampleBits(w.reopened) > 8;
                // The library's other types keep 8 bits of a deeper picture.
                if (wide != sourceWide || (wide && !KeepsWideSamples(format)))
                    continue;
                EXPECT_EQ(OurPixels(w.reopened), OurPixels(source.picture));
                if (format != kFormatTft && format != kFmtDng) {
                    const bool cube = format == kFormatFits && !IsGrey(source.picture);
                    EXPECT_EQ(ImageMagickPixels(path, cube, wide ? 16 : 8), OurPixels(source.picture));
                }
            }
    }
}

// A sample of a picture of `bits` significant bits as a file at full 16-bit scale holds it: shifted
// up with its top bits repeated below, so that full white stays full white.
int FullScale(int value, int bits) {
    const int shift = 16 - bits;
    return shift == 0 ? value : (value << shift) | (value >> (bits - shift));
}

// 10- to 16-bit grey and colour pictures saved as PNG and TIFF open here as they were, and ImageMagick
// decodes them at the full scale the file gives.
TEST(SaveTypes, WidePicturesRoundTripThroughPngAndTiff) {
    const bool magick = testsupport::HaveTool("convert");
    QTemporaryDir dir;
    const fs::path folder(dir.path().toStdString());
    for (const PictureKind& kind : kKinds) {
        const PackedDib picture = MakePicture(kind);
        const int bits = SampleBits(picture);
        if (bits <= 8 || kind.compression != BI_RGB)
            continue;
        for (const int format : {kFmtPng, kFmtTiff}) {
            const fs::path path = folder / (std::string("wide") + (format == kFmtPng ? ".png" : ".tif"));
            SCOPED_TRACE(testing::Message() << kind.name << " " << path.filename().string());
            fs::remove(path);
            const Written w = SaveAndReopen(picture, format, path);
            ASSERT_TRUE(w.saved);
            ASSERT_TRUE(w.reopened);
            EXPECT_EQ(w.reopened.bitCount(), picture.bitCount());
            EXPECT_EQ(DifferentPixels(picture, w.reopened), 0);
            if (!magick)
                continue;
            std::vector<int> expected = OurPixels(picture);
            for (int& v : expected)
                v = FullScale(v, bits);
            EXPECT_EQ(ImageMagickPixels(path, false, 16), expected);
        }
    }
    if (!magick)
        GTEST_SKIP() << "ImageMagick is not installed";
}

} // namespace
