#include "mainframe/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr char kMagic[] = "OPEN\n";
constexpr char kEnd = '\0';
// A start that is just under way holds the lock a moment before it listens.
constexpr int kConnectTries = 10;
constexpr int kConnectPauseMs = 200;

// The other end of a connection must run as this user (a socket file's mode says the same; a name in
// the abstract namespace has no mode, and a runtime folder may be shared).
bool PeerIsSameUser(QLocalSocket& socket) {
    ucred cred{};
    socklen_t len = sizeof cred;
    const auto fd = static_cast<int>(socket.socketDescriptor());
    if (fd < 0 || getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return false;
    return cred.uid == getuid();
}

// Whether the other end has closed its side: it sends nothing after its message, so what is left
// to read then is the end.
bool SenderHasLeft(QLocalSocket& socket) {
    if (socket.state() != QLocalSocket::ConnectedState)
        return true;
    char byte = 0;
    const auto fd = static_cast<int>(socket.socketDescriptor());
    return fd < 0 || ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

// A socket path must fit sockaddr_un with its terminating zero; a longer one cannot be listened at.
bool FitsLocalSocket(const QString& path) {
    return QFile::encodeName(path).size() < qsizetype(sizeof(sockaddr_un{}.sun_path));
}

// A short name for the abstract namespace, the same for every start that uses this socket path. The
// user id is part of it: that namespace is shared by every user of the machine.
QString AbstractNameFor(const QString& socketPath) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArray::number(getuid()) + '\n' + QFile::encodeName(socketPath));
    return QStringLiteral("scope-instance-") + QString::fromLatin1(hash.result().toHex().left(32));
}

} // namespace

QByteArray MakeHandOverMessage(const QString& file) {
    return QByteArray(kMagic) + file.toUtf8() + kEnd;
}

bool ParseHandOverMessage(const QByteArray& bytes, QString* file) {
    if (!bytes.startsWith(kMagic) || !bytes.endsWith(kEnd) || bytes.size() > SingleInstance::kMaxMessageBytes)
        return false;
    const QByteArray path = bytes.mid(qsizetype(sizeof kMagic - 1)).chopped(1);
    if (path.contains(kEnd))
        return false;
    *file = QString::fromUtf8(path);
    return true;
}

QString HandOverFailureText(const QString& productName, const QStringList& notHandedOver) {
    QStringList named = notHandedOver;
    named.removeAll(QString());
    if (named.isEmpty())
        return QStringLiteral("%1 is already running but does not answer.").arg(productName);
    return QStringLiteral("%1 is already running but does not answer. Not opened:\n%2")
        .arg(productName, named.join(u'\n'));
}

SingleInstance::SingleInstance(const QString& name, const QString& runtimeFolder, QObject* parent)
    : QObject(parent) {
    QString runtime = runtimeFolder;
    if (runtime.isEmpty())
        runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        runtime = QDir::tempPath();
    QDir().mkpath(runtime);
    QString safe = name;
    for (QChar& c : safe)
        if (!c.isLetterOrNumber() && c != u'-' && c != u'_')
            c = u'_';
    lockPath_ = QDir(runtime).filePath(safe + QStringLiteral(".lock"));
    const QString socketPath = QDir(runtime).filePath(safe + QStringLiteral(".sock"));
    abstractName_ = !FitsLocalSocket(socketPath);
    serverName_ = abstractName_ ? AbstractNameFor(socketPath) : socketPath;
}

SingleInstance::~SingleInstance() {
    if (server_) {
        server_->close();
        server_.reset(); // its connections go while this object still counts them
    }
}

SingleInstance::Outcome SingleInstance::Acquire(const QStringList& filesToHandOver) {
    notHandedOver_.clear();
    lock_ = std::make_unique<QLockFile>(lockPath_);
    lock_->setStaleLockTime(0); // a lock whose process is gone is stale at once
    if (lock_->tryLock(0)) {
        Listen();
        return Outcome::First;
    }
    const bool heldByOther = lock_->error() == QLockFile::LockFailedError;
    const QStringList files = filesToHandOver.isEmpty() ? QStringList{QString()} : filesToHandOver;
    HandOverResult first = HandOverResult::NoServer;
    for (int attempt = 0; attempt < (heldByOther ? kConnectTries : 1); ++attempt) {
        first = HandOver(files.first());
        if (first != HandOverResult::NoServer)
            break;
        if (!heldByOther)
            break;
        // The holder may have ended meanwhile: then this start is the one that runs.
        if (lock_->tryLock(0)) {
            Listen();
            return Outcome::First;
        }
        QThread::msleep(kConnectPauseMs);
    }
    if (first == HandOverResult::Taken) {
        for (qsizetype i = 1; i < files.size(); ++i)
            if (HandOver(files.at(i)) != HandOverResult::Taken)
                notHandedOver_ << files.at(i);
        return notHandedOver_.isEmpty() ? Outcome::HandedOver : Outcome::NotAnswered;
    }
    lock_.reset();
    // The lock cannot be made at all (no writable runtime folder): run without it rather than never.
    if (!heldByOther)
        return Outcome::First;
    notHandedOver_ = files;
    return Outcome::NotAnswered;
}

void SingleInstance::ConnectTo(QLocalSocket& socket) const {
    if (abstractName_)
        socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.connectToServer(serverName_);
}

SingleInstance::HandOverResult SingleInstance::HandOver(const QString& file) const {
    QLocalSocket socket;
    ConnectTo(socket);
    if (!socket.waitForConnected(1000))
        return HandOverResult::NoServer;
    if (!PeerIsSameUser(socket)) {
        socket.abort(); // a name taken by someone else: the path is not theirs to know
        return HandOverResult::NoAnswer;
    }
    socket.write(MakeHandOverMessage(file));
    socket.flush();
    // The answer is awaited in an event loop of its own: the instance that answers may be this
    // thread's (a start inside a start, in tests).
    QByteArray answer;
    const qsizetype wanted = qsizetype(sizeof kHandOverTaken - 1);
    QEventLoop loop;
    connect(&socket, &QLocalSocket::readyRead, &loop, [&] {
        answer += socket.readAll();
        if (answer.size() >= wanted)
            loop.quit();
    });
    connect(&socket, &QLocalSocket::disconnected, &loop, &QEventLoop::quit);
    QTimer::singleShot(answerWaitMs_, &loop, &QEventLoop::quit);
    if (socket.state() == QLocalSocket::ConnectedState)
        loop.exec();
    answer += socket.readAll();
    socket.abort();
    return answer.startsWith(kHandOverTaken) ? HandOverResult::Taken : HandOverResult::NoAnswer;
}

bool SingleInstance::Listen() {
    server_ = std::make_unique<QLocalServer>();
    if (abstractName_) {
        server_->setSocketOptions(QLocalServer::AbstractNamespaceOption);
    } else {
        server_->setSocketOptions(QLocalServer::UserAccessOption);
        QLocalServer::removeServer(serverName_); // a socket left by a crashed run; we hold the lock
    }
    if (!server_->listen(serverName_)) {
        // This instance runs on; later starts find no one to take their files and say so.
        qWarning("Cannot listen for later starts at %s (%s): they cannot hand their files over.",
                 qPrintable(serverName_), qPrintable(server_->errorString()));
        server_.reset();
        return false;
    }
    connect(server_.get(), &QLocalServer::newConnection, this, &SingleInstance::OnNewConnection);
    return true;
}

void SingleInstance::OnNewConnection() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!PeerIsSameUser(*socket) || openConnections_ >= kMaxConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++openConnections_;
        connect(socket, &QObject::destroyed, this, [this] { --openConnections_; });
        // A hand-over is one short message: a connection that lingers is closed. A busy start can
        // see the time run out before it has read a message that arrived whole long ago: what
        // waits on the socket is taken first.
        QTimer::singleShot(kConnectionMs, socket, [socket] {
            if (socket->state() == QLocalSocket::ConnectedState)
                socket->waitForReadyRead(0);
            if (socket->state() == QLocalSocket::ConnectedState)
                socket->abort();
        });
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
            *buffer += socket->readAll();
            if (!buffer->contains(kEnd)) {
                if (buffer->size() > kMaxMessageBytes)
                    socket->abort();
                return;
            }
            QString file;
            // Taken only while the sender waits for the answer: one that gave up has said so.
            const bool taken = ParseHandOverMessage(*buffer, &file) && !SenderHasLeft(*socket);
            if (taken) {
                socket->write(kHandOverTaken);
                socket->flush();
                // Acted on after the answer: what opening shows (a message box) must not keep the
                // sender waiting.
                QMetaObject::invokeMethod(
                    this, [this, file] { emit activationRequested(file); }, Qt::QueuedConnection);
            }
            buffer->clear();
            socket->disconnectFromServer();
        });
    }
}
