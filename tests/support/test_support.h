#pragma once
// Shared helpers of the test programs.

#include <QString>
#include <QStringList>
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
// Writes an executable shell script at `script` that records how many arguments it got and its first
// one, on two lines, into `out` (written whole when it appears); false when it cannot be written.
bool WriteArgumentRecorder(const QString& script, const QString& out);
// The recorder's two lines once `out` has appeared (within 10 s); empty when it never did.
QStringList RecordedArguments(const QString& out);

} // namespace testsupport
