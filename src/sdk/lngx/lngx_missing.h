#pragma once
// Lookups that may miss: the record of text keys the translation table lacked when looked up (a
// window drawn meanwhile may show them raw; the tools that draw the program's windows for the manual
// read it), and the lookup of a text that has a fallback of its own and is never shown as its key.

#include <QString>
#include <QStringList>

// The keys looked up since the table was loaded that it lacks (each came back as the key), sorted.
QStringList lngx_missing_keys();
// The key's text, or an empty string when the table lacks it (not recorded as missing).
QString lngx_string_if_any(const QString& key);
