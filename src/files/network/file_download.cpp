/*
 * Appends a web transfer to a local file through libcurl's easy interface. DownloadToFile opens
 * the target with its position at the end, and that position decides whether Transfer asks for the
 * whole content or for the rest. While curl_easy_perform runs on the calling thread, libcurl hands
 * received data to WriteToFile and polls StopCheck; either can end the transfer. If the server
 * cannot continue, the file is emptied and Transfer runs a second time.
 */
#include "files/network/file_download.h"

#include <QFile>

#include <curl/curl.h>

#include <memory>

namespace {

constexpr long kReceiveBuffer = 512L * 1024;

struct CurlEasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

struct FileSink {
    QFile* file = nullptr;
    std::uint64_t limit = 0;
};

// libcurl takes a return value other than the offered byte count as a write error and ends the
// transfer, so a refused or short write comes back as a failed result.
std::size_t WriteToFile(char* data, std::size_t size, std::size_t count, void* user) {
    auto* sink = static_cast<FileSink*>(user);
    const std::size_t bytes = size * count;
    // The first test keeps the subtraction from wrapping below zero. The position includes the
    // part kept from an earlier run, so the limit covers the whole file: with limit 100 and
    // position 90, 10 bytes pass (90 > 90 is false) and 11 do not (90 > 89).
    if (bytes > sink->limit || std::uint64_t(sink->file->pos()) > sink->limit - bytes)
        return 0;
    return sink->file->write(data, qint64(bytes)) == qint64(bytes) ? bytes : 0;
}

// A nonzero return makes libcurl abort the transfer. The flag is atomic so that another thread can
// set it during the transfer; a null flag means the transfer cannot be stopped this way.
int StopCheck(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* stop = static_cast<const std::atomic<bool>*>(user);
    return stop && stop->load() ? -1 : 0;
}

int Transfer(const FileDownloadRequest& request, QFile& file, long* httpStatus) {
    std::unique_ptr<CURL, CurlEasyDeleter> curl(curl_easy_init());
    if (!curl)
        return kDownloadNoHandle;
    // libcurl keeps a bare pointer to this sink, so it must outlive curl_easy_perform.
    FileSink sink{&file, request.limit};
    ConfigureWebTransfer(curl.get(), request.url, request.patience);
    // Large reads mean fewer writes of the file: a setup of hundreds of megabytes arrives at disk speed.
    curl_easy_setopt(curl.get(), CURLOPT_BUFFERSIZE, kReceiveBuffer);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &WriteToFile);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &sink);
    // libcurl leaves progress reporting off by default; without this line StopCheck would not be
    // called.
    curl_easy_setopt(curl.get(), CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl.get(), CURLOPT_XFERINFOFUNCTION, &StopCheck);
    curl_easy_setopt(curl.get(), CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(request.stop));
    if (file.pos() > 0)
        curl_easy_setopt(curl.get(), CURLOPT_RESUME_FROM_LARGE, curl_off_t(file.pos()));
    const int result = int(curl_easy_perform(curl.get()));
    // Read after failures too, because DownloadToFile needs the status to recognise a refused
    // range. A second transfer overwrites the first one's value.
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, httpStatus);
    return result;
}

} // namespace

FileDownloadResult DownloadToFile(const FileDownloadRequest& request) {
    FileDownloadResult out;
    EnsureCurlGlobalInit();
    QFile file(request.path);
    // ReadWrite creates a missing file and keeps the content of an existing one.
    if (!file.open(QIODevice::ReadWrite) || !file.seek(file.size())) {
        out.result = kDownloadWriteError;
        return out;
    }
    // Must be noted before Transfer, whose writes move the position.
    const bool resuming = file.pos() > 0;
    out.result = Transfer(request, file, &out.httpStatus);
    // A server that does not continue at the offset (a whole 200 answer, or a range it refuses) gets
    // the file asked for again from its start.
    if (resuming && (out.result == CURLE_RANGE_ERROR || out.httpStatus == 416)) {
        out.restarted = true;
        // With the position back at 0, the second Transfer sets no resume offset and asks for
        // everything.
        if (!file.resize(0) || !file.seek(0))
            out.result = kDownloadWriteError;
        else
            out.result = Transfer(request, file, &out.httpStatus);
    }
    const bool empty = file.size() == 0;
    // Closed before the removal below, since Windows does not delete a file that is held open.
    file.close();
    if (out.ok() && empty)
        out.result = CURLE_GOT_NOTHING;
    if (!out.ok())
        QFile::remove(request.path);
    return out;
}
