#pragma once
// The readers take file names: each input is written to one scratch file of the process first.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

inline std::filesystem::path WriteFuzzInput(const std::uint8_t* data, std::size_t size, const char* extension) {
    static const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("scope-fuzz-" + std::to_string(::getpid()) + extension);
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return path;
}
