#include "mainframe/startup_rules.h"

#include <QFileInfo>
#include <QRegularExpression>

LayoutCheckResult CheckWorkspaceLayout(const LayoutCheckInput& in) {
    if (in.uiVersion != kUiVersion)
        return {LayoutCheckAction::FullReset, false};
    if (in.resetLayout == kResetLayoutRequest)
        return {LayoutCheckAction::FullReset, true};
    if (in.storedLanguage != in.currentLanguage)
        return {LayoutCheckAction::FullReset, false};
    return {LayoutCheckAction::KeepDockingResetToolbars, false};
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
