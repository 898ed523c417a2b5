// A viewer's request to the broadcast server, as any peer on the network may send it. Whatever the
// bytes, the answer is one of the statuses the server knows, and only a GET of the stream is served.
#include "sdk/capture/broadcast_server.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string request(reinterpret_cast<const char*>(data), size);
    const int status = BroadcastRequestStatus(request, "/live.ts");
    if (status != 200 && status != 400 && status != 404 && status != 405)
        __builtin_trap();
    if (status == 200 && request.compare(0, 4, "GET ") != 0)
        __builtin_trap();
    return 0;
}
