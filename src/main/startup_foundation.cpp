#include "main/startup_foundation.h"

#include "app/app_identity.h"
#include "app/app_settings.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "sdk/lngx/lngx.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QMessageBox>

namespace {

// The geographic nation id whose users get perpendicular calibration end lines by default.
int SystemGeoNation() { return QLocale::system().territory() == QLocale::China ? 45 : 0; }

} // namespace

std::optional<QString> LoadConfiguration() { return std::nullopt; }

void ApplyIdentityDefaultsAndLanguage() {
    const AppIdentity& id = Identity();
    QCoreApplication::setApplicationName(id.productName);
    QCoreApplication::setOrganizationName(id.companyName);
    SetAppProfile(std::make_unique<Profile>(Profile::DefaultPath(id.companyName, id.productName)));
    const QString language = AppProfile().GetString("Settings", "LanguageName", QStringLiteral("auto"));
    MutableAppSettings().languageName = language;
    lngx_init(QDir(ExecutableDir()).filePath(QStringLiteral("lang")), language);
}

void ShowFatalStartupError(const QString& text) { QMessageBox::critical(nullptr, QString(), text); }

void ShowSplashIfAny() {}
void OnMainWindowShownForSplash() {}
void FinishStartupForSplash() {}

void ReadFirstSettings() {
    ReadStartupSettings(AppProfile(), Identity().astronomyMode, Identity().defaultUiStyle, AutoExposureDefaults{},
                        SystemGeoNation(), MutableAppSettings());
}

void ReadNamingSettings() { ReadNamingSettings(AppProfile(), Identity().astronomyMode, MutableAppSettings()); }

void WriteExitSettings() {
    WriteNamingSettings(AppProfile(), Settings());
    AppProfile().Sync();
}
