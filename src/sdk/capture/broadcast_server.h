#pragma once
// The broadcast's network side: a small HTTP/1.0 server that serves one live resource to a bounded
// number of viewers on the address the user chose. A viewer may only ask for the stream: the
// request is read to a bounded size within a bounded time, anything but "GET <stream path>" is
// answered with an error and closed, and nothing the viewer sends afterwards is read. Each viewer
// gets the bytes queued for it; one that falls too far behind is dropped rather than holding up the
// broadcast. The server runs a thread of its own; queuing bytes never blocks on the network.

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

private:
    struct State;
    void Run();
    std::shared_ptr<State> state_;
};
