#pragma once
// Files on the clipboard and in drags as file managers exchange them: text/uri-list with the cut
// markers of the GNOME and KDE file managers; which effect a drop has under which keys; and copying,
// moving and linking files into a folder, asking before anything is replaced.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QMimeData;

enum class DropEffect : int { None = 0, Copy = 1, Move = 2, Link = 4 };

// A mime block of local files; cut marks them to be moved by the paste.
std::unique_ptr<QMimeData> MakeFilesMimeData(const QStringList& paths, bool cut);

struct OfferedFiles {
    QStringList paths; // local files only; other addresses are refused
    bool cut = false;
    int refused = 0; // addresses that were not local files
};
OfferedFiles ReadFilesMimeData(const QMimeData* data);
bool OffersFiles(const QMimeData* data);

struct DropKeys {
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
};
// What a drop of files does: links with Ctrl+Shift or Alt, copies with Ctrl, else moves. A drag that
// started in the same view only makes links.
DropEffect ChooseDropEffect(bool offersFiles, bool ownDrag, DropKeys keys);

// The destination of a source in a folder: the folder and the source's file name only, whatever
// the source names ("../x" and "/a/b" land as "x" and "b" in the folder). Empty when there is no
// file name.
QString DestinationIn(const QString& folder, const QString& source);

enum class ReplaceAnswer { Replace, Skip, Cancel };
using ReplaceQuestion = std::function<ReplaceAnswer(const QString& destination)>;

struct TransferResult {
    int done = 0;
    int failed = 0;
    bool cancelled = false;
};
// Copies, moves or links (a symbolic link with the source's name) each source into the folder; an
// existing destination is replaced only when the question says so. A file onto itself is skipped.
TransferResult TransferFiles(const QStringList& sources, const QString& folder, DropEffect effect,
                             const ReplaceQuestion& ask);
