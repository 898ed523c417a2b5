#pragma once
// Names typed into the name dialogs, and rows copied out of report lists.

#include <QString>
#include <QStringList>

#include <vector>

// The name without blanks at either end.
QString TrimmedName(const QString& typed);
// The trimmed name, cut to capacity - 1 characters (the capacity counts a terminator).
QString ValidatedName(const QString& typed, int capacity);

// Rows of cells as the clipboard takes them: cells joined by tabs, rows by CR LF, no trailing break;
// each row gives its first columnCount cells (missing ones empty), each cut to 4096 characters.
QString RowsClipboardText(const std::vector<QStringList>& rows, int columnCount);

// The auto-repeat period of a held button for a keyboard repeat speed 0..31; 250 ms when unknown.
int RepeatPeriodMs(int keyboardSpeed);
