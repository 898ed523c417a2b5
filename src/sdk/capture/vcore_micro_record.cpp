/*
 * Turns a press of Record into a named file and a running recording. The start call checks the
 * session, asks the installed prompts, builds a name from prefix and time, picks an unused path
 * and hands over to the ordinary recorder. The prompts live in one process-wide slot behind a
 * mutex.
 */
#include "sdk/capture/vcore_micro_record.h"

#include <QDateTime>

#include <algorithm>
#include <mutex>
#include <system_error>
#include <utility>

namespace {

struct PromptSlot {
    std::mutex mutex;
    MicroRecordPrompts prompts;
};

PromptSlot& Slot() {
    static PromptSlot slot;
    return slot;
}

// Hands out a copy so that the prompts run without the lock; a prompt that installs new prompts
// would otherwise deadlock on it.
MicroRecordPrompts Prompts() {
    std::lock_guard lock(Slot().mutex);
    return Slot().prompts;
}

// A name from outside kept inside the folder and visible: no separators, no reserved characters, no
// "..", no leading dot.
QString SafeName(const QString& text) {
    QString safe;
    for (const QChar c : text)
        if (!QStringLiteral("<>:\"/\\|?*").contains(c) && c.unicode() >= 32)
            safe.append(c);
    // One pass is not enough: it turns "..." into "..", so it repeats until no pair is left. The
    // name "..a/b..." ends up as "ab.".
    while (safe.contains(QStringLiteral("..")))
        safe.replace(QStringLiteral(".."), QStringLiteral("."));
    safe = safe.trimmed();
    while (safe.startsWith(QLatin1Char('.')))
        safe.remove(0, 1);
    return safe;
}

QString ContainerExtension(int container) {
    static const char* const kExtensions[] = {"ser", "avi", "mp4"};
    // Clamping keeps the index inside the table: -1 gives "ser", 7 gives "mp4".
    return QString::fromLatin1(kExtensions[std::clamp(container, 0, 2)]);
}

} // namespace

void vcore_set_micro_record_prompts(MicroRecordPrompts prompts) {
    std::lock_guard lock(Slot().mutex);
    Slot().prompts = std::move(prompts);
}

QString MicroRecordName(const QString& prefix, const QDateTime& time) {
    return SafeName(prefix) + time.toString(QStringLiteral("yyyyMMddHHmmsszzz"));
}

std::filesystem::path FreeRecordPath(const std::filesystem::path& folder, const QString& name,
                                     const QString& extension) {
    std::filesystem::path path = folder / (name + QLatin1Char('.') + extension).toStdString();
    std::error_code error;
    // The error overload does not throw; a check that fails counts as not existing and ends the
    // search.
    for (int n = 1; std::filesystem::exists(path, error); ++n)
        path = folder / QStringLiteral("%1(%2).%3").arg(name).arg(n).arg(extension).toStdString();
    return path;
}

int vcore_start_capture_micro(HVCORE h, int quick, RecordSettings* settings) {
    if (!settings)
        return -1;
    // Cleared before the first check, so a refused or cancelled start leaves no path of an earlier
    // recording behind.
    settings->path.clear();
    if (!vcore_fpreviewing(h) || vcore_fcapturing(h))
        return -1;
    const MicroRecordPrompts prompts = Prompts();
    if (!quick && prompts.askSettings && !prompts.askSettings(*settings))
        return kVcoreRecordCancelled;
    // Built after the settings prompt, so a prefix changed there already counts.
    QString name = MicroRecordName(settings->prefix, QDateTime::currentDateTime());
    if (settings->showRenameDialog && prompts.askName) {
        bool showAgain = true;
        if (!prompts.askName(&name, &showAgain))
            return kVcoreRecordCancelled;
        if (!showAgain)
            settings->showRenameDialog = 0;
        // The edited text is outside input again and may hold separators, so it is cleaned a
        // second time; nothing left counts as cancelled.
        name = SafeName(name);
        if (name.isEmpty())
            return kVcoreRecordCancelled;
    }
    std::error_code error;
    std::filesystem::create_directories(settings->folder, error); // a failure shows when the file is made
    settings->path = FreeRecordPath(settings->folder, name, ContainerExtension(settings->container));
    return vcore_start_capture_astro(h, settings->path, settings->timeLimitSeconds, settings->frameLimit);
}
