#pragma once
// Translation library: every text the user sees is looked up here by key ("ids_..." for strings,
// dialog names such as "IDD_CLAHE" for dialog captions). An unknown key yields the key itself,
// so callers never test for a missing text.

#include <QString>
#include <QStringList>
#include <vector>

struct LngxLanguage {
    int enabled = 0;
    QString name;         // language code, "en"
    QString displayName;  // "English"
    QString displayName2; // may be empty
};

// Loads the language's tables from folder/<name>/*.lang (every file of the folder, so each
// subsystem keeps its own). "auto" picks the system language when installed, else English.
void lngx_init(const QString& folder, const QString& languageName);
const LngxLanguage& lngx_current();
QString lngx_string(const char* key);
QString lngx_string(const QString& key);
std::vector<LngxLanguage> lngx_list();
// The text of key with %1, %2, ... filled in. A text without them (a key missing from the table)
// is followed by the arguments, one a line, so that nothing to be said is lost.
QString lngx_format(const char* key, const QStringList& arguments);

// Test helper: replaces the table with the given "key=text" lines.
void lngx_load_text_for_testing(const QString& text);
