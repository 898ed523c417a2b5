#include "main/startup_foundation.h"

#include <QMessageBox>

std::optional<QString> LoadConfiguration() {
    return std::nullopt;
}

void ApplyIdentityDefaultsAndLanguage() {}

void ShowFatalStartupError(const QString& text) {
    QMessageBox::critical(nullptr, QString(), text);
}

void ShowSplashIfAny() {}
void OnMainWindowShownForSplash() {}
void FinishStartupForSplash() {}

void ReadFirstSettings() {}
void ReadNamingSettings() {}
void WriteExitSettings() {}
