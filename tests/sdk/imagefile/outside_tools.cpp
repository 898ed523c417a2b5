/*
 * Gets reference pixels from outside programs and puts them in a form that can be compared with a
 * decoded picture. MagickSamples has ImageMagick write raw samples through Shell and reads them
 * back, while PictureSamples flattens a PackedDib into the same order. LargestDifference then
 * reduces the two lists to one number a test can bound. WritePpm supplies source images that need
 * no encoder.
 */
#include "outside_tools.h"

#include "sdk/imagefile/fotrix.h"
#include "support/test_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <unistd.h>

namespace outside {

bool Shell(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

std::string ShellOutput(const std::string& command) {
    std::string text;
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            text.append(buffer, n);
        pclose(pipe);
    }
    return text;
}

std::string Quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

std::vector<std::uint16_t> MagickSamples(const std::filesystem::path& file, const char* map, int depth,
                                         const std::string& options) {
    // The map and depth go into the name, so a.tif read as rgb at 16 gives a.tif.rgb16.raw beside
    // it, and different readings of one file do not overwrite each other.
    const std::filesystem::path raw =
        file.parent_path() / (file.filename().string() + "." + map + std::to_string(depth) + ".raw");
    if (!Shell("convert " + Quoted(file) + " " + options + " -depth " + std::to_string(depth) +
               " -endian LSB " + map + ":" + Quoted(raw)))
        return {};
    const std::vector<std::uint8_t> bytes = testsupport::ReadFileBytes(raw);
    std::vector<std::uint16_t> samples;
    if (depth == 8) {
        samples.assign(bytes.begin(), bytes.end());
    } else {
        samples.resize(bytes.size() / 2);
        // Joins byte pairs low byte first, matching the -endian LSB asked for above: 0x34, 0x12
        // becomes 0x1234.
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = std::uint16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    }
    return samples;
}

std::vector<std::uint16_t> PictureSamples(const PackedDib& picture) {
    std::vector<std::uint16_t> out;
    const int bits = picture.bitCount();
    const int w = picture.width();
    // A grey palette yields one sample a pixel and any other palette three, so the map given to
    // MagickSamples must match or the list lengths differ.
    const bool greyRamp = bits == 8 && Fotrix_IsGreyPalette(picture);
    for (int y = 0; y < picture.height(); ++y) {
        const std::uint8_t* row = picture.topRow(y);
        const auto* deep = reinterpret_cast<const std::uint16_t*>(row);
        for (int x = 0; x < w; ++x) {
            if (bits == 8) {
                const RGBQUAD c = picture.colorTable()[row[x]];
                if (greyRamp)
                    out.push_back(row[x]);
                else
                    out.insert(out.end(), {c.rgbRed, c.rgbGreen, c.rgbBlue});
            } else if (bits >= 9 && bits <= 16) {
                out.push_back(deep[x]);
            } else if (bits == 24) {
                // Pixels are stored blue first, so the indexes run backwards to give red, green,
                // blue.
                out.insert(out.end(), {row[3 * x + 2], row[3 * x + 1], row[3 * x]});
            } else {
                out.insert(out.end(), {deep[3 * x + 2], deep[3 * x + 1], deep[3 * x]});
            }
        }
    }
    return out;
}

void WritePpm(const std::filesystem::path& path, int width, int height,
              const std::vector<std::uint8_t>& rgb) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << width << " " << height << "\n255\n";
    out.write(reinterpret_cast<const char*>(rgb.data()), std::streamsize(rgb.size()));
}

int LargestDifference(const std::vector<std::uint16_t>& a, const std::vector<std::uint16_t>& b) {
    // 65536 is one more than two 16-bit samples can differ, so a length mismatch exceeds any real
    // difference. Two empty lists give 0.
    if (a.size() != b.size())
        return 65536;
    int most = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        most = std::max(most, std::abs(int(a[i]) - int(b[i])));
    return most;
}

} // namespace outside
