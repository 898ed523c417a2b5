#include "files/tft_work_file.h"

#include <stdlib.h>

#include <string>

WorkFile::WorkFile(const std::filesystem::path& target) : target_(target) {
    // Saving over a link replaces the file it points to, not the link.
    std::error_code ec;
    if (std::filesystem::is_symlink(target, ec)) {
        const std::filesystem::path resolved = std::filesystem::weakly_canonical(target, ec);
        if (!ec)
            target_ = resolved;
    }
    const std::filesystem::path parent = target_.has_parent_path() ? target_.parent_path() : ".";
    std::string pattern = (parent / ("." + target_.filename().string() + ".XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr)
        return;
    folder_ = pattern;
    // A fixed, plain name: libraries that read their own syntax into names see nothing special here.
    workPath_ = folder_ / ("work" + target_.extension().string());
}

WorkFile::~WorkFile() {
    if (folder_.empty())
        return;
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
}

bool WorkFile::Commit() {
    if (!Valid())
        return false;
    std::error_code ec;
    const auto status = std::filesystem::status(target_, ec);
    if (!ec && std::filesystem::exists(status))
        std::filesystem::permissions(workPath_, status.permissions(), ec);
    std::filesystem::rename(workPath_, target_, ec);
    return !ec;
}
