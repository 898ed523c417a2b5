// A download's bytes as the server sends them: pieces of any size against a limit. Whatever is kept
// is exactly what arrived, and never more than the limit is reserved.
// Input: the limit (2 bytes), then pieces, each a length byte and that many bytes.
#include "files/network/download_buffer.h"
#include "files/network/download.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    DownloadTransfer transfer;
    transfer.limit = std::size_t((data[0] << 8) | data[1]);
    data += 2;
    size -= 2;
    std::vector<std::uint8_t> sent;
    while (size > 0) {
        const std::size_t piece = std::min<std::size_t>(data[0], size - 1);
        char* bytes = reinterpret_cast<char*>(const_cast<std::uint8_t*>(data + 1));
        const std::size_t taken = DownloadWriteCallback(bytes, 1, piece, &transfer);
        if (taken != piece)
            break; // refused: the transfer ends
        sent.insert(sent.end(), data + 1, data + 1 + piece);
        if (transfer.buffer.reserved() > transfer.limit)
            __builtin_trap();
        data += piece + 1;
        size -= piece + 1;
    }
    if (transfer.tooLarge) {
        if (!transfer.buffer.empty() || transfer.buffer.reserved() != 0)
            __builtin_trap();
        return 0;
    }
    if (transfer.buffer.Take() != sent)
        __builtin_trap();
    return 0;
}
