/*
 * Turns a finished transfer into the result the caller sees; a transfer that ends well but brings
 * no bytes is not complete.
 */
#include "files/ui/url_downloader.h"

#include "files/network/download.h"
#include "files/ui/download_dialog.h"

UrlDownload DialogUrlDownloader::Download(const QString& url, QWidget* parent) {
    const std::shared_ptr<DownloadTransfer> transfer = RunUrlDownload(url, parent);
    UrlDownload download;
    download.failure = DownloadFailureText(*transfer);
    download.bytes = transfer->buffer.Take();
    download.complete = transfer->result == kDownloadOk && !download.bytes.empty();
    return download;
}
