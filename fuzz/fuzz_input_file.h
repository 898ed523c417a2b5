#pragma once
// The readers take file names: each input is written to one scratch file of the process first.
// Included by exactly one source of each fuzz target.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

inline std::filesystem::path WriteFuzzInput(const std::uint8_t* data, std::size_t size,
                                            const char* extension) {
    static const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("scope-fuzz-" + std::to_string(::getpid()) + extension);
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return path;
}

// cfitsio and others ask for absurd sizes on damaged headers and handle the refusal themselves.
extern "C" __attribute__((used)) const char* __asan_default_options() {
    return "allocator_may_return_null=1";
}
