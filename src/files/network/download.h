#pragma once
// Fetching a whole file into memory over HTTP or HTTPS with libcurl on a worker thread. The record is
// shared (reference counted) by the caller, the progress dialog and the worker; the worker reports
// to the dialog only through posted messages.

#include "files/network/download_buffer.h"

#include <QString>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QObject;

// libcurl's codes that the callers tell apart.
inline constexpr int kDownloadOk = 0;
inline constexpr int kDownloadNoHandle = 2;    // CURLE_FAILED_INIT
inline constexpr int kDownloadHttpError = 22;  // CURLE_HTTP_RETURNED_ERROR
inline constexpr int kDownloadWriteError = 23; // CURLE_WRITE_ERROR
inline constexpr int kDownloadAborted = 42;    // CURLE_ABORTED_BY_CALLBACK: the user cancelled

// A download never holds more than this in memory; larger files are refused, not truncated.
inline constexpr std::size_t kDefaultDownloadLimit = std::size_t(512) << 20;
// Redirects followed (within http and https only) before the address is given up.
inline constexpr long kMaxDownloadRedirects = 8;

// When a transfer gives up on a server that does not answer.
struct DownloadPatience {
    long connectSeconds = 30; // to reach the server
    long stalledSeconds = 60; // with less than one byte a second arriving
};

struct DownloadTransfer {
    // Receives MSG_DOWNLOAD_PROGRESS; it must outlive the worker (the dialog joins it).
    QObject* dialog = nullptr;
    DownloadBuffer buffer{kDefaultDownloadLimit};
    std::string url;
    DownloadPatience patience;
    std::atomic<int> cancel{0};
    // An owner's stop flag, honoured like cancel (the updater's at exit); null when there is none.
    const std::atomic<bool>* stop = nullptr;
    int result = kDownloadOk;
    long httpStatus = 0;
    std::size_t limit = kDefaultDownloadLimit; // the buffer follows it as bytes arrive
    // Set when the file was larger than the limit: the transfer stopped and the buffer was dropped.
    std::atomic<bool> tooLarge{false};
};

// libcurl's global initialisation, once per process.
void EnsureCurlGlobalInit();

// The rules every web transfer of the program follows, set on a libcurl easy handle: http and https
// only (redirects too), TLS peer and host checks, the patience's time-outs, HTTP errors as failures.
void ConfigureWebTransfer(void* curlHandle, const std::string& url, const DownloadPatience& patience);

// The thread procedure: one transfer of the record's URL, then "finished" posted to the dialog.
void DownloadWorker(const std::shared_ptr<DownloadTransfer>& transfer);

// libcurl's callbacks (the record is the user pointer).
std::size_t DownloadWriteCallback(char* data, std::size_t size, std::size_t count, void* transfer);
int DownloadProgressCallback(void* transfer, std::int64_t downloadTotal, std::int64_t downloaded,
                             std::int64_t uploadTotal, std::int64_t uploaded);

// Percentage shown for downloaded of total bytes (total > 0).
int DownloadPercent(std::int64_t downloaded, std::int64_t total);

// libcurl's text for a result code.
QString CurlErrorText(int code);
// Why a transfer failed, in the program's words ("the server stopped answering").
QString DownloadCauseText(int code, long httpStatus);
// What the user is told about a finished transfer: the address and the cause in the program's words
// (libcurl's own text goes to the log); empty for a file received and for a cancel.
QString DownloadFailureText(const DownloadTransfer& transfer);

// The limit new downloads get (tests lower it).
std::size_t DownloadLimit();
void SetDownloadLimitForTesting(std::size_t limit);
// The patience new downloads get (tests shorten it).
DownloadPatience CurrentDownloadPatience();
void SetDownloadPatienceForTesting(const DownloadPatience& patience);
