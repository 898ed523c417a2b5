#pragma once
// What the user is told about files this mode does not open, named on the command line or dropped.
// One text names them all; a kind of file that deserves its own words gets them here.

#include <QString>
#include <QStringList>

QString RefusedFilesMessage(const QStringList& paths, bool astronomyMode);
