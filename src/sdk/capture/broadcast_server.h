#pragma once
// The broadcast's network side: a small HTTP/1.0 server that serves one live resource to a bounded
// number of viewers on the address the user chose. A viewer may only ask for the stream: the
// request is read to a bounded size within a bounded time, anything but "GET <stream path>" is
// answered with an error and closed, and nothing the viewer sends afterwards is read. Each viewer
// gets the bytes queued for it; one that falls too far behind is dropped rather than holding up the
// broadcast. Connections still sending their request are bounded in number and time, and a process
// out of descriptors pauses accepting rather than spinning on a socket that stays readable. The
// server runs a thread of its own; queuing bytes never blocks on the network.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using BroadcastClientId = std::uint64_t;

struct BroadcastServerOptions {
    std::string path = "/live.ts";          // the stream's path ("/" serves it too)
    std::string contentType = "video/mp2t"; // its media type
    std::size_t maxClients = 8;             // viewers beyond this are answered 503
    std::size_t maxQueuedBytes = 16u << 20; // a viewer holding more unsent bytes is dropped
    std::size_t maxRequestBytes = 8192;     // a longer request is answered 431
    int requestTimeoutMs = 5000;            // a request not complete by then is closed
    // Connections whose request has not come whole; a new one beyond this closes the oldest of them,
    // so that idle connections cannot hold every descriptor of the process.
    std::size_t maxPendingRequests = 32;
    // When the system gives no descriptor for a new connection (EMFILE, ENFILE, ENOBUFS, ENOMEM) the
    // listening socket stays readable: accepting waits this long, or until a connection closes.
    int acceptPauseMs = 100;
};

// What the server holds and has done, for tests and diagnostics.
struct BroadcastServerCounters {
    std::size_t connections = 0;    // open now, of any kind
    std::size_t pending = 0;        // of them, still sending their request
    std::size_t queuedBytes = 0;    // not yet sent, over every viewer
    std::uint64_t accepted = 0;     // connections taken since Listen
    std::uint64_t acceptPauses = 0; // times accepting paused for want of descriptors or memory
    std::uint64_t rounds = 0;       // times the server's thread woke
};

// What one request asks, as the server judges it: the status it answers (200 for the stream).
int BroadcastRequestStatus(const std::string& request, const std::string& streamPath);

class BroadcastServer {
public:
    explicit BroadcastServer(BroadcastServerOptions options = {});
    ~BroadcastServer();
    BroadcastServer(const BroadcastServer&) = delete;
    BroadcastServer& operator=(const BroadcastServer&) = delete;

    // Binds to a numeric IPv4 or IPv6 address and a port (0: any free port) and starts serving;
    // 0 on success, else the system error number (EADDRINUSE, EADDRNOTAVAIL, EACCES ...).
    int Listen(const std::string& host, int port);
    // The port bound to (0 before Listen).
    int Port() const;
    // Closes every connection and ends the thread.
    void Stop();

    // Viewers that asked for the stream and are still connected, oldest first.
    std::vector<BroadcastClientId> Viewers() const;
    // Queues bytes for a viewer; false when it is gone (closed, or dropped for falling behind).
    bool Send(BroadcastClientId viewer, const std::uint8_t* bytes, std::size_t size);
    BroadcastServerCounters Counters() const;

private:
    struct State;
    void Run();
    std::shared_ptr<State> state_;
};
