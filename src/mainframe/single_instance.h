#pragma once
// One running instance per user outside astronomy mode: a lock file in the user's runtime folder
// decides who runs, and a local socket that only the same user may use lets a second start hand
// its command-line files to the first and bring it forward. Only a path text crosses: no memory and
// no window identity is taken from outside the process. A file counts as handed over only when the
// first instance answers that it took it; a second start that gets no such answer says so.

#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QLocalServer;
class QLocalSocket;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // First: this process holds the lock (or no lock can be made) and runs. HandedOver: another
    // instance runs and took every file (none: it was only brought forward); this process should
    // end. NotAnswered: another instance holds the lock but did not take what was sent (it does not
    // listen, hangs or is not this user's); notHandedOver() tells what was lost.
    enum class Outcome { First, HandedOver, NotAnswered };

    // name: distinguishes installations (the fixed instance id, plus company and product).
    // runtimeFolder: where the lock and the socket go; empty: the user's runtime folder.
    explicit SingleInstance(const QString& name, const QString& runtimeFolder = {},
                            QObject* parent = nullptr);
    ~SingleInstance() override;

    // Each file goes in a message of its own, in order.
    Outcome Acquire(const QStringList& filesToHandOver);

    QString lockPath() const { return lockPath_; }
    // The name listened at: the socket's path in the runtime folder, or, when that path is too long
    // for a local socket, a name in the abstract namespace made from it.
    QString serverName() const { return serverName_; }
    bool usesAbstractName() const { return abstractName_; }
    // Whether this (first) instance listens for later starts.
    bool listening() const { return server_ != nullptr; }
    // What a NotAnswered start could not hand over (one empty name when none was named).
    QStringList notHandedOver() const { return notHandedOver_; }

    // Longest path text accepted from a second instance.
    static constexpr int kMaxMessageBytes = 16 * 1024;
    // Connections served at once; more are closed at once, so that a process of the same user cannot
    // pile up idle connections. Each is closed when it has not finished within the time.
    static constexpr int kMaxConnections = 8;
    static constexpr int kConnectionMs = 5000;
    // How long a second start waits for the answer to one file. Longer than a connection may linger
    // at the first, so that a message the first read in time is answered before the sender gives up.
    static constexpr int kAnswerMs = 10000;

    // Tests: a shorter wait for the answer.
    void setAnswerWaitMs(int ms) { answerWaitMs_ = ms; }
    // Connections open now (tests).
    int openConnections() const { return openConnections_; }

signals:
    // A second start asked this instance to come forward and, when file is not empty, open it.
    void activationRequested(const QString& file);

private:
    enum class HandOverResult { Taken, NoServer, NoAnswer };
    HandOverResult HandOver(const QString& file) const;
    void ConnectTo(QLocalSocket& socket) const;
    bool Listen();
    void OnNewConnection();

    QString lockPath_;
    QString serverName_;
    bool abstractName_ = false;
    int answerWaitMs_ = kAnswerMs;
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<QLocalServer> server_;
    QStringList notHandedOver_;
    int openConnections_ = 0;
};

// The hand-over message: "OPEN\n", the UTF-8 path and a NUL byte that ends it (a path holds none).
// Parsing refuses anything else; the answer of a first instance that took the file is
// kHandOverTaken.
bool ParseHandOverMessage(const QByteArray& bytes, QString* file);
QByteArray MakeHandOverMessage(const QString& file);
inline constexpr char kHandOverTaken[] = "TAKEN\n";

// What a second start tells the user when the running instance did not take its files. Shown
// before the language is chosen, so in the program's own words.
QString HandOverFailureText(const QString& productName, const QStringList& notHandedOver);
