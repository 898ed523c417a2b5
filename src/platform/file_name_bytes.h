#pragma once
// File names from outside (the command line, a drop) as the system gave their bytes. A name in UTF-8
// decodes as it is. A name that is not UTF-8 cannot be held by a QString without losing bytes, so it
// is reached through a link in a private folder: the link carries the name with its undecodable
// bytes shown as replacement characters, and points at the file by its exact bytes.

#include <QByteArray>
#include <QString>

// The name to open the file by; a missing file keeps the lossy name (the caller reports it).
QString FileNameFromBytes(const QByteArray& bytes);
// The folder that holds those links (made when needed; only this user may enter it).
QString FileNameLinkFolder();
