#pragma once
// Shared helpers of the test programs.

#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <filesystem>
#include <vector>

namespace testsupport {

// Folder of checked-in fixtures (tests/data).
std::filesystem::path DataDir();
// Folder of the built programs and their companion files (build/bin).
std::filesystem::path BuildBinDir();
std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

} // namespace testsupport
