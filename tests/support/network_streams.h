#pragma once
// Live network streams in tests, all on the loopback address: free ports, waiting until a port
// listens (read from the kernel's socket table, so the check itself never takes the one connection
// a server may be waiting for), an ffmpeg that serves or sends a stream, and ffprobe's view of one.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace testsupport {

// A port nothing is bound to right now (type SOCK_STREAM or SOCK_DGRAM).
inline int FreeLoopbackPort(int type = SOCK_STREAM) {
    const int fd = ::socket(AF_INET, type, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    int port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) == 0)
        port = ntohs(a.sin_port);
    if (fd >= 0)
        ::close(fd);
    return port;
}

// A TCP port on the loopback address that takes connections and never answers a word.
class SilentListener {
public:
    SilentListener() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof a;
        if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            ::listen(fd_, 4) == 0 && ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &length) == 0)
            port_ = ntohs(a.sin_port);
    }
    ~SilentListener() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;
    int Port() const { return port_; }

private:
    int fd_;
    int port_ = 0;
};

// Whether a TCP socket listens on the port (IPv4 or IPv6).
inline bool PortListens(int port) {
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream in(table);
        std::string line;
        std::getline(in, line); // the heading
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state;
            fields >> slot >> local >> remote >> state;
            const std::size_t colon = local.rfind(':');
            if (state == "0A" && colon != std::string::npos &&
                std::stoi(local.substr(colon + 1), nullptr, 16) == port)
                return true;
        }
    }
    return false;
}

// An outside program run for the length of a test; killed when it goes.
class ChildProgram {
public:
    ChildProgram(const QString& program, const QStringList& arguments) {
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start(program, arguments);
        process_.waitForStarted();
    }
    ~ChildProgram() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    bool Running() const { return process_.state() == QProcess::Running; }
    QString Output() { return QString::fromUtf8(process_.readAll()); }

private:
    QProcess process_;
};

// ffmpeg's test picture (size "WxH") at 15 frames per second for a minute, as MPEG-2 in a transport
// stream, sent to or served at `url` with the further output options.
inline QStringList FfmpegTestStream(const QString& size, const QStringList& outputOptions,
                                    const QString& url) {
    return QStringList{
               "-hide_banner", "-loglevel", "error", "-re",
               "-f",           "lavfi",     "-i",    QStringLiteral("testsrc=size=%1:rate=15").arg(size),
               "-t",           "60",        "-c:v",  "mpeg2video",
               "-f",           "mpegts"} +
           outputOptions + QStringList{url};
}

// ffmpeg's test picture (size "WxH") at 25 frames per second for a minute, encoded by `encoder`
// with a key frame every `keyInterval` frames (and no others), in a transport stream sent to
// `url`; it reports its progress ("frame=N" lines) on its output.
inline QStringList FfmpegKeyFrameStream(const QString& encoder, int keyInterval, const QString& size,
                                        const QString& url) {
    return QStringList{"-hide_banner",
                       "-loglevel",
                       "error",
                       "-progress",
                       "pipe:1",
                       "-re",
                       "-f",
                       "lavfi",
                       "-i",
                       QStringLiteral("testsrc=size=%1:rate=25").arg(size),
                       "-t",
                       "60",
                       "-c:v",
                       encoder,
                       "-g",
                       QString::number(keyInterval),
                       "-keyint_min",
                       QString::number(keyInterval),
                       "-sc_threshold",
                       "0",
                       "-f",
                       "mpegts",
                       url + QStringLiteral("?pkt_size=1316")};
}

// Whether ffmpeg's encoders include `encoder`.
inline bool FfmpegHasEncoder(const QString& encoder) {
    QProcess list;
    list.start(QStringLiteral("ffmpeg"), {"-hide_banner", "-encoders"});
    if (!list.waitForFinished(30000))
        return false;
    const QString out = QString::fromUtf8(list.readAllStandardOutput());
    return out.contains(QStringLiteral(" ") + encoder + QStringLiteral(" "));
}

// What ffprobe says of a stream's first video stream: "codec,width,height", empty when it could not
// read the stream.
inline QString ProbeVideoStream(const QString& url) {
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {"-v", "error", "-rw_timeout", "10000000", "-select_streams", "v:0", "-show_entries",
                 "stream=codec_name,width,height", "-of", "csv=p=0", url});
    if (!probe.waitForFinished(30000)) {
        probe.kill();
        probe.waitForFinished();
        return {};
    }
    // A transport stream lists its stream again under its program: the first line says it.
    return QString::fromUtf8(probe.readAllStandardOutput()).section(u'\n', 0, 0).trimmed();
}

} // namespace testsupport
