#pragma once
// The bytes of a download as they arrive, never more than a limit. They are kept in blocks that are
// filled in turn, so growing never copies what arrived before: an answer refused at the limit took
// at most the limit (plus one block), not the twice that a doubling buffer reaches.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class DownloadBuffer {
public:
    explicit DownloadBuffer(std::size_t limit = 0) : limit_(limit) {}

    void SetLimit(std::size_t limit) { limit_ = limit; }
    std::size_t limit() const { return limit_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // Bytes of memory the blocks take (never more than the limit).
    std::size_t reserved() const;

    // Appends the bytes; false (keeping what it had) when they would pass the limit or memory ran out.
    bool Append(const std::uint8_t* data, std::size_t count);
    // Gives back the memory at once.
    void Clear();
    // Everything received in one piece; the buffer is empty afterwards. Each block is released as
    // soon as it is copied, so the peak stays near one copy of the file.
    std::vector<std::uint8_t> Take();

private:
    struct Block {
        std::unique_ptr<std::uint8_t[]> bytes;
        std::size_t capacity = 0;
        std::size_t used = 0;
    };
    std::size_t NextBlockSize(std::size_t wanted) const;

    std::size_t limit_;
    std::size_t size_ = 0;
    std::vector<Block> blocks_;
};
