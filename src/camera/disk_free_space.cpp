/*
 * Reads a folder's free space without throwing and scales it: 1610612736 bytes are 1536 whole
 * mebibytes, which gives 1.5.
 */
#include "camera/disk_free_space.h"

#include <system_error>

double GibibytesOfFreeBytes(std::uintmax_t bytes) {
    return double(bytes >> 20) / 1024.0;
}

double FreeGibibytes(const std::filesystem::path& folder) {
    std::error_code error;
    const std::filesystem::space_info space = std::filesystem::space(folder, error);
    if (error)
        return 0;
    return GibibytesOfFreeBytes(space.available);
}
