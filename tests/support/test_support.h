#pragma once
// Shared helpers of the test programs.

#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

namespace testsupport {

// Folder of checked-in fixtures (tests/data).
std::filesystem::path DataDir();
// Folder of the built programs and their companion files (build/bin).
std::filesystem::path BuildBinDir();
std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
// Runs the event loop until pred holds or ms have passed; pred's last answer.
bool WaitFor(const std::function<bool()>& pred, int ms = 20000);
// Delivers posted events and deferred deletions a few rounds over.
void Pump();
// Every shipped English translation table (resources/lang/en/*.lang) as one text, as the program
// loads them.
QString ShippedEnglishTexts();
// An outside program of this name is on the PATH (checks against outside tools skip without it).
bool HaveTool(const char* name);

} // namespace testsupport
