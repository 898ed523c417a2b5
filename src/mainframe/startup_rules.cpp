#include "mainframe/startup_rules.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <unistd.h>

namespace {
std::uint64_t g_displayCopyBudget = 512ull << 20;
}

std::uint64_t DisplayCopyBudgetForMiB(std::uint32_t mib) {
    constexpr std::uint64_t kMiB = 1ull << 20;
    if (mib >= 16384)
        return 4096 * kMiB;
    if (mib >= 8192)
        return 2048 * kMiB;
    if (mib >= 2048)
        return 1024 * kMiB;
    return 512 * kMiB;
}

std::uint32_t InstalledMemoryMiB() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    const std::uint64_t mib =
        (static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize)) >> 20;
    // Compared as a 32-bit number; more than 4 PiB of memory is not a case to plan for.
    return mib > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<std::uint32_t>(mib);
}

std::uint64_t DisplayCopyBudget() {
    return g_displayCopyBudget;
}
void SetDisplayCopyBudget(std::uint64_t bytes) {
    g_displayCopyBudget = bytes;
}

LayoutCheckResult CheckWorkspaceLayout(const LayoutCheckInput& in) {
    if (in.uiVersion != kUiVersion)
        return {LayoutCheckAction::FullReset, false};
    if (in.resetLayout == kResetLayoutRequest)
        return {LayoutCheckAction::FullReset, true};
    if (in.storedLanguage != in.currentLanguage)
        return {LayoutCheckAction::FullReset, false};
    return {LayoutCheckAction::KeepDockingResetToolbars, false};
}

bool IsUrl(const QString& text) {
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    return scheme.match(text).hasMatch();
}

bool OpensAsSerFile(const QString& path) {
    return !IsUrl(path) && path.endsWith(QStringLiteral(".ser"), Qt::CaseInsensitive);
}

bool AcceptCommandLineFile(const QString& argument, bool astronomy,
                           const std::function<bool(const QString&)>& imageLibraryKnows) {
    if (argument.isEmpty())
        return false;
    const QString name = IsUrl(argument) ? argument.section(u'?', 0, 0) : argument;
    const QString ext = QFileInfo(name).suffix().toLower();
    if (ext.isEmpty())
        return false;
    if (imageLibraryKnows && imageLibraryKnows(ext))
        return true;
    if (astronomy)
        return ext == u"ser" || ext == u"fit" || ext == u"fits";
    return ext == u"tft";
}

DefaultAutoExposure DefaultAutoExposureFrom(bool entryExists, int result, std::uint32_t timeUs,
                                            std::uint16_t gain) {
    if (!entryExists || result < 0)
        return {};
    return {static_cast<int>(timeUs / 1000), gain};
}
