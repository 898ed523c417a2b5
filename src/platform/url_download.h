#pragma once
// Downloading a web address while a progress dialog shows: a service the files module offers through
// the module host, used by File > Open of an address.

#include <QString>

#include <cstdint>
#include <vector>

class QWidget;

// A finished download of a web address.
struct UrlDownload {
    bool complete = false; // the whole file arrived
    std::vector<std::uint8_t> bytes;
    QString failure; // what to tell the user; empty when there is nothing to say (a cancel)
};

class UrlDownloader {
public:
    virtual ~UrlDownloader() = default;
    virtual UrlDownload Download(const QString& url, QWidget* parent) = 0;
};
