#pragma once
// Plain text for the clipboard, as the copy commands of lists and panes put it there.

#include <QString>

// Replaces the clipboard contents with the text; a null text (or no clipboard) does nothing.
void CopyTextToClipboard(const QString& text);
