#include "mainframe/single_instance.h"

#include "support/test_support.h"

#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

TEST(SingleInstanceTest, SecondStartHandsItsFileToTheFirst) {
    SingleInstance first(QStringLiteral("test-{1330F37E}"));
    ASSERT_EQ(first.Acquire({}), SingleInstance::Outcome::First);
    QSignalSpy spy(&first, &SingleInstance::activationRequested);

    // The second start runs in this process too; its socket talks to the first's server.
    SingleInstance second(QStringLiteral("test-{1330F37E}"));
    EXPECT_EQ(second.Acquire({QStringLiteral("/data/\u00e9t\u00e9.tif")}),
              SingleInstance::Outcome::HandedOver);
    ASSERT_TRUE(spy.count() == 1 || spy.wait(3000));
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("/data/\u00e9t\u00e9.tif"));
}

TEST(SingleInstanceTest, SecondStartHandsEveryFileNamedToTheFirst) {
    SingleInstance first(QStringLiteral("test-{5A0C2E11}"));
    ASSERT_EQ(first.Acquire({}), SingleInstance::Outcome::First);
    QSignalSpy spy(&first, &SingleInstance::activationRequested);
    SingleInstance second(QStringLiteral("test-{5A0C2E11}"));
    const QStringList files = {QStringLiteral("/data/a.tif"), QStringLiteral("/data/b.tft"),
                               QStringLiteral("/data/c.png")};
    EXPECT_EQ(second.Acquire(files), SingleInstance::Outcome::HandedOver);
    for (int i = 0; i < 50 && spy.count() < 3; ++i)
        spy.wait(100);
    QStringList seen;
    for (const QList<QVariant>& call : spy)
        seen << call.at(0).toString();
    EXPECT_EQ(seen, files);
}

TEST(SingleInstanceTest, SocketIsForThisUserOnly) {
    SingleInstance first(QStringLiteral("test-perm"));
    ASSERT_EQ(first.Acquire({}), SingleInstance::Outcome::First);
    const QFileInfo socket(first.serverName());
    ASSERT_TRUE(socket.exists());
    EXPECT_FALSE(socket.permissions() &
                 (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup));
}

TEST(SingleInstanceTest, ReleasedLockLetsTheNextStartRun) {
    {
        SingleInstance first(QStringLiteral("test-release"));
        ASSERT_EQ(first.Acquire({}), SingleInstance::Outcome::First);
    }
    SingleInstance next(QStringLiteral("test-release"));
    EXPECT_EQ(next.Acquire({}), SingleInstance::Outcome::First);
}

TEST(SingleInstanceTest, MalformedOrOversizedMessagesAreRefused) {
    QString file;
    EXPECT_TRUE(ParseHandOverMessage(MakeHandOverMessage(QStringLiteral("/a b/c.png")), &file));
    EXPECT_EQ(file, u"/a b/c.png");
    EXPECT_TRUE(ParseHandOverMessage(MakeHandOverMessage({}), &file));
    EXPECT_TRUE(file.isEmpty());
    EXPECT_FALSE(ParseHandOverMessage(QByteArray("HELLO"), &file));
    EXPECT_FALSE(ParseHandOverMessage(QByteArray("OPEN\n/a\0b", 10), &file));
    EXPECT_FALSE(ParseHandOverMessage(QByteArray("OPEN\n/a", 7), &file)) << "no end: not whole";
    EXPECT_FALSE(
        ParseHandOverMessage(MakeHandOverMessage(QString(SingleInstance::kMaxMessageBytes, u'x')), &file));

    SingleInstance first(QStringLiteral("test-garbage"));
    ASSERT_EQ(first.Acquire({}), SingleInstance::Outcome::First);
    QSignalSpy spy(&first, &SingleInstance::activationRequested);
    QLocalSocket s;
    s.connectToServer(first.serverName());
    ASSERT_TRUE(s.waitForConnected(1000));
    s.write("garbage that is no hand-over");
    s.waitForBytesWritten(1000);
    s.disconnectFromServer();
    QTest::qWait(200);
    EXPECT_EQ(spy.count(), 0);
}

TEST(SingleInstanceTest, IdleConnectionsAreBoundedAndTimedOut) {
    SingleInstance first(QStringLiteral("test-idle"));
    ASSERT_EQ(first.Acquire({}), SingleInstance::Outcome::First);
    QSignalSpy spy(&first, &SingleInstance::activationRequested);
    // A process of the same user opens many connections and sends nothing.
    std::vector<std::unique_ptr<QLocalSocket>> idle;
    for (int i = 0; i < 3 * SingleInstance::kMaxConnections; ++i) {
        idle.push_back(std::make_unique<QLocalSocket>());
        idle.back()->connectToServer(first.serverName());
        ASSERT_TRUE(idle.back()->waitForConnected(1000));
    }
    QTest::qWait(200);
    EXPECT_EQ(first.openConnections(), SingleInstance::kMaxConnections);
    const auto closed = std::count_if(idle.begin(), idle.end(), [](const auto& socket) {
        return socket->state() == QLocalSocket::UnconnectedState;
    });
    EXPECT_EQ(closed, 2 * SingleInstance::kMaxConnections);
    // The lingering ones are closed in time, and a real hand-over gets through again.
    QTest::qWait(SingleInstance::kConnectionMs + 500);
    EXPECT_EQ(first.openConnections(), 0);
    SingleInstance second(QStringLiteral("test-idle"));
    EXPECT_EQ(second.Acquire({QStringLiteral("/data/a.tif")}), SingleInstance::Outcome::HandedOver);
    ASSERT_TRUE(spy.count() == 1 || spy.wait(3000));
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("/data/a.tif"));
}

// A first instance busy for longer than a connection may linger (a start under way on a loaded
// machine) still takes a message that arrived whole meanwhile, and answers the sender that waits.
TEST(SingleInstanceTest, AMessageThatArrivedWhileTheFirstWasBusyIsTakenAndAnswered) {
    SingleInstance first(QStringLiteral("test-busy"));
    ASSERT_EQ(first.Acquire({}), SingleInstance::Outcome::First);
    QSignalSpy spy(&first, &SingleInstance::activationRequested);
    QLocalSocket second;
    second.connectToServer(first.serverName());
    ASSERT_TRUE(second.waitForConnected(1000));
    for (int i = 0; i < 100 && first.openConnections() == 0; ++i)
        QTest::qWait(20);
    ASSERT_EQ(first.openConnections(), 1) << "taken by the first";
    second.write(MakeHandOverMessage(QStringLiteral("/data/late.tif")));
    ASSERT_TRUE(second.waitForBytesWritten(1000));
    // The first instance reads nothing while it is busy.
    QThread::msleep(SingleInstance::kConnectionMs + 300);
    ASSERT_TRUE(spy.count() == 1 || spy.wait(3000));
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("/data/late.tif"));
    QByteArray answer;
    testsupport::WaitFor([&] {
        answer += second.readAll();
        return answer.size() >= qsizetype(sizeof kHandOverTaken - 1);
    });
    EXPECT_EQ(answer, QByteArray(kHandOverTaken));
}

// A sender that gave up before the first read its message has told its user the file did not open:
// the first must not open it behind that message.
TEST(SingleInstanceTest, AMessageWhoseSenderLeftIsNotTaken) {
    SingleInstance first(QStringLiteral("test-left"));
    ASSERT_EQ(first.Acquire({}), SingleInstance::Outcome::First);
    QSignalSpy spy(&first, &SingleInstance::activationRequested);
    QLocalSocket second;
    second.connectToServer(first.serverName());
    ASSERT_TRUE(second.waitForConnected(1000));
    second.write(MakeHandOverMessage(QStringLiteral("/data/given-up.tif")));
    ASSERT_TRUE(second.waitForBytesWritten(1000));
    second.abort();
    ASSERT_TRUE(testsupport::WaitFor([&] { return first.openConnections() == 0; }, 10000));
    EXPECT_EQ(spy.count(), 0);
}

// A runtime folder whose socket path is longer than a local socket's address takes: the first
// listens at a short name made from it, and a second start reaches it.
TEST(SingleInstanceTest, ALongRuntimeFolderStillHandsOver) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QString(120, u'r'));
    SingleInstance first(QStringLiteral("test-long"), folder);
    ASSERT_EQ(first.Acquire({}), SingleInstance::Outcome::First);
    EXPECT_TRUE(first.usesAbstractName());
    EXPECT_TRUE(first.listening());
    QSignalSpy spy(&first, &SingleInstance::activationRequested);
    SingleInstance second(QStringLiteral("test-long"), folder);
    EXPECT_EQ(second.Acquire({QStringLiteral("/data/picture.png")}), SingleInstance::Outcome::HandedOver);
    ASSERT_TRUE(spy.count() == 1 || spy.wait(3000));
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("/data/picture.png"));

    // Only this user's starts are answered: the name holds the user id, and the peer is checked.
    SingleInstance shortFolder(QStringLiteral("test-long"), dir.path());
    EXPECT_FALSE(shortFolder.usesAbstractName());
    EXPECT_NE(shortFolder.serverName(), first.serverName());
}

// Messages of the program's log, kept while the test runs.
QStringList& LoggedWarnings() {
    static QStringList warnings;
    return warnings;
}
void KeepWarning(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtWarningMsg)
        LoggedWarnings() << text;
}

// A lock held by a first instance that takes nothing: a second start does not count that as a
// hand-over; it ends with every file named as not opened, in bounded time.
TEST(SingleInstanceTest, NoHandOverIsCountedWithoutTheFirstsAnswer) {
    enum class Holder { ListensNowhere, AcceptsAndNeverAnswers, NameTakenBeforeItListens };
    for (const Holder holder :
         {Holder::ListensNowhere, Holder::AcceptsAndNeverAnswers, Holder::NameTakenBeforeItListens}) {
        SCOPED_TRACE(int(holder));
        QTemporaryDir dir;
        const QString folder = dir.filePath(QString(120, u'n'));
        const QString name = QStringLiteral("test-silent");
        std::unique_ptr<QLockFile> lock;
        std::unique_ptr<SingleInstance> first;
        QLocalServer silent; // accepts and never replies
        if (holder == Holder::NameTakenBeforeItListens) {
            first = std::make_unique<SingleInstance>(name, folder);
            silent.setSocketOptions(QLocalServer::AbstractNamespaceOption);
            ASSERT_TRUE(silent.listen(first->serverName()));
            LoggedWarnings().clear();
            const QtMessageHandler previous = qInstallMessageHandler(KeepWarning);
            ASSERT_EQ(first->Acquire({}), SingleInstance::Outcome::First);
            qInstallMessageHandler(previous);
            EXPECT_FALSE(first->listening());
            ASSERT_EQ(LoggedWarnings().size(), 1);
            EXPECT_TRUE(LoggedWarnings().at(0).contains(first->serverName()))
                << LoggedWarnings().at(0).toStdString();
        } else {
            lock = std::make_unique<QLockFile>(SingleInstance(name, folder).lockPath());
            ASSERT_TRUE(lock->tryLock(0));
            if (holder == Holder::AcceptsAndNeverAnswers) {
                silent.setSocketOptions(QLocalServer::AbstractNamespaceOption);
                ASSERT_TRUE(silent.listen(SingleInstance(name, folder).serverName()));
            }
        }
        SingleInstance second(name, folder);
        second.setAnswerWaitMs(500);
        const QStringList files = {QStringLiteral("/data/a.png"), QStringLiteral("/data/b.png")};
        EXPECT_EQ(second.Acquire(files), SingleInstance::Outcome::NotAnswered);
        EXPECT_EQ(second.notHandedOver(), files);
        const QString text = HandOverFailureText(QStringLiteral("Scope"), second.notHandedOver());
        EXPECT_TRUE(text.contains(u"/data/a.png") && text.contains(u"/data/b.png")) << text.toStdString();
    }
}

} // namespace
