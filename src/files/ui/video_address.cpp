/*
 * Sorts a typed address into local file, web address or live stream, and fetches a web video into
 * a temporary copy. An http or https address can pass both IsWebVideoAddress and
 * IsLiveStreamAddress, so it takes the second test to tell a stream from a download.
 * DownloadVideoFile keeps one copy at a time and returns its path.
 */
#include "files/ui/video_address.h"

#include "files/network/url_video_copy.h"
#include "files/ui/open_video.h"
#include "platform/module_host.h"
#include "platform/url_download.h"
#include "sdk/lngx/lngx.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <memory>

std::optional<QString> LocalVideoPathOfAddress(const QString& address) {
    // Tested first, since a drive path such as C:/a.avi would otherwise parse as an address with
    // the scheme c.
    if (QDir::isAbsolutePath(address))
        return address;
    const QUrl url(address, QUrl::StrictMode);
    if (url.isValid() && url.isLocalFile() && (url.host().isEmpty() || url.host() == u"localhost"))
        return url.toLocalFile();
    return std::nullopt;
}

bool IsWebVideoAddress(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == u"http" || scheme == u"https");
}

bool IsLiveStreamAddress(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (scheme == u"rtsp" || scheme == u"rtsps" || scheme == u"rtp" || scheme == u"udp")
        return true;
    if (scheme != u"http" && scheme != u"https")
        return false;
    // A web address names a video file to download when its name ends as a video file's does.
    const QString name = url.fileName();
    // A pattern such as "*.avi" loses its star and then matches clip.AVI, which makes the address
    // a download and not a stream.
    for (const QString& pattern : VideoPatternList(false).split(u';'))
        if (name.endsWith(pattern.mid(1), Qt::CaseInsensitive))
            return false;
    return true;
}

std::optional<QString> DownloadVideoFile(const QString& address, QWidget* parent, QString* failure) {
    failure->clear();
    ModuleHost* host = ActiveModuleHost();
    UrlDownloader* downloader = host ? host->Find<UrlDownloader>() : nullptr;
    if (!downloader) {
        *failure = lngx_string("ids_urlnotplayable").arg(address);
        return std::nullopt;
    }
    const UrlDownload download = downloader->Download(address, parent);
    if (!download.complete) {
        *failure = download.failure;
        return std::nullopt;
    }
    // The copy lives until the next download or the end of the run (or the next start's sweep,
    // when the run is killed).
    static std::unique_ptr<UrlVideoCopyFolder> folder;
    // The old folder goes before the new one is made, and only after a download has succeeded; a
    // failed download leaves the earlier copy in place.
    folder.reset();
    folder = std::make_unique<UrlVideoCopyFolder>(QDir::tempPath());
    // A path ending in a slash, such as /clips/, has no file name, and the copy is then called
    // "video".
    QString name = QFileInfo(QUrl(address).fileName()).fileName();
    if (name.isEmpty())
        name = QStringLiteral("video");
    QFile copy(folder->filePath(name));
    const auto size = qint64(download.bytes.size());
    // A write of fewer bytes than the download holds counts as a failure too.
    if (!folder->valid() || !copy.open(QIODevice::WriteOnly) ||
        copy.write(reinterpret_cast<const char*>(download.bytes.data()), size) != size) {
        *failure = lngx_string("ids_videocopyfailed").arg(address, copy.errorString());
        return std::nullopt;
    }
    return copy.fileName();
}
