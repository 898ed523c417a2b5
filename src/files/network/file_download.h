#pragma once
// Fetching a web address into a file with libcurl, on the caller's thread, continuing a partial file
// where it stopped. The transfer follows the same rules as every download (download.h).

#include "files/network/download.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <string>

struct FileDownloadRequest {
    std::string url;
    QString path; // the local file; what it already holds is continued
    DownloadPatience patience = CurrentDownloadPatience();
    std::uint64_t limit = kDefaultDownloadLimit; // a file growing past this is refused
    const std::atomic<bool>* stop = nullptr;     // ends the transfer when set
};

struct FileDownloadResult {
    int result = kDownloadOk; // libcurl's code
    long httpStatus = 0;
    bool restarted = false; // the server sent the whole file again instead of the rest
    bool ok() const { return result == kDownloadOk; }
};

// On failure (or an empty answer) the local file is deleted: a broken download leaves nothing behind.
FileDownloadResult DownloadToFile(const FileDownloadRequest& request);
