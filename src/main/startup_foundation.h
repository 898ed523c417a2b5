#pragma once
// The foundation's steps of start-up and shutdown: configuration file, identity and language,
// splash, and the settings read at start-up and written at exit. CScopeApp calls them in its order.

#include <QString>

#include <functional>
#include <optional>

// Step: find, decipher and parse the configuration file into the process-wide identity. Returns the
// fixed English failure text when start-up must end.
std::optional<QString> LoadConfiguration();
// Tests of the start-up order set the identity themselves instead of reading a sealed file.
void SetConfigurationLoaderForTesting(std::function<std::optional<QString>()> loader);
// Step: identity defaults, the settings store location (company/product) and the translation table.
void ApplyIdentityDefaultsAndLanguage();
// Shows the fixed start-up failure text in an error box.
void ShowFatalStartupError(const QString& text);

// Splash steps: load and show (when the file and the switch allow), after the main window is shown,
// and at the end of start-up.
void ShowSplashIfAny();
void OnMainWindowShownForSplash();
void FinishStartupForSplash();

// Settings read at start-up into the process-wide values (the automatic names of captures are the
// files module's).
void ReadFirstSettings();
