/*
 * Shows a file's properties through the desktop's FileManager1 service, and falls back to a modal
 * message box with the text of FilePropertiesText when the call brings no normal reply.
 */
#include "files/browser/ui/file_properties.h"

#include "sdk/lngx/lngx.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QUrl>

QString FilePropertiesText(const QString& path) {
    const QFileInfo info(path);
    QStringList lines;
    lines << info.fileName() << QDir::toNativeSeparators(info.absolutePath())
          << QLocale().formattedDataSize(info.size())
          << QLocale().toString(info.lastModified(), QLocale::LongFormat);
    if (info.isSymLink())
        lines << QStringLiteral("-> ") + info.symLinkTarget();
    return lines.join(QLatin1Char('\n'));
}

void ShowFileProperties(const QString& path, QWidget* parent) {
    if (path.isEmpty())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItemProperties"));
    // The service takes URIs, so an existing file is turned into a file URL; a path that names no
    // existing file is passed on as it stands.
    const QString address = QFileInfo(path).exists() ? QUrl::fromLocalFile(path).toString() : path;
    call << QStringList{address} << QString();
    // Blocks the caller for up to 2000 ms. An error or a timeout is not a ReplyMessage and so
    // leads to the dialog.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 2000);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return;
    QMessageBox box(QMessageBox::Information, lngx_string("ids_properties"), FilePropertiesText(path),
                    QMessageBox::Ok, parent);
    box.exec();
}
