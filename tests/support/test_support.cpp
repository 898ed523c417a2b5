#include "support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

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

// The condition is asked once more after the loop, even when it has just held, so pred must bear
// repeated calls. Each round handles events for at most about 20 ms before asking again.
bool WaitFor(const std::function<bool()>& pred, int ms) {
    QElapsedTimer timer;
    timer.start();
    // Deferred deletions are delivered too: closed windows must really go while we wait.
    while (!pred() && timer.elapsed() < ms) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return pred();
}

void Pump() {
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// The script writes a .tmp file and renames it, so a reader polling for the final name never sees
// half an answer. Called with the arguments a and b, it leaves "2" and "a" on two lines. The path
// stands in single quotes in the script and so must not contain one.
bool WriteArgumentRecorder(const QString& script, const QString& out) {
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n%s' \"$#\" \"$1\" > '%1.tmp' && mv '%1.tmp' '%1'\n")
                   .arg(out)
                   .toUtf8());
    file.close();
    return file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

QStringList RecordedArguments(const QString& out) {
    if (!WaitFor([&] { return QFile::exists(out); }, 10000))
        return {};
    QFile result(out);
    if (!result.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(result.readAll()).split(QLatin1Char('\n'));
}

bool HaveTool(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

} // namespace testsupport

QString testsupport::ShippedEnglishTexts() {
    QString all;
    const QDir dir(QStringLiteral(SCOPE_LANG_DIR));
    for (const QString& name : dir.entryList({QStringLiteral("*.lang")}, QDir::Files)) {
        // A file that cannot be opened is left out silently; the added newline keeps one table's
        // last line from running into the next table's first.
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            all += QString::fromUtf8(f.readAll()) + u'\n';
    }
    return all;
}
