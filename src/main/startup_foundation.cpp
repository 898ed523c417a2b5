#include "main/startup_foundation.h"

#include "config/app_identity.h"
#include "config/exml_file.h"
#include "config/splash_file.h"
#include "image/pixel_limit.h"
#include "mainframe/ui/splash_wnd.h"
#include "platform/app_settings.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/lngx/lngx.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMessageBox>
#include <QTimer>

namespace {

// The geographic nation id whose users get perpendicular calibration end lines by default.
int SystemGeoNation() {
    return QLocale::system().territory() == QLocale::China ? 45 : 0;
}

std::function<std::optional<QString>()>& ConfigurationLoaderForTesting() {
    static std::function<std::optional<QString>()> loader;
    return loader;
}

} // namespace

void SetConfigurationLoaderForTesting(std::function<std::optional<QString>()> loader) {
    ConfigurationLoaderForTesting() = std::move(loader);
}

std::optional<QString> LoadConfiguration() {
    if (ConfigurationLoaderForTesting())
        return ConfigurationLoaderForTesting()();
    const ExmlResult result = LoadStartupConfiguration(MutableAppIdentity());
    if (!result.ok())
        return result.message;
    return std::nullopt;
}

void ApplyIdentityDefaultsAndLanguage() {
    ApplyIdentityDefaults(MutableAppIdentity(), SCOPE_VERSION_MAJOR, SCOPE_VERSION_MINOR, SCOPE_BUILD_NUMBER,
                          QStringLiteral(SCOPE_BUILD_DATE));
    const AppIdentity& id = Identity();
    QCoreApplication::setApplicationName(id.productName);
    QCoreApplication::setOrganizationName(id.companyName);
    SetAppProfile(std::make_unique<Profile>(Profile::DefaultPath(id.companyName, id.productName)));
    SetDecodedPixelLimitMegapixels(settings::Get(AppProfile(), settings::kMaxImageMegapixels));
    const QString language = settings::Get(AppProfile(), settings::kLanguageName);
    MutableAppSettings().languageName = language;
    QString languages = FindProgramData(QStringLiteral("lang"));
    if (languages.isEmpty())
        languages = QDir(ExecutableDir()).filePath(QStringLiteral("lang"));
    lngx_init(languages, language);
}

void ShowFatalStartupError(const QString& text) {
    qCritical("%s", qPrintable(text)); // also for a terminal or a log when no one sees the box
    QMessageBox box(QMessageBox::Critical, QString(), text, QMessageBox::Ok);
    // Test hook: the smoke tests dismiss the box as they close the main window.
    if (const int ms = qEnvironmentVariableIntValue("SCOPE_QUIT_AFTER_MS"); ms > 0)
        QTimer::singleShot(ms, &box, &QMessageBox::accept);
    box.exec();
}

void ShowSplashIfAny() {
    PackedDib bitmap = LoadSplashBitmap();
    // The file is read even when the switch is off; only the window depends on it.
    if (!bitmap || settings::Get(AppProfile(), settings::kSplashWindow) == 0)
        return;
    if (CSplashWnd::ShowSplash(std::move(bitmap))) {
        // Any key or click in the application closes the splash; the application owns the filter.
        QCoreApplication::instance()->installEventFilter(new SplashInputFilter(QCoreApplication::instance()));
    }
}

void OnMainWindowShownForSplash() {
    CSplashWnd::OnMainWindowShown();
}

void FinishStartupForSplash() {
    CSplashWnd::FinishStartup();
}

void ReadFirstSettings() {
    ReadStartupSettings(AppProfile(), Identity().astronomyMode, Identity().defaultUiStyle,
                        AutoExposureDefaults{}, SystemGeoNation(), MutableAppSettings());
}
