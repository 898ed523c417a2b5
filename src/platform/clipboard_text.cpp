/*
 * Hands text to the clipboard only when a QGuiApplication exists; an empty but non-null text still
 * goes through.
 */
#include "platform/clipboard_text.h"

#include <QClipboard>
#include <QGuiApplication>

void CopyTextToClipboard(const QString& text) {
    if (text.isNull() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text, QClipboard::Clipboard);
}
