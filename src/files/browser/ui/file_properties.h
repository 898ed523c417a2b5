#pragma once
// A file's properties: the desktop's file manager shows them when it offers to (over D-Bus), else a
// small read-only dialog does.

#include <QString>

class QWidget;

void ShowFileProperties(const QString& path, QWidget* parent);
// The read-only dialog's lines (name, folder, size, modified).
QString FilePropertiesText(const QString& path);
