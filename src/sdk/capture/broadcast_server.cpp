/*
 * Serves one live stream over HTTP from a single poll thread. Listen opens the listening socket
 * and a wake descriptor, then starts Run, which accepts connections, reads their requests, answers
 * them and sends what is queued. Send only appends to a viewer's buffer or marks the viewer
 * Closing, then wakes the thread; while Run is going, sockets are closed on its thread alone. One
 * mutex guards the client map and is released during poll. Stop joins the thread before it closes
 * what is left.
 */
#include "sdk/capture/broadcast_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// A connection starts in Request. A 200 answer moves it to Streaming, where Send may queue bytes;
// any other answer, a read failure or an overfull queue moves it to Closing, which lasts until
// `out` is empty or the deadline passes.
enum class Phase { Request, Streaming, Closing };

struct Client {
    int fd = -1;
    Phase phase = Phase::Request;
    std::string request;
    std::string out; // bytes not yet sent, from `sent` on
    std::size_t sent = 0;
    // Applies in Request and Closing. A Streaming viewer has no time limit, only the bound on its
    // unsent bytes.
    Clock::time_point deadline;

    std::size_t Pending() const { return out.size() - sent; }
};

// A 200 states no length, because its body is the live stream and ends when the connection closes.
// A status without an entry of its own, 400 included, reads "Bad Request".
std::string Response(int status, const std::string& contentType) {
    const char* reason = status == 200   ? "OK"
                         : status == 404 ? "Not Found"
                         : status == 405 ? "Method Not Allowed"
                         : status == 431 ? "Request Header Fields Too Large"
                         : status == 503 ? "Service Unavailable"
                                         : "Bad Request";
    std::string text = "HTTP/1.0 " + std::to_string(status) + " " + reason + "\r\n";
    if (status == 200)
        text += "Content-Type: " + contentType + "\r\nCache-Control: no-cache\r\n";
    else
        text += "Content-Length: 0\r\n";
    return text + "Connection: close\r\n\r\n";
}

void CloseFd(int& fd) {
    if (fd >= 0)
        ::close(fd);
    // Marks the descriptor as closed, so a second call does nothing.
    fd = -1;
}

} // namespace

// Judges form first (400), then method (405), then target (404). For "GET /live.ts?x=1 HTTP/1.0"
// the spaces are at 3 and 16, the 12 characters between them are the target, and cutting at '?'
// leaves "/live.ts". The method is compared with its case, so "get" gives 405.
int BroadcastRequestStatus(const std::string& request, const std::string& streamPath) {
    const std::size_t lineEnd = request.find("\r\n");
    const std::string line = request.substr(0, lineEnd);
    const std::size_t first = line.find(' ');
    const std::size_t second = first == std::string::npos ? first : line.find(' ', first + 1);
    if (first == std::string::npos || second == std::string::npos ||
        line.compare(second + 1, 5, "HTTP/") != 0)
        return 400;
    if (line.compare(0, first, "GET") != 0)
        return 405;
    std::string target = line.substr(first + 1, second - first - 1);
    target = target.substr(0, target.find('?')); // a query changes nothing
    return target == streamPath || target == "/" ? 200 : 404;
}

struct BroadcastServer::State {
    BroadcastServerOptions options;
    mutable std::mutex mutex;
    std::map<BroadcastClientId, Client> clients;
    // Ids are not reused, so the map's order is the order of arrival; the search for the oldest
    // pending connection and the list of viewers both rely on it.
    BroadcastClientId nextId = 1;
    int listenFd = -1;
    int wakeFd = -1;
    int port = 0;
    bool stopping = false;
    bool acceptPaused = false;
    Clock::time_point acceptResume;
    BroadcastServerCounters counters; // the running totals; the rest is counted when asked
    std::thread thread;

    // Adds one to the eventfd's counter, which makes Run's poll return. Several wakes before Run
    // reads the counter merge into one round.
    void Wake() const {
        const std::uint64_t one = 1;
        if (wakeFd >= 0) [[maybe_unused]]
            const ssize_t n = ::write(wakeFd, &one, sizeof one);
    }
    // Replaces whatever the connection held with the answer's header. Run calls Flush right after
    // ReadRequest, so the answer starts out in the same round, and later stream bytes are appended
    // behind it.
    void Answer(Client& c, int status) {
        c.out = Response(status, options.contentType);
        c.sent = 0;
        c.request.clear();
        c.phase = status == 200 ? Phase::Streaming : Phase::Closing;
        // An answer the peer does not read goes with its connection in time.
        c.deadline = Clock::now() + std::chrono::milliseconds(options.requestTimeoutMs);
    }
    std::size_t Viewers() const {
        return std::size_t(std::count_if(clients.begin(), clients.end(),
                                         [](const auto& e) { return e.second.phase == Phase::Streaming; }));
    }
    void Accept();
    void DropOldestPendingBeyondBound();
    void PauseAccepting() {
        acceptPaused = true;
        acceptResume = Clock::now() + std::chrono::milliseconds(options.acceptPauseMs);
        ++counters.acceptPauses;
    }
    void ReadRequest(Client& c);
    bool Flush(Client& c); // false when the connection is done with
};

// Takes a batch no larger than the pending bound, so that the requests of what came are read before
// a flood of new connections pushes them out.
void BroadcastServer::State::Accept() {
    // At least one, so that a bound of 0 still lets connections in. Those left over keep the
    // listening socket readable and are taken in the next round.
    const std::size_t batch = std::max<std::size_t>(options.maxPendingRequests, 1);
    for (std::size_t tries = 0; tries < batch; ++tries) {
        const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED || errno == EPROTO)
                continue; // that one connection is gone; others may wait
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                PauseAccepting(); // out of descriptors or memory: the socket stays readable
            return;
        }
        ++counters.accepted;
        Client c;
        c.fd = fd;
        c.deadline = Clock::now() + std::chrono::milliseconds(options.requestTimeoutMs);
        clients.emplace(nextId++, std::move(c));
        // Called after each connection, so the pending ones exceed the bound by one at most, and
        // closing one is enough.
        DropOldestPendingBeyondBound();
    }
}

// Ids grow with time, so the first connection still in its request is the oldest.
void BroadcastServer::State::DropOldestPendingBeyondBound() {
    const auto pending = std::size_t(std::count_if(
        clients.begin(), clients.end(), [](const auto& e) { return e.second.phase == Phase::Request; }));
    // The newcomer is counted too; with a bound of 0 taken literally it would be closed as soon as
    // it arrived.
    if (pending <= std::max<std::size_t>(options.maxPendingRequests, 1))
        return;
    const auto oldest = std::find_if(clients.begin(), clients.end(),
                                     [](const auto& e) { return e.second.phase == Phase::Request; });
    CloseFd(oldest->second.fd);
    clients.erase(oldest);
}

// Reads until the socket has no more, the blank line that ends the header arrives, or the request
// grows too long. A partial request stays in c.request for the next round.
void BroadcastServer::State::ReadRequest(Client& c) {
    char buffer[2048];
    for (;;) {
        const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
        // The peer closed its side or the read failed. Closing with nothing to send makes the
        // Flush that follows return false, and Run then closes the socket.
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            c.phase = Phase::Closing;
            c.out.clear();
            c.sent = 0;
            return;
        }
        if (n < 0)
            return;
        c.request.append(buffer, std::size_t(n));
        // Looked for before the size is checked, so a request whose end came with the last read is
        // judged even if it is over the limit. With 8192 allowed and 2048 bytes a read, no more
        // than 10240 bytes are ever held.
        if (c.request.find("\r\n\r\n") != std::string::npos) {
            const int status = BroadcastRequestStatus(c.request, options.path);
            // This connection is still in Request and does not count itself: with maxClients at 8,
            // the eighth viewer finds 7 and is served, the ninth finds 8 and gets 503.
            Answer(c, status == 200 && Viewers() >= options.maxClients ? 503 : status);
            return;
        }
        if (c.request.size() > options.maxRequestBytes) {
            Answer(c, 431);
            return;
        }
    }
}

// Sends until the buffer is empty or the socket takes no more; Run polls for POLLOUT while bytes
// remain.
bool BroadcastServer::State::Flush(Client& c) {
    while (c.Pending() > 0) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error here; otherwise SIGPIPE
        // could end the process.
        const ssize_t n = ::send(c.fd, c.out.data() + c.sent, c.Pending(), MSG_NOSIGNAL);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        c.sent += std::size_t(n);
    }
    if (c.sent > 0 && c.sent == c.out.size()) {
        c.out.clear();
        c.sent = 0;
    } else if (c.sent > (1u << 20)) {
        c.out.erase(0, c.sent); // keep the buffer from growing at its front
        c.sent = 0;
    }
    // A Closing connection is finished once its answer is out; a Streaming one stays open with an
    // empty buffer.
    return c.phase != Phase::Closing || c.Pending() > 0;
}

BroadcastServer::BroadcastServer(BroadcastServerOptions options) : state_(std::make_shared<State>()) {
    state_->options = std::move(options);
}

BroadcastServer::~BroadcastServer() {
    Stop();
}

int BroadcastServer::Listen(const std::string& host, int port) {
    State& s = *state_;
    // A server that already listens refuses a second Listen until Stop has closed the first
    // socket.
    if (s.listenFd >= 0 || port < 0 || port > 65535)
        return EINVAL;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV | AI_PASSIVE;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found)
        return EADDRNOTAVAIL; // only numeric addresses: no name is looked up
    const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> owned(found, &::freeaddrinfo);
    int fd = ::socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return errno;
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(fd, found->ai_addr, found->ai_addrlen) != 0 || ::listen(fd, 128) != 0) {
        // Saved first, because close may change errno.
        const int error = errno;
        CloseFd(fd);
        return error;
    }
    // Asked back from the socket, since for port 0 the system chose the number.
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
    s.port = bound.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                                         : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
    s.wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (s.wakeFd < 0) {
        const int error = errno;
        CloseFd(fd);
        return error;
    }
    s.listenFd = fd;
    s.stopping = false;
    // Started last: Run uses both descriptors and the stopping flag from its first round.
    s.thread = std::thread([this] { Run(); });
    return 0;
}

int BroadcastServer::Port() const {
    std::lock_guard lock(state_->mutex);
    return state_->port;
}

// The flag is set under the lock, but the join happens without it, because Run needs the mutex to
// see the flag. Descriptors are closed only after the join, when poll no longer uses them. A
// second call finds no thread and nothing open.
void BroadcastServer::Stop() {
    State& s = *state_;
    {
        std::lock_guard lock(s.mutex);
        s.stopping = true;
    }
    s.Wake();
    if (s.thread.joinable())
        s.thread.join();
    std::lock_guard lock(s.mutex);
    for (auto& [id, c] : s.clients)
        CloseFd(c.fd);
    s.clients.clear();
    s.acceptPaused = false;
    CloseFd(s.listenFd);
    CloseFd(s.wakeFd);
}

std::vector<BroadcastClientId> BroadcastServer::Viewers() const {
    std::lock_guard lock(state_->mutex);
    std::vector<BroadcastClientId> viewers;
    for (const auto& [id, c] : state_->clients)
        if (c.phase == Phase::Streaming)
            viewers.push_back(id);
    return viewers;
}

BroadcastServerCounters BroadcastServer::Counters() const {
    std::lock_guard lock(state_->mutex);
    // The copy's connections, pending and queuedBytes are still 0, as the stored totals never
    // touch them, so the sums below start from nothing.
    BroadcastServerCounters counters = state_->counters;
    counters.connections = state_->clients.size();
    for (const auto& [id, c] : state_->clients) {
        counters.pending += c.phase == Phase::Request ? 1 : 0;
        counters.queuedBytes += c.Pending();
    }
    return counters;
}

bool BroadcastServer::Send(BroadcastClientId viewer, const std::uint8_t* bytes, std::size_t size) {
    State& s = *state_;
    {
        std::lock_guard lock(s.mutex);
        const auto it = s.clients.find(viewer);
        if (it == s.clients.end() || it->second.phase != Phase::Streaming)
            return false;
        Client& c = it->second;
        // Only unsent bytes count. With the default 16,777,216, a viewer holding 16,000,000 is
        // dropped when 1,000,000 more arrive. The socket is left for Run to close, which may be
        // polling it at this moment.
        if (c.Pending() + size > s.options.maxQueuedBytes) {
            // Too far behind: it goes now, with what it has not received.
            c.phase = Phase::Closing;
            c.out.clear();
            c.sent = 0;
        } else {
            c.out.append(reinterpret_cast<const char*>(bytes), size);
        }
    }
    s.Wake();
    return true;
}

// Each round builds the poll list under the lock, waits without it, then serves the clients and
// accepts new ones under it again.
void BroadcastServer::Run() {
    State& s = *state_;
    std::vector<pollfd> fds;
    std::vector<BroadcastClientId> ids;
    for (;;) {
        int timeoutMs = -1;
        {
            std::lock_guard lock(s.mutex);
            if (s.stopping)
                return;
            // While accepting pauses the listening socket is left out: it would wake at once.
            fds.assign({{s.acceptPaused ? -1 : s.listenFd, POLLIN, 0}, {s.wakeFd, POLLIN, 0}});
            ids.clear();
            const auto now = Clock::now();
            // Keeps the nearest of the times given, at most 60 s away: 4999.2 ms left gives 5000,
            // a later 120 lowers it to 120, and 300 leaves it there. With no time to wait for, -1
            // lets poll sleep until an event.
            const auto wakeAt = [&](Clock::time_point when) {
                // Rounded up: a wake before the time would only poll again.
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(when - now).count();
                timeoutMs = int(std::clamp<long long>(left, 0, timeoutMs < 0 ? 60000 : timeoutMs));
            };
            if (s.acceptPaused)
                wakeAt(s.acceptResume);
            for (auto& [id, c] : s.clients) {
                short events = c.phase == Phase::Request ? POLLIN : 0;
                // Closing asks for POLLOUT even with nothing queued, so that poll returns and the
                // connection gets removed.
                if (c.Pending() > 0 || c.phase == Phase::Closing)
                    events |= POLLOUT;
                fds.push_back({c.fd, events, 0});
                ids.push_back(id);
                if (c.phase != Phase::Streaming)
                    wakeAt(c.deadline);
            }
        }
        ::poll(fds.data(), nfds_t(fds.size()), timeoutMs);
        std::lock_guard lock(s.mutex);
        if (s.stopping)
            return;
        ++s.counters.rounds;
        if (fds[1].revents & POLLIN) {
            // Reading sets the eventfd back to zero; left unread, it would end every following
            // poll at once.
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t n = ::read(s.wakeFd, &count, sizeof count);
        }
        const auto now = Clock::now();
        bool closedAny = false;
        // Goes over every client, not just those with events, because deadlines and newly queued
        // bytes raise none of their own.
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const auto it = s.clients.find(ids[i]);
            if (it == s.clients.end())
                continue;
            Client& c = it->second;
            const short got = fds[i + 2].revents;
            // A Closing connection still goes through Flush, which ends it when the send fails or
            // nothing is left.
            bool keep = !(got & (POLLERR | POLLNVAL)) || c.phase == Phase::Closing;
            if (keep && c.phase == Phase::Request && (got & (POLLIN | POLLHUP)))
                s.ReadRequest(c);
            if (keep && c.phase != Phase::Streaming && now >= c.deadline)
                keep = false; // the request never came whole, or the answer was never read
            // Nothing is read from a viewer, so a hang-up shows only through poll's own flag.
            if (keep && (got & POLLHUP) && c.phase == Phase::Streaming)
                keep = false;
            if (keep)
                keep = s.Flush(c);
            if (!keep) {
                CloseFd(c.fd);
                s.clients.erase(it);
                closedAny = true;
            }
        }
        bool accept = (fds[0].revents & POLLIN) != 0;
        if (s.acceptPaused && (closedAny || now >= s.acceptResume)) {
            s.acceptPaused = false; // a descriptor came free, or it is time to try again
            accept = true;
        }
        // Comes after the client loop, so descriptors freed there can be used again, and new
        // connections are first polled in the next round.
        if (accept)
            s.Accept();
    }
}
