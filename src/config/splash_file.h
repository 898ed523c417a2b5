#pragma once
// The splash picture shipped beside the executable: a scrambled bitmap file (".dis"). Its first 28
// bytes are a key block; the rest is a BMP file scrambled with that block and a 64-byte table kept
// in its own file beside the executable (".distab"). Any problem means simply no splash.

#include "image/packed_dib.h"

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

class QImage;

using SplashTable = std::array<std::uint8_t, 64>;
using SplashKey = std::array<std::uint8_t, 28>;

constexpr std::size_t kSplashKeySize = 28;
constexpr std::size_t kSplashBmpHeaderSize = 14;
// A splash file larger than this is not read at all (a full-screen 32-bit picture is far smaller).
constexpr std::size_t kMaxSplashFileSize = std::size_t(64) << 20;

// Scrambles or descrambles in place (the operation is its own inverse); bytes[i] is byte i after
// the key block.
void ScrambleSplashBytes(std::span<std::uint8_t> bytes, const SplashKey& key, const SplashTable& table);

// Checks a descrambled BMP file: signature, file-size field equal to its length, reserved fields 0,
// a 40-byte header of 16, 24 or 32 bits without compression or colour table, and rows that fit.
bool ValidateSplashImage(std::span<const std::uint8_t> image, std::string* why = nullptr);

// The splash bitmap (the BMP file without its 14-byte file header) of a whole .dis file; empty when
// anything is wrong.
PackedDib DecodeSplashFile(std::span<const std::uint8_t> file, const SplashTable& table,
                           std::string* why = nullptr);
// A .dis file from a BMP file and a key block (used by the tool that writes splash files).
std::vector<std::uint8_t> EncodeSplashFile(std::span<const std::uint8_t> bmpFile, const SplashKey& key,
                                           const SplashTable& table);

// Reads a table file: exactly 64 bytes, else none.
std::optional<SplashTable> LoadSplashTable(const QString& path);
// Reads and decodes a .dis file; empty when it is missing, too short, too large, unreadable or bad.
PackedDib LoadSplashFile(const QString& path, const SplashTable& table, std::string* why = nullptr);

// The executable's own name with the extension, in the executable's parent folder or else in its
// folder; empty when neither holds it.
QString FindSplashCompanionFile(const QString& extension);
// The splash bitmap beside the executable (".dis" with the table ".distab"); empty when there is none.
PackedDib LoadSplashBitmap();

// A 24-bit BMP file (14-byte file header, 40-byte header, bottom-up rows) of a picture.
std::vector<std::uint8_t> MakeBmpFile24(const QImage& picture);
