#pragma once
// One running instance per user outside astronomy mode: a lock file in the user's runtime folder
// decides who runs, and a local socket that only the same user may open lets a second start hand
// its command-line files to the first and bring it forward. Only a path text crosses: no memory and
// no window identity is taken from outside the process.

#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QLocalServer;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Outcome { First, HandedOver };

    // name: distinguishes installations (the fixed instance id, plus company and product).
    explicit SingleInstance(const QString& name, QObject* parent = nullptr);
    ~SingleInstance() override;

    // First: this process holds the lock and listens. HandedOver: another instance runs and was given
    // the files, each in a message of its own (none: it is only brought forward); this process
    // should end.
    Outcome Acquire(const QStringList& filesToHandOver);

    QString lockPath() const { return lockPath_; }
    QString serverName() const { return serverName_; }

    // Longest path text accepted from a second instance.
    static constexpr int kMaxMessageBytes = 16 * 1024;
    // Connections served at once; more are closed at once, so that a process of the same user cannot
    // pile up idle connections. Each is closed when it has not finished within the time.
    static constexpr int kMaxConnections = 8;
    static constexpr int kConnectionMs = 5000;

    // Connections open now (tests).
    int openConnections() const { return openConnections_; }

signals:
    // A second start asked this instance to come forward and, when file is not empty, open it.
    void activationRequested(const QString& file);

private:
    bool HandOver(const QString& file) const;
    bool Listen();
    void OnNewConnection();

    QString lockPath_;
    QString serverName_;
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<QLocalServer> server_;
    int openConnections_ = 0;
};

// Parses the hand-over message ("OPEN\n" + UTF-8 path); nullopt-like empty + false when malformed.
bool ParseHandOverMessage(const QByteArray& bytes, QString* file);
QByteArray MakeHandOverMessage(const QString& file);
