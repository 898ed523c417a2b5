/*
 * Runs one libcurl transfer on a worker thread and gathers the body in the shared record.
 * DownloadWorker configures an easy handle, and while curl_easy_perform runs, libcurl calls back:
 * the write callback appends bytes and enforces the size limit, the progress callback watches the
 * stop flags and posts percentages. Either can end the transfer by its return value. The outcome
 * is left in the result, the HTTP status, the too-large flag and the buffer, from which
 * DownloadFailureText makes the user's message.
 */
#include "files/network/download.h"

#include "platform/main_messages.h"
#include "platform/messages.h"
#include "sdk/lngx/lngx.h"

#include <QLocale>

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

std::atomic<std::size_t> g_downloadLimit{kDefaultDownloadLimit};
DownloadPatience g_patience; // set by tests before any download starts

struct CurlEasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;

void RefuseAsTooLarge(DownloadTransfer& t) {
    t.tooLarge = true;
    // Nothing of an oversized file is kept: a partial image would only mislead.
    t.buffer.Clear();
}

void ConfigureTransfer(CURL* curl, DownloadTransfer* t) {
    ConfigureWebTransfer(curl, t->url, t->patience);
    // libcurl does not call the progress callback by default; without this line a cancel would go
    // unnoticed.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &DownloadWriteCallback);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, t);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &DownloadProgressCallback);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, t);
}

} // namespace

void ConfigureWebTransfer(void* curlHandle, const std::string& url, const DownloadPatience& patience) {
    CURL* curl = curlHandle;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // Keeps libcurl from using signals for its time-outs, which do not suit a program with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // An address typed, dropped, passed on the command line or named by the update manifest reaches
    // only web servers, never local files or other protocols libcurl happens to speak.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxDownloadRedirects);
    // A server that never answers or stops sending ends the transfer instead of the wait.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, patience.connectSeconds);
    // The two options work as a pair: less than 1 byte a second for stalledSeconds on end gives up
    // the transfer. No limit is set on the total time, so a slow but moving download may take as
    // long as it needs.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, patience.stalledSeconds);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // An error page is not the file asked for: the server's status is reported instead.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
}

void EnsureCurlGlobalInit() {
    // call_once makes a second thread wait until the first has finished the initialisation, so no
    // worker creates its handle too early.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_ALL); });
}

std::size_t DownloadWriteCallback(char* data, std::size_t size, std::size_t count, void* transfer) {
    if (!data || size == 0 || count == 0)
        return size * count;
    auto* t = static_cast<DownloadTransfer*>(transfer);
    const std::size_t bytes = size * count;
    // Written with a subtraction so that no sum can overflow; the first test keeps limit - bytes
    // from wrapping below zero. With a limit of 100, 90 held and 20 arriving, 90 > 80 refuses the
    // data.
    if (bytes > t->limit || t->buffer.size() > t->limit - bytes) {
        RefuseAsTooLarge(*t);
        return 0; // libcurl ends the transfer with a write error
    }
    // Append checks the buffer's own limit, so it must first be given the record's, which may
    // differ from the one the buffer was built with.
    t->buffer.SetLimit(t->limit);
    if (!t->buffer.Append(reinterpret_cast<const std::uint8_t*>(data), bytes)) {
        t->buffer.Clear(); // no memory left for it
        return 0;
    }
    return bytes;
}

int DownloadPercent(std::int64_t downloaded, std::int64_t total) {
    // An unknown length gives 0 and avoids a division by zero. 50 of 200 gives 25; the clamp holds
    // counts beyond the announced total at 100.
    if (total <= 0)
        return 0;
    return int(std::clamp<std::int64_t>(downloaded * 100 / total, 0, 100));
}

int DownloadProgressCallback(void* transfer, std::int64_t downloadTotal, std::int64_t downloaded,
                             std::int64_t, std::int64_t) {
    auto* t = static_cast<DownloadTransfer*>(transfer);
    if (t->cancel.load() || (t->stop && t->stop->load()))
        return -1;
    if (downloadTotal > 0 && std::uint64_t(downloadTotal) > t->limit) {
        // The announced length already says it will not fit: stop before receiving it.
        RefuseAsTooLarge(*t);
        return -1;
    }
    // A total of 0 means the length is not known, so no percentage is posted. The last argument 0
    // marks progress; DownloadWorker sends 1 there when it is done.
    if (downloadTotal != 0 && t->dialog)
        PostScopeMessage(t->dialog, msg::MSG_DOWNLOAD_PROGRESS, DownloadPercent(downloaded, downloadTotal),
                         0);
    return 0;
}

void DownloadWorker(const std::shared_ptr<DownloadTransfer>& transfer) {
    DownloadTransfer& t = *transfer;
    EnsureCurlGlobalInit();
    if (CurlEasy curl{curl_easy_init()}) {
        ConfigureTransfer(curl.get(), &t);
        t.result = int(curl_easy_perform(curl.get()));
        curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &t.httpStatus);
    } else {
        t.result = kDownloadNoHandle;
    }
    // A transfer that broke off may have left bytes behind; after this, a buffer with content goes
    // with a successful result.
    if (t.result != kDownloadOk)
        t.buffer.Clear();
    // Posted last, when result, status and buffer are final: the worker writes nothing to the
    // record afterwards.
    if (t.dialog)
        PostScopeMessage(t.dialog, msg::MSG_DOWNLOAD_PROGRESS, 0, 1);
}

QString CurlErrorText(int code) {
    return QString::fromUtf8(curl_easy_strerror(CURLcode(code)));
}

QString DownloadCauseText(int code, long httpStatus) {
    switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
        return lngx_string("ids_downloadcause_notweb");
    case CURLE_TOO_MANY_REDIRECTS:
        return lngx_string("ids_downloadcause_redirects");
    case CURLE_OPERATION_TIMEDOUT:
        return lngx_string("ids_downloadcause_timeout");
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
        return lngx_string("ids_downloadcause_unreachable");
    case CURLE_HTTP_RETURNED_ERROR:
        return lngx_format("ids_downloadcause_refused", {QString::number(httpStatus)});
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        return lngx_string("ids_downloadcause_broken");
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
        return lngx_string("ids_downloadcause_identity");
    default:
        return lngx_string("ids_downloadcause_other");
    }
}

QString DownloadFailureText(const DownloadTransfer& t) {
    QString cause;
    // Tested before the result code, because a refusal from the progress callback ends with
    // kDownloadAborted, the same code as a cancel, and would otherwise give no text. The default
    // limit reads as 512 MB.
    if (t.tooLarge) {
        cause = lngx_format(
            "ids_downloadtoolarge",
            {QLocale::c().formattedDataSize(qint64(t.limit), 0, QLocale::DataSizeTraditionalFormat)});
    } else if (t.result == kDownloadOk && t.buffer.empty()) {
        cause = lngx_string("ids_downloadempty");
    } else if (t.result == kDownloadOk || t.result == kDownloadAborted) {
        return {};
    } else {
        // The transfer library's own words help whoever reads the log, not the user.
        qWarning("download of %s: %s (HTTP %ld)", t.url.c_str(), qPrintable(CurlErrorText(t.result)),
                 t.httpStatus);
        cause = DownloadCauseText(t.result, t.httpStatus);
    }
    return lngx_format("ids_downloadfailed", {QString::fromStdString(t.url), cause});
}

std::size_t DownloadLimit() {
    return g_downloadLimit.load();
}

void SetDownloadLimitForTesting(std::size_t limit) {
    g_downloadLimit = limit;
}

DownloadPatience CurrentDownloadPatience() {
    return g_patience;
}

void SetDownloadPatienceForTesting(const DownloadPatience& patience) {
    g_patience = patience;
}
