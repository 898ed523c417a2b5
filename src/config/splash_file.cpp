/*
 * Turns a scrambled splash file into a bitmap and builds such files. LoadSplashBitmap finds the
 * picture and its table, LoadSplashFile reads the picture, and DecodeSplashFile takes the key off
 * the front, unscrambles the rest, validates it and only then hands it to PackedDib. MakeBmpFile24
 * and EncodeSplashFile go the other way. No state is kept between calls; a failed step yields an
 * empty result, with a reason in why where the caller passed one.
 */
#include "config/splash_file.h"

#include "config/exml_file.h"

#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <cstring>

namespace {

// Returns false in every case, so a check can record its reason and leave in one statement; why
// may be null.
bool fail(std::string* why, const char* text) {
    if (why)
        *why = text;
    return false;
}

std::uint16_t read16(const std::uint8_t* p) {
    return std::uint16_t(p[0] | (p[1] << 8));
}
std::uint32_t read32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}
void put16(std::uint8_t* p, std::uint16_t v) {
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
}
void put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = std::uint8_t(v >> (8 * i));
}

// The whole file, or none when it cannot be read or is larger than the limit.
std::optional<std::vector<std::uint8_t>> readSmallFile(const QString& path, std::size_t limit) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The size is tested before the buffer is allocated, so an oversized file costs no memory.
    const qint64 size = file.size();
    if (size < 0 || std::uint64_t(size) > limit)
        return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // A short read counts as failure, while an empty file gives an empty vector rather than none.
    if (size > 0 && file.read(reinterpret_cast<char*>(bytes.data()), size) != size)
        return std::nullopt;
    return bytes;
}

} // namespace

void ScrambleSplashBytes(std::span<std::uint8_t> bytes, const SplashKey& key, const SplashTable& table) {
    for (std::uint32_t i = 0; i < bytes.size(); ++i) {
        // The mask depends on position, key and table but not on the data, so a second pass
        // restores the bytes. The sum wraps modulo 256: for i = 300 it is table[44] + key[20] + 1
        // + 300, which adds 45 to the two entries.
        const std::uint8_t mask = std::uint8_t(table[i % 64] + key[i % 28] + (i >> 8) + i);
        bytes[i] ^= mask;
    }
}

bool ValidateSplashImage(std::span<const std::uint8_t> image, std::string* why) {
    const std::size_t n = image.size();
    const std::size_t headers = kSplashBmpHeaderSize + sizeof(BITMAPINFOHEADER);
    // Must come first: the field reads below rely on both headers being present.
    if (n < headers)
        return fail(why, "shorter than the two headers");
    const std::uint8_t* p = image.data();
    if (read16(p) != 0x4D42)
        return fail(why, "no BM signature");
    if (read32(p + 2) != n)
        return fail(why, "file-size field does not match");
    if (read16(p + 6) != 0 || read16(p + 8) != 0)
        return fail(why, "reserved fields not zero");
    BITMAPINFOHEADER h;
    // Copied out because the header starts at offset 14, which is not aligned for its 32-bit
    // fields.
    std::memcpy(&h, p + kSplashBmpHeaderSize, sizeof h);
    if (h.biSize != sizeof(BITMAPINFOHEADER))
        return fail(why, "header size not 40");
    if (h.biBitCount != 16 && h.biBitCount != 24 && h.biBitCount != 32)
        return fail(why, "not 16, 24 or 32 bits per pixel");
    if (h.biCompression != BI_RGB)
        return fail(why, "compressed");
    if (h.biClrUsed != 0)
        return fail(why, "colour table present");
    // Negative heights, which mark top-down bitmaps, are refused too. The division below needs a
    // height above zero.
    if (h.biWidth <= 0 || h.biHeight <= 0)
        return fail(why, "bad width or height");
    const std::uint64_t stride = dib_stride(h.biWidth, h.biBitCount);
    // Dividing the available bytes avoids a product of stride and height that could overflow. With
    // 50 rows of stride 300, 15000 bytes behind the headers give 300 and pass; 14999 give 299 and
    // fail.
    if (stride > (n - headers) / std::uint64_t(h.biHeight))
        return fail(why, "rows extend past the end of the file");
    return true;
}

PackedDib DecodeSplashFile(std::span<const std::uint8_t> file, const SplashTable& table, std::string* why) {
    if (file.size() <= kSplashKeySize) {
        fail(why, "no picture behind the key block");
        return {};
    }
    if (file.size() > kMaxSplashFileSize) {
        fail(why, "file too large");
        return {};
    }
    SplashKey key;
    std::memcpy(key.data(), file.data(), kSplashKeySize);
    // Unscrambling works in place and the input is read-only, so the picture is copied first. Its
    // indices start at 0 behind the key block, as in EncodeSplashFile.
    std::vector<std::uint8_t> image(file.begin() + kSplashKeySize, file.end());
    ScrambleSplashBytes(image, key, table);
    if (!ValidateSplashImage(image, why))
        return {};
    // A packed bitmap begins at the BITMAPINFOHEADER, so the file header is skipped.
    return PackedDib::FromBlock(image.data() + kSplashBmpHeaderSize, image.size() - kSplashBmpHeaderSize,
                                why);
}

std::vector<std::uint8_t> EncodeSplashFile(std::span<const std::uint8_t> bmpFile, const SplashKey& key,
                                           const SplashTable& table) {
    std::vector<std::uint8_t> out(key.begin(), key.end());
    out.insert(out.end(), bmpFile.begin(), bmpFile.end());
    // The key block stays in the clear, since DecodeSplashFile must read it before it can
    // unscramble anything.
    ScrambleSplashBytes(std::span(out).subspan(kSplashKeySize), key, table);
    return out;
}

std::optional<SplashTable> LoadSplashTable(const QString& path) {
    // The limit turns away longer files before reading; the size test below turns away shorter
    // ones.
    const auto bytes = readSmallFile(path, 64);
    if (!bytes || bytes->size() != 64)
        return std::nullopt;
    SplashTable table;
    std::memcpy(table.data(), bytes->data(), 64);
    return table;
}

PackedDib LoadSplashFile(const QString& path, const SplashTable& table, std::string* why) {
    const auto bytes = readSmallFile(path, kMaxSplashFileSize);
    if (!bytes) {
        fail(why, "cannot read the file");
        return {};
    }
    return DecodeSplashFile(*bytes, table, why);
}

QString FindSplashCompanionFile(const QString& extension) {
    QString path;
    return FindCompanionFile(path, extension) ? path : QString();
}

PackedDib LoadSplashBitmap() {
    const QString picture = FindSplashCompanionFile(QStringLiteral(".dis"));
    if (picture.isEmpty())
        return {};
    const QString tableFile = FindSplashCompanionFile(QStringLiteral(".distab"));
    if (tableFile.isEmpty())
        return {};
    const auto table = LoadSplashTable(tableFile);
    if (!table)
        return {};
    return LoadSplashFile(picture, *table);
}

std::vector<std::uint8_t> MakeBmpFile24(const QImage& picture) {
    if (picture.isNull())
        return {};
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    const int width = rgb.width(), height = rgb.height();
    const std::size_t stride = dib_stride(width, 24);
    const std::size_t size = kSplashBmpHeaderSize + sizeof(BITMAPINFOHEADER) + stride * std::size_t(height);
    // The zero fill also supplies the reserved fields, which ValidateSplashImage requires to be 0,
    // and the padding at the end of each row.
    std::vector<std::uint8_t> file(size, 0);
    std::uint8_t* p = file.data();
    put16(p, 0x4D42);
    put32(p + 2, std::uint32_t(size));
    put32(p + 10, std::uint32_t(kSplashBmpHeaderSize + sizeof(BITMAPINFOHEADER)));
    BITMAPINFOHEADER h{};
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = 24;
    h.biSizeImage = DWORD(stride * std::size_t(height));
    std::memcpy(p + kSplashBmpHeaderSize, &h, sizeof h);
    std::uint8_t* rows = p + kSplashBmpHeaderSize + sizeof(BITMAPINFOHEADER);
    for (int y = 0; y < height; ++y) {
        // A positive biHeight means the bottom row is stored first: with 3 rows, y = 0 copies
        // source row 2.
        const std::uint8_t* src = rgb.constScanLine(height - 1 - y);
        std::uint8_t* dst = rows + std::size_t(y) * stride;
        for (int x = 0; x < width; ++x) {
            // RGB888 holds red first, a BMP blue first, so the outer two bytes change places.
            dst[3 * x + 0] = src[3 * x + 2];
            dst[3 * x + 1] = src[3 * x + 1];
            dst[3 * x + 2] = src[3 * x + 0];
        }
    }
    return file;
}
