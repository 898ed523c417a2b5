#include "mainframe/single_instance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr char kMagic[] = "OPEN\n";

// The peer of an accepted connection must run as this user (the socket's file mode says the same;
// this also holds where the runtime folder is shared).
bool PeerIsSameUser(QLocalSocket* socket) {
    ucred cred{};
    socklen_t len = sizeof cred;
    const auto fd = static_cast<int>(socket->socketDescriptor());
    if (fd < 0 || getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return false;
    return cred.uid == getuid();
}

} // namespace

QByteArray MakeHandOverMessage(const QString& file) {
    return QByteArray(kMagic) + file.toUtf8();
}

bool ParseHandOverMessage(const QByteArray& bytes, QString* file) {
    if (!bytes.startsWith(kMagic) || bytes.size() > SingleInstance::kMaxMessageBytes)
        return false;
    const QByteArray path = bytes.mid(static_cast<qsizetype>(sizeof kMagic - 1));
    if (path.contains('\0'))
        return false;
    *file = QString::fromUtf8(path);
    return true;
}

SingleInstance::SingleInstance(const QString& name, QObject* parent) : QObject(parent) {
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        runtime = QDir::tempPath();
    QDir().mkpath(runtime);
    QString safe = name;
    for (QChar& c : safe)
        if (!c.isLetterOrNumber() && c != u'-' && c != u'_')
            c = u'_';
    lockPath_ = QDir(runtime).filePath(safe + QStringLiteral(".lock"));
    serverName_ = QDir(runtime).filePath(safe + QStringLiteral(".sock"));
}

SingleInstance::~SingleInstance() {
    if (server_) {
        server_->close();
        server_.reset(); // its connections go while this object still counts them
    }
}

SingleInstance::Outcome SingleInstance::Acquire(const QStringList& filesToHandOver) {
    lock_ = std::make_unique<QLockFile>(lockPath_);
    lock_->setStaleLockTime(0); // a lock whose process is gone is stale at once
    if (lock_->tryLock(0)) {
        Listen();
        return Outcome::First;
    }
    const bool heldByOther = lock_->error() == QLockFile::LockFailedError;
    lock_.reset();
    // The holder listens right after taking the lock; give a start that is just under way a moment.
    for (int attempt = 0; attempt < (heldByOther ? 10 : 1); ++attempt) {
        if (HandOver(filesToHandOver.value(0))) {
            for (qsizetype i = 1; i < filesToHandOver.size(); ++i)
                HandOver(filesToHandOver.at(i));
            return Outcome::HandedOver;
        }
        if (heldByOther)
            QThread::msleep(200);
    }
    // Held, but its owner does not answer yet (it may still be starting): one instance only.
    if (heldByOther)
        return Outcome::HandedOver;
    // The lock cannot be made at all (no writable runtime folder): run without it rather than never.
    return Outcome::First;
}

bool SingleInstance::HandOver(const QString& file) const {
    QLocalSocket socket;
    socket.connectToServer(serverName_);
    if (!socket.waitForConnected(1000))
        return false;
    socket.write(MakeHandOverMessage(file));
    socket.flush();
    const bool written = socket.waitForBytesWritten(1000) || socket.bytesToWrite() == 0;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(1000);
    return written;
}

bool SingleInstance::Listen() {
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(serverName_); // a socket left by a crashed run; we hold the lock
    if (!server_->listen(serverName_)) {
        server_.reset();
        return false;
    }
    connect(server_.get(), &QLocalServer::newConnection, this, &SingleInstance::OnNewConnection);
    return true;
}

void SingleInstance::OnNewConnection() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!PeerIsSameUser(socket) || openConnections_ >= kMaxConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++openConnections_;
        connect(socket, &QObject::destroyed, this, [this] { --openConnections_; });
        // A hand-over is one short message: a connection that lingers is closed. A busy start can
        // see the time run out before it has read a message that arrived whole long ago: what
        // waits on the socket, and its end, are taken first.
        QTimer::singleShot(kConnectionMs, socket, [socket] {
            if (socket->state() == QLocalSocket::ConnectedState)
                socket->waitForDisconnected(0);
            if (socket->state() != QLocalSocket::UnconnectedState)
                socket->abort();
        });
        auto buffer = std::make_shared<QByteArray>();
        auto finish = [this, socket, buffer] {
            QString file;
            if (ParseHandOverMessage(*buffer, &file))
                emit activationRequested(file);
            buffer->clear();
        };
        connect(socket, &QLocalSocket::readyRead, this, [socket, buffer] {
            buffer->append(socket->readAll());
            if (buffer->size() > kMaxMessageBytes)
                socket->abort();
        });
        connect(socket, &QLocalSocket::disconnected, this, [socket, buffer, finish] {
            buffer->append(socket->readAll());
            if (buffer->size() <= kMaxMessageBytes)
                finish();
        });
    }
}
