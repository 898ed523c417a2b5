/*
 * Packs file paths into clipboard or drag data and reads them back, chooses what a drop does, and
 * carries out the transfer one source at a time. The writer and the reader agree on the cut
 * markers named below. TransferFiles builds each target with DestinationIn and leaves the file
 * operation to TransferOne. No state is kept between calls.
 */
#include "files/browser/file_transfer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace {

const QString kUriList = QStringLiteral("text/uri-list");
const QString kGnomeCopied = QStringLiteral("x-special/gnome-copied-files");
const QString kKdeCut = QStringLiteral("application/x-kde-cutselection");

} // namespace

std::unique_ptr<QMimeData> MakeFilesMimeData(const QStringList& paths, bool cut) {
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    // The block is the verb followed by one URL a line; encoding the URLs keeps a line break in a
    // file name from splitting an entry.
    QByteArray gnome = cut ? "cut" : "copy";
    for (const QString& path : paths) {
        if (path.isEmpty())
            continue;
        const QUrl url = QUrl::fromLocalFile(path);
        urls.push_back(url);
        gnome += '\n' + url.toEncoded();
    }
    data->setUrls(urls);
    data->setData(kGnomeCopied, gnome);
    data->setData(kKdeCut, cut ? "1" : "0");
    return data;
}

bool OffersFiles(const QMimeData* data) {
    return data && data->hasUrls();
}

OfferedFiles ReadFilesMimeData(const QMimeData* data) {
    OfferedFiles offered;
    if (!data)
        return offered;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            offered.paths.push_back(url.toLocalFile());
        else
            ++offered.refused;
    }
    // The KDE marker wins when both are present, even when it says 0. With neither, cut stays
    // false.
    if (data->hasFormat(kKdeCut))
        offered.cut = data->data(kKdeCut).startsWith('1');
    else if (data->hasFormat(kGnomeCopied))
        offered.cut = data->data(kGnomeCopied).startsWith("cut");
    return offered;
}

DropEffect ChooseDropEffect(bool offersFiles, bool ownDrag, DropKeys keys) {
    if (!offersFiles)
        return DropEffect::None;
    const bool linkKeys = keys.alt || (keys.ctrl && keys.shift);
    if (ownDrag) // copying or moving onto the same folder is refused
        return linkKeys ? DropEffect::Link : DropEffect::None;
    // Tested before Ctrl alone, or Ctrl+Shift would copy. Ctrl+Alt copies here, while an own drag
    // with those keys links.
    if (keys.ctrl && keys.shift)
        return DropEffect::Link;
    if (keys.ctrl)
        return DropEffect::Copy;
    if (keys.alt)
        return DropEffect::Link;
    return DropEffect::Move;
}

QString DestinationIn(const QString& folder, const QString& source) {
    const QString name = QFileInfo(source).fileName();
    // A source ending in a slash has no file name, and ".." would name the folder's parent.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    return QDir(folder).filePath(name);
}

namespace {

bool TransferOne(const QString& source, const QString& destination, DropEffect effect) {
    switch (effect) {
    case DropEffect::Copy:
        return QFile::copy(source, destination);
    case DropEffect::Move:
        return QFile::rename(source, destination);
    case DropEffect::Link:
        // A relative target would be resolved from the link's own folder, not from the current
        // directory, so the link stores the absolute path.
        return QFile::link(QFileInfo(source).absoluteFilePath(), destination);
    case DropEffect::None:
        break;
    }
    return false;
}

} // namespace

TransferResult TransferFiles(const QStringList& sources, const QString& folder, DropEffect effect,
                             const ReplaceQuestion& ask) {
    TransferResult result;
    if (effect == DropEffect::None || folder.isEmpty())
        return result;
    for (const QString& source : sources) {
        const QString destination = DestinationIn(folder, source);
        // exists() follows links and is false for a dangling one, so isSymLink() is asked too; the
        // destination check below does the same.
        if (destination.isEmpty() || (!QFileInfo(source).exists() && !QFileInfo(source).isSymLink())) {
            ++result.failed;
            continue;
        }
        // Must come before the replace step, which would otherwise remove the source itself. Such
        // a file counts as neither done nor failed.
        if (QFileInfo(source).absoluteFilePath() == QFileInfo(destination).absoluteFilePath())
            continue;
        if (QFileInfo(destination).exists() || QFileInfo(destination).isSymLink()) {
            // Without a question nothing is replaced. Cancel keeps the transfers already made and
            // their counts.
            const ReplaceAnswer answer = ask ? ask(destination) : ReplaceAnswer::Skip;
            if (answer == ReplaceAnswer::Cancel) {
                result.cancelled = true;
                return result;
            }
            if (answer == ReplaceAnswer::Skip)
                continue;
            QFile::remove(destination);
        }
        if (TransferOne(source, destination, effect))
            ++result.done;
        else
            ++result.failed;
    }
    return result;
}
