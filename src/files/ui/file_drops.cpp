#include "files/ui/file_drops.h"

#include "config/app_identity.h"
#include "document/new_image_window.h"
#include "document/ui/paste_new_file.h"
#include "files/open_requests.h"
#include "files/refused_files.h"
#include "files/ui/file_command_dialogs.h"
#include "files/ui/file_window_access.h"
#include "platform/command_ids.h"
#include "platform/file_name_bytes.h"
#include "platform/main_messages.h"
#include "platform/messages.h"

#include <QApplication>
#include <QDropEvent>
#include <QImage>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <cstring>

namespace {

constexpr int kBitmapFileHeaderSize = 14;
const QString kBitmapMime = QStringLiteral("image/bmp");

bool AstronomyMode() {
    return Identity().astronomyMode;
}

bool OffersPicture(const QMimeData& data) {
    return data.hasImage() || data.hasFormat(kBitmapMime);
}

// The dropped picture as an image block: a bitmap file's own bytes when offered (checked and
// normalised), otherwise whatever picture Qt decodes. Empty when the drag carries no pixels.
bool PictureHasPixels(const QMimeData& data) {
    if (data.hasFormat(kBitmapMime) && data.data(kBitmapMime).size() > kBitmapFileHeaderSize)
        return true;
    return data.hasImage() && !qvariant_cast<QImage>(data.imageData()).isNull();
}

// A file only ever opens for reading here, so the source is told "copy": a source that saw "move"
// would be entitled to delete the file it dragged.
Qt::DropAction QtActionFor(int effect, Qt::DropActions possible) {
    if (effect == kDropEffectNone)
        return Qt::IgnoreAction;
    if (possible & Qt::CopyAction)
        return Qt::CopyAction;
    if (possible & Qt::LinkAction)
        return Qt::LinkAction;
    return Qt::IgnoreAction;
}

// Named files of a kind this mode does not open.
QStringList RefusedFiles(const QStringList& files) {
    QStringList refused;
    for (const QString& file : files)
        if (!file.isEmpty() && ClassifyDroppedFile(file, AstronomyMode()) == DropAction::Ignore)
            refused << file;
    return refused;
}

} // namespace

std::optional<QStringList> DroppedFileList(const QMimeData& data) {
    if (!data.hasUrls())
        return std::nullopt;
    QStringList files;
    for (const QUrl& url : data.urls()) {
        if (!url.isLocalFile())
            continue;
        // A name that is not UTF-8 stays percent-encoded in the address: its bytes are kept.
        const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
        const bool utf8 = QString::fromUtf8(bytes).toUtf8() == bytes;
        files << (utf8 || !url.host().isEmpty() ? url.toLocalFile() : FileNameFromBytes(bytes));
    }
    if (files.isEmpty())
        return std::nullopt;
    return files;
}

COleDropTargetEx::COleDropTargetEx(QWidget* target) : QObject(target) {
    target->setAcceptDrops(true);
    target->installEventFilter(this);
}

bool COleDropTargetEx::RefusesEveryDrag() const {
    // A modal dialog owns the user's attention; nothing opens behind it.
    return QApplication::activeModalWidget() != nullptr;
}

int COleDropTargetEx::OnDragOver(const QMimeData* data) const {
    if (!data || RefusesEveryDrag())
        return kDropEffectNone;
    if (const std::optional<QStringList> files = DroppedFileList(*data)) {
        // Files this mode does not open are taken too, so that the drop can say so.
        const int effect = DragEffectForFiles(*files, AstronomyMode(), VideoWindowExists());
        return effect == kDropEffectNone && !RefusedFiles(*files).isEmpty() ? kDropEffectCopy : effect;
    }
    if (OffersPicture(*data))
        return PictureHasPixels(*data) ? kDropEffectCopy : kDropEffectNone;
    if (data->hasFormat(kDraggedImageMime))
        return kDropEffectCopy;
    return kDropEffectNone;
}

bool COleDropTargetEx::OnDrop(const QMimeData* data) {
    if (!data || RefusesEveryDrag())
        return false;
    if (const std::optional<QStringList> files = DroppedFileList(*data))
        return DropFiles(*files);
    if (OffersPicture(*data))
        return DropPicture(*data);
    if (data->hasFormat(kDraggedImageMime))
        DropDraggedImage(*data);
    return false;
}

bool COleDropTargetEx::DropFiles(const QStringList& files) {
    const bool astronomy = AstronomyMode();
    const QStringList refused = RefusedFiles(files);
    if (!refused.isEmpty()) {
        // Told after the drop has finished, not inside the drag's own event.
        QTimer::singleShot(
            0, this, [refused, astronomy] { WarnFileCommand(RefusedFilesMessage(refused, astronomy)); });
    }
    bool posted = !refused.isEmpty();
    for (const QString& file : files) {
        switch (ClassifyDroppedFile(file, astronomy)) {
        case DropAction::OpenPath:
            QueueOpenPath(file);
            posted = true;
            break;
        case DropAction::OpenVideo:
            QueueOpenVideo(file);
            posted = true;
            break;
        default:
            break;
        }
    }
    return posted;
}

bool COleDropTargetEx::DropPicture(const QMimeData& data) {
    PackedDib picture = PictureOfMimeData(data);
    if (!picture)
        return false;
    // Without a window the picture is simply dropped with this block.
    OpenImageWindow(picture, NewPictureArgs{});
    return true;
}

void COleDropTargetEx::DropDraggedImage(const QMimeData& data) {
    const QByteArray bytes = data.data(kDraggedImageMime);
    if (bytes.size() < 12)
        return;
    quint64 id = 0;
    std::memcpy(&id, bytes.constData(), sizeof id);
    // The identity is honoured only when it names one of our own windows.
    for (QMdiSubWindow* w : ChildWindows())
        if (reinterpret_cast<quintptr>(w) == id) {
            QObject* receiver = w->widget() ? static_cast<QObject*>(w->widget()) : w;
            PostScopeMessage(receiver, msg::MSG_COMMAND, cmd::ID_CAPTURE_IMAGE, 0);
            return;
        }
}

bool COleDropTargetEx::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        const Qt::DropAction action = QtActionFor(OnDragOver(drag->mimeData()), drag->possibleActions());
        if (action == Qt::IgnoreAction) {
            drag->ignore();
        } else {
            drag->setDropAction(action);
            drag->accept();
        }
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const Qt::DropAction action = QtActionFor(OnDragOver(drop->mimeData()), drop->possibleActions());
        // Handled exactly once: the answer is whether the drop did something.
        if (action != Qt::IgnoreAction && OnDrop(drop->mimeData())) {
            drop->setDropAction(action);
            drop->accept();
        } else {
            drop->ignore();
        }
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

void RegisterFileDropTargets(QWidget* mainWindow, QWidget* statusBar) {
    new COleDropTargetEx(mainWindow);
    if (statusBar)
        new COleDropTargetEx(statusBar);
}
