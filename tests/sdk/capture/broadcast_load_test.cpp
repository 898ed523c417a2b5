// The broadcast server under idle connections and viewers that never read, on the loopback address
// only: the stream to a good viewer keeps flowing, what the server holds stays bounded, a process
// out of descriptors does not make the server spin, and Stop ends every connection.

#include "sdk/capture/broadcast_server.h"
#include "support/test_support.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using testsupport::WaitFor;

const std::string kGet = "GET /live.ts HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

sockaddr_in Loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(std::uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// A viewer that asked for the stream; -1 when refused.
int ConnectViewer(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in a = Loopback(port);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    ::send(fd, kGet.data(), kGet.size(), MSG_NOSIGNAL);
    return fd;
}

// Reads a viewer's stream on a thread of its own until the server closes it.
class Reader {
public:
    explicit Reader(int fd) : fd_(fd), thread_([this] { Run(); }) {}
    ~Reader() {
        ::shutdown(fd_, SHUT_RDWR);
        thread_.join();
        ::close(fd_);
    }
    std::size_t Bytes() const { return bytes_; }
    bool Ended() const { return ended_; }

private:
    void Run() {
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            bytes_ += std::size_t(n);
        }
        ended_ = true;
    }
    int fd_;
    std::atomic<std::size_t> bytes_{0};
    std::atomic<bool> ended_{false};
    std::thread thread_;
};

// Idle connections to the loopback port held by a child process: its descriptors do not count
// against this process's limit, which a test may lower. They send nothing and read nothing. The
// child only makes system calls (it is forked from a process with threads), and makes its
// connections when told to, `batch` at a time: a batch no larger than the server's backlog is not
// lost to an overflowing accept queue.
class IdleConnections {
public:
    IdleConnections(int port, int count, int batch) : slots_(std::size_t(count)), batch_(batch) {
        if (::pipe(toChild_) != 0 || ::pipe(fromChild_) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0)
            RunChild(port);
        ::close(toChild_[0]);
        ::close(fromChild_[1]);
    }
    ~IdleConnections() {
        End();
        ::close(toChild_[1]);
        ::close(fromChild_[0]);
    }
    // Has the child start a batch of connections; how many it started in all (once under way).
    int StartBatch() {
        const char go = 's';
        return ::write(toChild_[1], &go, 1) == 1 ? ReadCount() : -1;
    }
    // The child and its connections go at once.
    void End() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }
    // How many of them have ended (the child waits up to 20 s for all).
    int Ended() {
        const char go = 'e';
        if (::write(toChild_[1], &go, 1) != 1)
            return -1;
        return ReadCount();
    }

private:
    int ReadCount() {
        int n = -1;
        pollfd p{fromChild_[0], POLLIN, 0};
        if (::poll(&p, 1, 60000) != 1 || ::read(fromChild_[0], &n, sizeof n) != sizeof n)
            return -1;
        return n;
    }
    [[noreturn]] void RunChild(int port) {
        rlimit limit{};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        // Nothing of the parent's stays open here: a copy of the listening socket would keep it
        // listening after the server stopped.
        for (int fd = 3; fd < int(std::min<rlim_t>(limit.rlim_cur, 1 << 16)); ++fd)
            if (fd != toChild_[0] && fd != fromChild_[1])
                ::close(fd);
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
        const sockaddr_in a = Loopback(port);
        char order = 0;
        int started = 0;
        while (::read(toChild_[0], &order, 1) == 1 && order == 's') {
            for (int end = std::min(started + batch_, int(slots_.size())); started < end; ++started) {
                const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
                if (fd < 0)
                    break;
                ::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a); // completes later
                slots_[std::size_t(started)] = {fd, POLLIN, 0};
            }
            if (::write(fromChild_[1], &started, sizeof started) != sizeof started)
                ::_exit(1);
        }
        if (order != 'e')
            ::_exit(0);
        // Ended: reset, refused or at its end; each is counted once and left out after.
        int ended = 0;
        for (int round = 0; round < 100 && ended < started; ++round) {
            if (::poll(slots_.data(), nfds_t(started), 200) <= 0)
                continue;
            for (int i = 0; i < started; ++i) {
                pollfd& slot = slots_[std::size_t(i)];
                if (slot.fd < 0 || !(slot.revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                char byte = 0;
                if (!(slot.revents & POLLIN) || ::recv(slot.fd, &byte, 1, MSG_DONTWAIT) <= 0) {
                    ++ended;
                    slot.fd = -1;
                }
            }
        }
        if (::write(fromChild_[1], &ended, sizeof ended) != sizeof ended)
            ::_exit(1);
        ::_exit(0);
    }

    std::vector<pollfd> slots_; // the child's, made before the fork
    int batch_;
    int toChild_[2] = {-1, -1};
    int fromChild_[2] = {-1, -1};
    pid_t pid_ = -1;
};

// Queues `count` frames of `size` bytes for every viewer in turn; how many a viewer refused.
int Feed(BroadcastServer& server, int count, std::size_t size) {
    const std::vector<std::uint8_t> frame(size, 0x47);
    int refused = 0;
    for (int i = 0; i < count; ++i)
        for (const BroadcastClientId viewer : server.Viewers())
            refused += server.Send(viewer, frame.data(), frame.size()) ? 0 : 1;
    return refused;
}

TEST(BroadcastServerLoad, IdleConnectionsAndAViewerThatNeverReadsStarveNoOne) {
    BroadcastServerOptions options;
    options.maxQueuedBytes = 1u << 20;
    BroadcastServer server(options);
    ASSERT_EQ(server.Listen("127.0.0.1", 0), 0);
    const int port = server.Port();
    Reader good(ConnectViewer(port));
    const int stalled = ConnectViewer(port); // asks for the stream and never reads it
    ASSERT_GE(stalled, 0);
    ASSERT_TRUE(WaitFor([&] { return server.Viewers().size() == 2; }, 10000));

    // Frames go out while the connections come in, as a live source that the good viewer keeps up
    // with sends them; what the server holds stays within its bounds. The frames pass what the
    // socket buffers of the viewer that never reads can hold.
    constexpr int kIdle = 2000, kBatch = 100;
    constexpr int kFrames = 400, kFramesPerBatch = kFrames / (kIdle / kBatch);
    constexpr std::size_t kFrameBytes = 64 * 1024;
    IdleConnections idle(port, kIdle, kBatch);
    std::size_t mostPending = 0, mostQueued = 0;
    int frames = 0;
    for (int started = 0; started < kIdle;) {
        ASSERT_EQ(idle.StartBatch(), started + kBatch);
        started += kBatch;
        for (int i = 0; i < kFramesPerBatch; ++i, ++frames) {
            ASSERT_TRUE(WaitFor(
                [&] { return good.Bytes() + 4 * kFrameBytes >= std::size_t(frames) * kFrameBytes; }, 30000))
                << "frame " << frames << ", " << good.Bytes() << " bytes";
            Feed(server, 1, kFrameBytes);
            const BroadcastServerCounters now = server.Counters();
            mostPending = std::max(mostPending, now.pending);
            mostQueued = std::max(mostQueued, now.queuedBytes);
        }
        ASSERT_TRUE(WaitFor([&] { return server.Counters().accepted >= std::uint64_t(started) + 2; }, 30000))
            << server.Counters().accepted;
    }
    EXPECT_LE(mostPending, options.maxPendingRequests);
    // Two viewers, each holding at most its bound: a frame that would pass it drops the viewer.
    EXPECT_LE(mostQueued, 2 * options.maxQueuedBytes);
    EXPECT_LE(server.Counters().connections, options.maxPendingRequests + 2);

    // The good viewer got every frame after its header; the one that never read was dropped.
    ASSERT_TRUE(WaitFor([&] { return good.Bytes() >= kFrames * kFrameBytes; }, 30000)) << good.Bytes();
    EXPECT_EQ(server.Viewers().size(), 1u);

    server.Stop();
    EXPECT_EQ(server.Counters().connections, 0u);
    EXPECT_EQ(idle.Ended(), kIdle) << "Stop ends every connection";
    EXPECT_TRUE(WaitFor([&] { return good.Ended(); }, 10000));
    ::close(stalled);
}

// Lowers this process's descriptor limit so that only `spare` more descriptors can be had, by
// filling the free numbers below it; the limit and the numbers come back at the end.
class DescriptorShortage {
public:
    explicit DescriptorShortage(int spare) {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        int highest = 0;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
            highest = std::max(highest, std::stoi(entry.path().filename().string()));
        rlimit lowered = saved_;
        lowered.rlim_cur = rlim_t(highest + 64);
        ::setrlimit(RLIMIT_NOFILE, &lowered);
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            fillers_.push_back(fd);
        for (int i = 0; i < spare && !fillers_.empty(); ++i) {
            ::close(fillers_.back());
            fillers_.pop_back();
        }
    }
    ~DescriptorShortage() { End(); }
    void End() {
        for (const int fd : fillers_)
            ::close(fd);
        fillers_.clear();
        ::setrlimit(RLIMIT_NOFILE, &saved_);
    }

private:
    rlimit saved_{};
    std::vector<int> fillers_;
};

TEST(BroadcastServerLoad, RunningOutOfDescriptorsPausesAcceptingInsteadOfSpinning) {
    BroadcastServerOptions options;
    options.requestTimeoutMs = 300; // idle connections free their descriptors often
    options.acceptPauseMs = 50;
    BroadcastServer server(options);
    ASSERT_EQ(server.Listen("127.0.0.1", 0), 0);
    const int port = server.Port();
    Reader good(ConnectViewer(port));
    ASSERT_TRUE(WaitFor([&] { return server.Viewers().size() == 1; }, 10000));

    IdleConnections idle(port, 2000, 2000);
    {
        DescriptorShortage shortage(3);
        ASSERT_EQ(idle.StartBatch(), 2000);
        ASSERT_TRUE(WaitFor([&] { return server.Counters().acceptPauses >= 2; }, 30000));

        // Over a stretch in which accepting paused twice more and took a connection again (once an
        // idle one timed out and gave its descriptor back), the thread wakes for a reason each time:
        // a frame queued (one wake per Send at most), a connection taken or timed out (two per
        // connection, those open before included), a pause's time over (one per pause time
        // elapsed). Twice that covers the viewer's writes that did not go in one piece. A pause
        // begins only after its last one ended by its time or by a connection closing. A thread
        // spinning on the readable listening socket wakes hundreds of times a millisecond.
        const BroadcastServerCounters before = server.Counters();
        const auto start = std::chrono::steady_clock::now();
        constexpr int kFrames = 100;
        EXPECT_EQ(Feed(server, kFrames, 16 * 1024), 0);
        ASSERT_TRUE(WaitFor(
            [&] {
                const BroadcastServerCounters now = server.Counters();
                return now.acceptPauses >= before.acceptPauses + 2 && now.accepted > before.accepted;
            },
            30000));
        const BroadcastServerCounters after = server.Counters();
        const auto elapsedMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                .count();
        const std::uint64_t connections = before.connections + (after.accepted - before.accepted);
        const std::uint64_t pauseTimes = std::uint64_t(elapsedMs / options.acceptPauseMs) + 1;
        EXPECT_LE(after.acceptPauses - before.acceptPauses, connections + pauseTimes);
        EXPECT_LE(after.rounds - before.rounds, 2 * (kFrames + 2 * connections + pauseTimes))
            << "rounds " << after.rounds - before.rounds << " in " << elapsedMs << " ms";
        // The frames reached the viewer while accepting paused.
        EXPECT_TRUE(WaitFor([&] { return good.Bytes() >= kFrames * 16 * 1024; }, 30000)) << good.Bytes();
    }
    // Descriptors to spare again, and the flood gone: a new viewer is served.
    idle.End();
    const int late = ConnectViewer(port);
    ASSERT_GE(late, 0);
    EXPECT_TRUE(WaitFor([&] { return server.Viewers().size() == 2; }, 30000));
    server.Stop();
    EXPECT_EQ(server.Counters().connections, 0u);
    EXPECT_TRUE(WaitFor([&] { return good.Ended(); }, 10000));
    ::close(late);
}

} // namespace
