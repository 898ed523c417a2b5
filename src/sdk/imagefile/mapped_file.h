#pragma once
// A read-only view of a whole regular file, mapped and read ahead at once.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace fotrix {

class MappedFile {
public:
    MappedFile() = default;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    // False, with error set, for a missing, unreadable, empty or non-regular file.
    bool Open(const std::filesystem::path& path, std::string& error);
    ~MappedFile();
    const std::uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }

private:
    int fd_ = -1;
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

} // namespace fotrix
