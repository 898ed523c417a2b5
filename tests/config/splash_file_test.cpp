/*
 * Follows the splash format from scrambling to loading. A .dis file holds a BMP scrambled with a
 * 64-byte table and a 28-byte key; the key travels in the file, so the reader is given only the
 * table. The tests encode a BMP and decode it into a PackedDib, which lacks the 14-byte file
 * header. The descrambled image is checked before use, and bad data gives an empty result. Later
 * tests cover the lookup beside the executable, the built files and the encoding tool.
 */
#include "image/dib_convert.h"
#include "config/splash_file.h"
#include "platform/paths.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>

namespace {

SplashTable testTable() {
    SplashTable t;
    for (std::size_t i = 0; i < t.size(); ++i)
        t[i] = std::uint8_t(i * 37 + 11);
    return t;
}

SplashKey testKey() {
    SplashKey k;
    for (std::size_t i = 0; i < k.size(); ++i)
        k[i] = std::uint8_t(200 - i * 7);
    return k;
}

// At the default width of 7 a row has 21 bytes, which a BMP pads to 24, so row padding is
// exercised too. The default picture makes a file of 54 + 5 * 24 = 174 bytes.
QImage testPicture(int w = 7, int h = 5) {
    QImage image(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(30 * x, 40 * y, (x * y) & 255));
    return image;
}

bool samePicture(const QImage& a, const QImage& b) {
    return a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

// Beside the test program: the built executable's companion files and the tool.
QString binFile(const char* name) {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromUtf8(name));
}

// Copies in host byte order, which matches the little-endian BMP fields on a little-endian
// machine. The caller must keep at + 4 within the buffer, as no bounds are checked.
void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    std::memcpy(b.data() + at, &v, 4);
}
void put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
    std::memcpy(b.data() + at, &v, 2);
}

TEST(SplashFile, ScramblingIsItsOwnInverseAndFollowsTheFormula) {
    std::vector<std::uint8_t> bytes(1000);
    std::iota(bytes.begin(), bytes.end(), 0);
    const std::vector<std::uint8_t> original = bytes;
    const SplashTable t = testTable();
    const SplashKey k = testKey();
    ScrambleSplashBytes(bytes, k, t);
    // The indices sit where the formula turns: 64 wraps the table and 256 raises i >> 8. At 300
    // the mask is t[44] + k[20] + 1 + 300 = 103 + 60 + 1 + 300 = 464, cut to the byte 208, and XOR
    // with the original 44 gives 252.
    for (std::uint32_t i : {0u, 1u, 63u, 64u, 255u, 256u, 300u, 999u})
        EXPECT_EQ(bytes[i], std::uint8_t((t[i % 64] + k[i % 28] + (i >> 8) + i) ^ original[i])) << i;
    ScrambleSplashBytes(bytes, k, t);
    EXPECT_EQ(bytes, original);
}

TEST(SplashFile, RoundTripGivesThePicture) {
    const QImage picture = testPicture();
    const std::vector<std::uint8_t> bmp = MakeBmpFile24(picture);
    ASSERT_TRUE(ValidateSplashImage(bmp));
    const std::vector<std::uint8_t> dis = EncodeSplashFile(bmp, testKey(), testTable());
    // The 174-byte picture becomes a 202-byte file with the key added, and decodes to 160 bytes
    // once the file header is dropped.
    ASSERT_EQ(dis.size(), bmp.size() + 28);
    std::string why;
    PackedDib dib = DecodeSplashFile(dis, testTable(), &why);
    ASSERT_TRUE(dib) << why;
    EXPECT_EQ(dib.size(), bmp.size() - 14);
    EXPECT_EQ(dib.bitCount(), 24);
    EXPECT_TRUE(samePicture(PackedDibToQImage(dib), picture));
    EXPECT_FALSE(DecodeSplashFile(dis, SplashTable{}));
}

// Mutations of a good descrambled image; each must give no splash unless marked good.
struct ImageCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*mutate)(std::vector<std::uint8_t>&);
    bool ok;
};

TEST(SplashFile, DescrambledImageIsChecked) {
    // The offsets are BMP fields: 2 file size, 14 header size, 18 width, 22 height, 28 bit count,
    // 30 compression, 46 colours used. The huge sizes overflow 32-bit arithmetic: 0x40000000 rows
    // of 24 bytes make 0x600000000, whose low 32 bits are zero, so a wrapped product would seem to
    // fit in the file.
    const ImageCase cases[] = {
        {"good", [](std::vector<std::uint8_t>&) {}, true},
        {"8 bits", [](std::vector<std::uint8_t>& b) { put16(b, 28, 8); }, false},
        {"48 bits", [](std::vector<std::uint8_t>& b) { put16(b, 28, 48); }, false},
        {"compressed", [](std::vector<std::uint8_t>& b) { put32(b, 30, BI_RLE8); }, false},
        {"bit fields", [](std::vector<std::uint8_t>& b) { put32(b, 30, BI_BITFIELDS); }, false},
        {"size field one more",
         [](std::vector<std::uint8_t>& b) { put32(b, 2, std::uint32_t(b.size() + 1)); }, false},
        {"size field one less",
         [](std::vector<std::uint8_t>& b) { put32(b, 2, std::uint32_t(b.size() - 1)); }, false},
        {"truncated rows",
         [](std::vector<std::uint8_t>& b) {
             // The size field is corrected after the cut, so the missing row bytes are the only
             // thing left to object to.
             b.resize(b.size() - 3);
             put32(b, 2, std::uint32_t(b.size()));
         },
         false},
        {"spare bytes after the rows",
         [](std::vector<std::uint8_t>& b) {
             b.resize(b.size() + 4);
             put32(b, 2, std::uint32_t(b.size()));
         },
         true},
        {"signature", [](std::vector<std::uint8_t>& b) { b[0] = 'X'; }, false},
        {"reserved", [](std::vector<std::uint8_t>& b) { b[7] = 1; }, false},
        {"header size", [](std::vector<std::uint8_t>& b) { put32(b, 14, 108); }, false},
        {"colour table", [](std::vector<std::uint8_t>& b) { put32(b, 46, 4); }, false},
        {"huge width", [](std::vector<std::uint8_t>& b) { put32(b, 18, 0x7FFFFFFF); }, false},
        {"huge height", [](std::vector<std::uint8_t>& b) { put32(b, 22, 0x40000000); }, false},
        {"zero width", [](std::vector<std::uint8_t>& b) { put32(b, 18, 0); }, false},
        {"top-down", [](std::vector<std::uint8_t>& b) { put32(b, 22, std::uint32_t(-5)); }, false},
        {"headers only",
         [](std::vector<std::uint8_t>& b) {
             // One byte short of the 14 + 40 bytes of headers, again with a matching size field.
             b.resize(53);
             put32(b, 2, 53);
         },
         false},
    };
    const std::vector<std::uint8_t> good = MakeBmpFile24(testPicture());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> image = good;
        c.mutate(image);
        std::string why;
        EXPECT_EQ(ValidateSplashImage(image, &why), c.ok) << why;
        // Encoding takes malformed images as well, so each case also reaches the reader the way a
        // bad file would.
        const auto dis = EncodeSplashFile(image, testKey(), testTable());
        EXPECT_EQ(bool(DecodeSplashFile(dis, testTable())), c.ok);
    }
}

TEST(SplashFile, SixteenAndThirtyTwoBitPicturesAreAccepted) {
    for (int bits : {16, 32}) {
        SCOPED_TRACE(bits);
        const int w = 3, h = 2;
        const std::size_t stride = dib_stride(w, bits);
        // Three pixels take 6 bytes at 16 bits, padded to 8, and 12 bytes at 32 bits, so the files
        // have 70 and 78 bytes. Fields not written below stay zero, among them compression and the
        // pixel offset at 10, and the reader must accept that.
        std::vector<std::uint8_t> bmp(54 + stride * h, 0);
        bmp[0] = 'B';
        bmp[1] = 'M';
        put32(bmp, 2, std::uint32_t(bmp.size()));
        put32(bmp, 14, 40);
        put32(bmp, 18, w);
        put32(bmp, 22, h);
        put16(bmp, 26, 1);
        put16(bmp, 28, std::uint16_t(bits));
        PackedDib dib = DecodeSplashFile(EncodeSplashFile(bmp, testKey(), testTable()), testTable());
        ASSERT_TRUE(dib);
        EXPECT_EQ(dib.bitCount(), bits);
        EXPECT_FALSE(PackedDibToQImage(dib).isNull());
    }
}

TEST(SplashFile, ShortFilesGiveNoSplash) {
    // 28 bytes are a key with no image behind it; 27 are not even a whole key.
    std::vector<std::uint8_t> file(28, 0);
    EXPECT_FALSE(DecodeSplashFile(file, testTable()));
    file.resize(27);
    EXPECT_FALSE(DecodeSplashFile(file, testTable()));
    EXPECT_FALSE(DecodeSplashFile({}, testTable()));
}

TEST(SplashFile, TableFileMustHoldExactly64Bytes) {
    QTemporaryDir dir;
    for (std::size_t n : {0u, 63u, 64u, 65u}) {
        SCOPED_TRACE(n);
        const QString path = dir.filePath(QStringLiteral("t.distab"));
        testsupport::WriteFileBytes(path.toStdString(), std::vector<std::uint8_t>(n, 5));
        const auto table = LoadSplashTable(path);
        EXPECT_EQ(table.has_value(), n == 64);
    }
    EXPECT_FALSE(LoadSplashTable(dir.filePath(QStringLiteral("missing"))));
}

class SplashBesideExecutable : public testing::Test {
protected:
    // Makes the program appear to be bin/scope in a temporary folder, so the lookup finds the
    // files a test writes there. A failed ASSERT here keeps the test body from running.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("bin")));
        SetExecutablePathForTesting(dir_.filePath(QStringLiteral("bin/scope")));
    }
    // The path override is not part of the fixture object, so it is cleared here to keep it from
    // reaching later tests.
    void TearDown() override { SetExecutablePathForTesting(QString()); }
    void write(const QString& relative, const std::vector<std::uint8_t>& bytes) {
        testsupport::WriteFileBytes(dir_.filePath(relative).toStdString(), bytes);
    }
    std::vector<std::uint8_t> tableBytes() {
        const SplashTable t = testTable();
        return {t.begin(), t.end()};
    }
    QTemporaryDir dir_;
};

TEST_F(SplashBesideExecutable, LoadsWhenFileAndTableAreThere) {
    EXPECT_FALSE(LoadSplashBitmap());
    write(QStringLiteral("bin/scope.dis"),
          EncodeSplashFile(MakeBmpFile24(testPicture()), testKey(), testTable()));
    EXPECT_FALSE(LoadSplashBitmap()); // no table, no splash
    write(QStringLiteral("bin/scope.distab"), tableBytes());
    PackedDib dib = LoadSplashBitmap();
    ASSERT_TRUE(dib);
    EXPECT_EQ(dib.width(), 7);
    // The parent folder comes first.
    write(QStringLiteral("scope.dis"),
          EncodeSplashFile(MakeBmpFile24(testPicture(9, 2)), testKey(), testTable()));
    // The only table written is still the one in bin, so the parent folder's picture is decoded
    // with that one. Width 9 instead of 7 tells which file was taken.
    dib = LoadSplashBitmap();
    ASSERT_TRUE(dib);
    EXPECT_EQ(dib.width(), 9);
}

TEST(SplashFile, ShippedSplashDecodesWithTheShippedTable) {
    const auto table = LoadSplashTable(binFile("scope.distab"));
    ASSERT_TRUE(table);
    // Comparing the copy beside the test program with the source tree makes a stale table fail
    // here, before it shows up as an undecodable picture.
    const auto source = testsupport::ReadFileBytes(SCOPE_SOURCE_DIR "/resources/scope.distab");
    ASSERT_EQ(source.size(), 64u);
    EXPECT_EQ(std::memcmp(source.data(), table->data(), 64), 0);
    std::string why;
    PackedDib dib = LoadSplashFile(binFile("scope.dis"), *table, &why);
    ASSERT_TRUE(dib) << why;
    EXPECT_EQ(dib.width(), 480);
    EXPECT_EQ(dib.height(), 270);
    EXPECT_EQ(dib.bitCount(), 24);
}

TEST(SplashFile, ToolWritesFilesTheReaderAccepts) {
    const QString tool = binFile("splashtool");
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("p.png"));
    const QString tableFile = dir.filePath(QStringLiteral("t.distab"));
    const QString out = dir.filePath(QStringLiteral("p.dis"));
    ASSERT_TRUE(testPicture(11, 6).save(picture));
    const SplashTable t = testTable();
    testsupport::WriteFileBytes(tableFile.toStdString(), {t.begin(), t.end()});
    QProcess process;
    process.start(tool, {QStringLiteral("encode"), QStringLiteral("--table"), tableFile,
                         QStringLiteral("--in"), picture, QStringLiteral("--out"), out});
    // waitForFinished gives false on a timeout or when the tool did not start, and the exit code
    // is meaningful only after the process has ended.
    ASSERT_TRUE(process.waitForFinished(20000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    PackedDib dib = LoadSplashFile(out, t);
    ASSERT_TRUE(dib);
    // PNG keeps pixels exactly, so the comparison needs no tolerance. No key was passed to the
    // tool, and the reader managed with the table alone.
    EXPECT_TRUE(samePicture(PackedDibToQImage(dib), testPicture(11, 6)));

    process.start(tool, {QStringLiteral("encode"), QStringLiteral("--table"), picture, QStringLiteral("--in"),
                         picture, QStringLiteral("--out"), out});
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_NE(process.exitCode(), 0); // a table that is not 64 bytes is refused
}

} // namespace
