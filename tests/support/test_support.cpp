#include "support/test_support.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace testsupport {

std::filesystem::path DataDir() {
    const char* dir = std::getenv("SCOPE_TEST_DATA");
    return dir ? std::filesystem::path(dir) : std::filesystem::path(SCOPE_TEST_DATA_DIR);
}

std::filesystem::path BuildBinDir() {
    const char* dir = std::getenv("SCOPE_BUILD_BIN");
    return dir ? std::filesystem::path(dir) : std::filesystem::path(SCOPE_BUILD_BIN_DIR);
}

std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

} // namespace testsupport
