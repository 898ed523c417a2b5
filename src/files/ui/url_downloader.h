#pragma once
// The downloader of web addresses the files module offers through the module host: the progress
// dialog runs the transfer, and its record becomes the caller's bytes or failure text.

#include "platform/url_download.h"

class DialogUrlDownloader final : public UrlDownloader {
public:
    UrlDownload Download(const QString& url, QWidget* parent) override;
};
