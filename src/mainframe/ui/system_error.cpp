#include "mainframe/ui/system_error.h"

#include "sdk/lngx/lngx.h"

#include <QMessageBox>

#include <cerrno>
#include <cstring>

QString SystemErrorText(int code, bool fromLastError) {
    if (fromLastError && code == 0)
        return lngx_string("ids_errgeneric");
    // strerror_r (GNU form) gives a message for every number; "Unknown error N" means the system
    // has none, which gets the generic text with the code instead.
    char buffer[256] = {};
    const char* text = strerror_r(code, buffer, sizeof buffer);
    const QString message = text ? QString::fromLocal8Bit(text) : QString();
    if (!message.isEmpty() && !message.startsWith(QStringLiteral("Unknown error")))
        return message;
    return QStringLiteral("%1. 0x%2")
        .arg(lngx_string("ids_errgeneric"))
        .arg(static_cast<unsigned>(code), 8, 16, QChar(u'0'));
}

void ShowLastError(QWidget* parent) {
    const int code = errno;
    QMessageBox::warning(parent, QString(), SystemErrorText(code, true));
}

void ShowSystemError(unsigned code, QWidget* parent) {
    QMessageBox::warning(parent, QString(), SystemErrorText(static_cast<int>(code), false));
}
