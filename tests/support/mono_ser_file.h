#pragma once
// A SER file of 8-bit mono frames for tests: frame n has every sample 10 * (n + 1) plus its row.

#include "files/ser_file.h"

#include <QString>

#include <cstring>
#include <fstream>

namespace testsupport {

inline QString WriteMonoSer(const QString& path, int frames, int width = 16, int height = 12) {
    SerHeader h;
    std::memcpy(h.bytes.data(), "LUCAM-RECORDER", 14);
    h.SetU32(22, 0);
    h.SetU32(26, std::uint32_t(width));
    h.SetU32(30, std::uint32_t(height));
    h.SetU32(34, 8);
    h.SetU32(38, std::uint32_t(frames));
    std::ofstream out(path.toStdString(), std::ios::binary);
    out.write(reinterpret_cast<const char*>(h.bytes.data()), std::streamsize(h.bytes.size()));
    for (int n = 0; n < frames; ++n)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                out.put(char(10 * (n + 1) + y));
    return path;
}

} // namespace testsupport
