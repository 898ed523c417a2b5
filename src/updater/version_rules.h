#pragma once
// Comparing dotted program versions and matching them against the patterns an update manifest gives
// for its patches.

#include <QString>

// True when version a is older than b: dotted parts compare as numbers ("1.10" is newer than
// "1.9"); once either runs out, the rests compare as text (nothing left is older than something).
bool VersionLess(const QString& a, const QString& b);

// A shell-style glob over the whole version: "?" is exactly one character, "*" any run of characters
// ("1.2.*" matches "1.2.3.4", "1.2.?" only five-character versions, "1.2*X" not "1.2.3").
bool VersionPatternMatch(const QString& pattern, const QString& version);
