#include "mainframe/single_instance.h"

#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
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
    ASSERT_TRUE(spy.wait(3000) || spy.count() == 1);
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
    EXPECT_FALSE(ParseHandOverMessage(QByteArray("OPEN\n/a\0b", 9), &file));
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
    ASSERT_TRUE(spy.wait(3000) || spy.count() == 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("/data/a.tif"));
}

// A first instance busy for longer than a connection may linger (a start under way on a loaded
// machine) still takes a message that arrived whole meanwhile.
TEST(SingleInstanceTest, AMessageThatArrivedWhileTheFirstWasBusyIsTaken) {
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
    second.disconnectFromServer();
    // The first instance reads nothing while it is busy.
    QThread::msleep(SingleInstance::kConnectionMs + 300);
    ASSERT_TRUE(spy.count() == 1 || spy.wait(3000));
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("/data/late.tif"));
}

} // namespace
