/*
 * Checks live broadcasting from both ends: the HTTP server with its request, address and size
 * rules, and the network source that receives a stream. Small socket helpers play the viewer, so
 * the server is tried over real loopback connections. A fixture runs a simulated camera,
 * broadcasts it and opens a second session on the broadcast's address to compare the pictures. The
 * stream source tests run against closed ports, a silent listener or an ffmpeg child, and gather
 * callbacks in a mutex-guarded record that the test thread polls. Ports are picked at run time,
 * and what needs an outside tool is skipped when that tool is missing.
 */
#include "platform/camera_source_kind.h"
#include "platform/win32_types.h"
#include "sdk/capture/broadcast_address.h"
#include "sdk/capture/broadcast_encoder.h"
#include "sdk/capture/broadcast_server.h"
#include "sdk/capture/network_stream_source.h"
#include "sdk/capture/vcore.h"
#include "sdk/capture/vcore_broadcast.h"
#include "sdk/capture/vcore_stream.h"
#include "support/network_streams.h"
#include "support/test_support.h"

#include <QCoreApplication>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

using testsupport::WaitFor;

const QString kLoopback = QStringLiteral("127.0.0.1");

// A client connection to the loopback address; -1 when refused.
int Connect(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(std::uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A failed connect still leaves the socket open, so it is closed here; on success the caller
    // owns the descriptor and must close it.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// What the server sends until it closes or what came ends with `last` (10 s at most).
std::string Receive(int fd, const std::string& last = {}) {
    std::string got;
    char buffer[4096];
    pollfd p{fd, POLLIN, 0};
    // The ten seconds bound each wait for data, not the whole call: the limit starts afresh after
    // every chunk. With an empty `last` only a close, an error or a silent spell ends the loop.
    while ((last.empty() || !got.ends_with(last)) && ::poll(&p, 1, 10000) > 0) {
        // Zero means the peer closed and a negative value an error; both end the loop, and the
        // bytes gathered so far are still returned.
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        got.append(buffer, std::size_t(n));
    }
    return got;
}

// Sends one request and reads until the server closes, so it suits refusals, which end the
// connection; a served stream would keep it reading. A refused connection gives an empty string,
// which fails any check on the status line. MSG_NOSIGNAL keeps a server that closes early from
// killing the test process with SIGPIPE.
std::string Ask(int port, const std::string& request) {
    const int fd = Connect(port);
    if (fd < 0)
        return {};
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string answer = Receive(fd);
    ::close(fd);
    return answer;
}

// The query after the path is ignored, so "/live.ts?t=5" is still the stream, but a longer path
// such as "/live.ts/../x" is compared as it stands and not resolved. A known path with another
// method gives 405, and a request line without a version gives 400.
TEST(BroadcastRequest, OnlyAGetOfTheStreamIsServed) {
    const std::pair<const char*, int> cases[] = {
        {"GET /live.ts HTTP/1.1\r\nHost: x\r\n\r\n", 200},
        {"GET / HTTP/1.0\r\n\r\n", 200},
        {"GET /live.ts?t=5 HTTP/1.1\r\n\r\n", 200},
        {"GET /etc/passwd HTTP/1.1\r\n\r\n", 404},
        {"GET /live.ts/../x HTTP/1.1\r\n\r\n", 404},
        {"POST /live.ts HTTP/1.1\r\n\r\n", 405},
        {"HEAD /live.ts HTTP/1.1\r\n\r\n", 405},
        {"GET /live.ts\r\n\r\n", 400},
        {"\r\n\r\n", 400},
    };
    for (const auto& [request, status] : cases)
        EXPECT_EQ(BroadcastRequestStatus(request, "/live.ts"), status) << request;
}

TEST(BroadcastAddress, NumericAddressesAndTheirStreamAddress) {
    EXPECT_TRUE(IsNumericHostAddress(QStringLiteral("127.0.0.1")));
    // Blanks around the address are accepted, as a user may type them.
    EXPECT_TRUE(IsNumericHostAddress(QStringLiteral(" 192.168.1.20 ")));
    EXPECT_TRUE(IsNumericHostAddress(QStringLiteral("::1")));
    EXPECT_FALSE(IsNumericHostAddress(QStringLiteral("localhost")));
    EXPECT_FALSE(IsNumericHostAddress(QStringLiteral("300.1.1.1")));
    EXPECT_FALSE(IsNumericHostAddress(QString()));
    EXPECT_EQ(BroadcastUrl(QStringLiteral("127.0.0.1"), 8090),
              QStringLiteral("http://127.0.0.1:8090/live.ts"));
    // An IPv6 address needs brackets in a URL, or its colons could not be told from the one before
    // the port.
    EXPECT_EQ(BroadcastUrl(QStringLiteral("::1"), 80), QStringLiteral("http://[::1]:80/live.ts"));
    const QStringList hosts = BroadcastHostChoices();
    // Checked with ASSERT because front() and back() need a filled list, and the two ends are
    // expected to be different entries.
    ASSERT_GE(hosts.size(), 2);
    EXPECT_EQ(hosts.front(), kLoopback) << "loopback is offered first";
    EXPECT_EQ(hosts.back(), QStringLiteral("0.0.0.0"));
}

// Pictures that fit keep their size apart from odd sides, which round down: 641x481 gives 640x480.
// Larger ones shrink by one factor for both sides: 2592x1944 is limited by its height, 1080/1944 =
// 5/9, and 2592 * 5/9 = 1440.
TEST(BroadcastEncoderSize, LargePicturesFitFullHdWithEvenSides) {
    const struct {
        int w, h, outW, outH;
    } cases[] = {
        {640, 480, 640, 480}, {641, 481, 640, 480}, {3840, 2160, 1920, 1080}, {2592, 1944, 1440, 1080}};
    for (const auto& c : cases) {
        int w = 0, h = 0;
        BroadcastEncoder::BroadcastSize(c.w, c.h, &w, &h);
        EXPECT_EQ(w, c.outW) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.outH) << c.w << "x" << c.h;
    }
}

TEST(BroadcastServerTest, AnswersRequestsAndDropsWhatIsNotTheStream) {
    BroadcastServerOptions options;
    options.maxClients = 1;
    // Small enough for the over-long request below to pass it: "GET /" and 400 letters make 405
    // bytes. That request has no blank line at its end, so the server must refuse it on size
    // alone, without waiting for the rest.
    options.maxRequestBytes = 256;
    BroadcastServer server(options);
    // Port 0 lets the system choose a free port, so parallel runs do not collide; Port() then
    // tells which one it was.
    ASSERT_EQ(server.Listen("127.0.0.1", 0), 0);
    const int port = server.Port();
    ASSERT_GT(port, 0);
    EXPECT_TRUE(Ask(port, "POST /live.ts HTTP/1.1\r\n\r\n").starts_with("HTTP/1.0 405"));
    EXPECT_TRUE(Ask(port, "GET /secret HTTP/1.1\r\n\r\n").starts_with("HTTP/1.0 404"));
    EXPECT_TRUE(Ask(port, "GET /" + std::string(400, 'a')).starts_with("HTTP/1.0 431"));

    // A viewer gets the header and then what is queued for it, in order.
    const int viewer = Connect(port);
    ASSERT_GE(viewer, 0);
    const std::string get = "GET /live.ts HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    ::send(viewer, get.data(), get.size(), MSG_NOSIGNAL);
    // The server takes the viewer on its own time. Without this wait the second request could
    // claim the only place and the viewer would get the 503.
    ASSERT_TRUE(WaitFor([&] { return server.Viewers().size() == 1; }, 10000));
    // One viewer is all this server takes: a second is told so.
    EXPECT_TRUE(Ask(port, get).starts_with("HTTP/1.0 503"));
    const std::string payload = "transport stream bytes";
    ASSERT_TRUE(server.Send(server.Viewers().front(), reinterpret_cast<const std::uint8_t*>(payload.data()),
                            payload.size()));
    // The connection stays open after the payload, so reading has to stop at the payload's last
    // bytes instead of at a close.
    const std::string answer = Receive(viewer, payload);
    EXPECT_TRUE(answer.starts_with("HTTP/1.0 200 OK\r\n")) << answer;
    EXPECT_NE(answer.find("Content-Type: video/mp2t\r\n"), std::string::npos);
    // The payload must follow the header's blank line directly, with nothing put in between.
    EXPECT_TRUE(answer.ends_with("\r\n\r\n" + payload)) << answer;

    // A viewer that leaves is gone for the broadcast too.
    ::close(viewer);
    const auto id = server.Viewers().front();
    // A close by the peer takes a moment to be noticed, so sending is tried again until it fails
    // for this id and the viewer list is empty in the same round.
    EXPECT_TRUE(WaitFor(
        [&] {
            return !server.Send(id, reinterpret_cast<const std::uint8_t*>("x"), 1) &&
                   server.Viewers().empty();
        },
        10000));
    server.Stop();
    EXPECT_LT(Connect(port), 0) << "a stopped server listens no more";
}

TEST(BroadcastServerTest, AViewerThatFallsBehindIsDropped) {
    BroadcastServerOptions options;
    // Four of the 1024-byte blocks below fill this queue, so the viewer is dropped soon after the
    // socket's own buffers stop taking data.
    options.maxQueuedBytes = 4096;
    BroadcastServer server(options);
    ASSERT_EQ(server.Listen("127.0.0.1", 0), 0);
    const int viewer = Connect(server.Port());
    const std::string get = "GET /live.ts HTTP/1.1\r\n\r\n";
    ::send(viewer, get.data(), get.size(), MSG_NOSIGNAL);
    ASSERT_TRUE(WaitFor([&] { return server.Viewers().size() == 1; }, 10000));
    const BroadcastClientId id = server.Viewers().front();
    // The viewer reads nothing: once the socket's buffers and the queue are full it goes.
    const std::vector<std::uint8_t> block(1024, 0x47);
    bool gone = false;
    // The bound only keeps a server that never drops the viewer from looping forever: 100000
    // blocks of 1024 bytes are about 100 MB, far more than the socket buffers and the queue are
    // meant to hold.
    for (int i = 0; i < 100000 && !gone; ++i)
        gone = !server.Send(id, block.data(), block.size());
    EXPECT_TRUE(gone);
    ::close(viewer);
}

// Listen returns 0 or a positive errno value. `first` has to stay alive and listening while
// `second` tries the same port. The last address belongs to a range reserved for documentation, so
// no interface of this machine should carry it.
TEST(BroadcastServerTest, AnAddressInUseOrNotOfThisMachineIsRefused) {
    BroadcastServer first;
    ASSERT_EQ(first.Listen("127.0.0.1", 0), 0);
    BroadcastServer second;
    EXPECT_EQ(second.Listen("127.0.0.1", first.Port()), EADDRINUSE);
    BroadcastServer named;
    EXPECT_EQ(named.Listen("localhost", 0), EADDRNOTAVAIL) << "names are never looked up";
    BroadcastServer foreign;
    EXPECT_EQ(foreign.Listen("192.0.2.1", 0), EADDRNOTAVAIL);
}

// A simulated camera running in a session of the capture library, small frames.
class LibraryBroadcastTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The divisor and the stream options take no session handle, so they outlast a single
        // test: this one is put back to 1 in TearDown, and the options are reset to their defaults
        // below.
        vcore_set_simulated_sensor_divisor(8);
        camera =
            vcore_device(nullptr, nullptr,
                         {QStringLiteral("sim:microscope"), QStringLiteral("Simulated Microscope Camera"),
                          int(CameraSourceKind::UsbCamera)});
        ASSERT_NE(camera, nullptr);
        ASSERT_EQ(vcore_start(camera, nullptr, 0, 0, 0, 0, 0), 0);
        // Waiting for a first frame means that the tests start with a known picture size and
        // something to grab.
        ASSERT_TRUE(WaitFor([&] { return vcore_frame_count(camera) >= 1; }));
        vcore_set_stream_options(StreamOpenOptions{});
    }
    // The receiver goes first, since it reads from the camera's broadcast. It is null in tests
    // that opened none, and a test that stops the camera itself must null the pointer so that the
    // handle is not stopped twice.
    void TearDown() override {
        vcore_stop(receiver);
        vcore_stop(camera);
        vcore_set_simulated_sensor_divisor(1);
    }
    // The newest frame of a session, 24-bit.
    std::vector<std::uint8_t> Grab(HVCORE h, int* width, int* height) {
        vcore_video_size(h, width, height);
        // Room for the header, the rows and some spare. Rows of a 24-bit bitmap are padded to four
        // bytes, and the four extra pixels per row more than cover that: a width of 5 needs 16
        // bytes and gets 27.
        std::vector<std::uint8_t> block(sizeof(BITMAPINFOHEADER) + std::size_t(*width + 4) * *height * 3 +
                                        64);
        BITMAPINFOHEADER header{};
        std::memcpy(block.data(), &header, sizeof header);
        // The size passed is the room for pixels, without the header. A failed grab gives an empty
        // vector, which callers must check before averaging.
        return vcore_grabber(h, block.data(), nullptr, block.size() - sizeof header, kCaptureRGB24, 0, 0, 0,
                             0, 0)
                   ? block
                   : std::vector<std::uint8_t>{};
    }

    HVCORE camera = nullptr;
    HVCORE receiver = nullptr;
};

// Averages every byte behind the header, colour channels alike. The spare bytes that Grab adds
// count too, and where they are still zero they pull the mean slightly down, for both pictures
// compared. The block must be longer than the header, or the division is by zero.
double MeanOfPixels(const std::vector<std::uint8_t>& block) {
    double sum = 0;
    for (std::size_t i = sizeof(BITMAPINFOHEADER); i < block.size(); ++i)
        sum += block[i];
    return sum / double(block.size() - sizeof(BITMAPINFOHEADER));
}

TEST_F(LibraryBroadcastTest, FfprobeAndOurOwnReaderReceiveTheLivePicture) {
    ASSERT_EQ(vcore_fbroadcasting(camera), 0);
    ASSERT_EQ(vcore_start_broadcast_at(camera, kLoopback, 0), 0);
    EXPECT_EQ(vcore_fbroadcasting(camera), 1);
    // A second start on a broadcasting session is refused with a negative errno value, unlike the
    // server's Listen, which returns positive ones.
    EXPECT_EQ(vcore_start_broadcast_at(camera, kLoopback, 0), -EBUSY);
    const int port = vcore_broadcast_port(camera);
    ASSERT_GT(port, 0);
    int width = 0, height = 0;
    vcore_video_size(camera, &width, &height);
    // The expected size comes from the encoder's own rule applied to the camera's size, so the
    // test holds for whatever size the simulated sensor has.
    int sentWidth = 0, sentHeight = 0;
    BroadcastEncoder::BroadcastSize(width, height, &sentWidth, &sentHeight);
    const QString url = BroadcastUrl(kLoopback, port);

    // Without ffprobe only this outside check falls away; the library's own reader is still
    // tested.
    if (testsupport::HaveTool("ffprobe")) {
        EXPECT_EQ(testsupport::ProbeVideoStream(url),
                  QStringLiteral("h264,%1,%2").arg(sentWidth).arg(sentHeight));
    }

    receiver = vcore_device(nullptr, nullptr, {url, url, int(CameraSourceKind::Broadcast)});
    ASSERT_NE(receiver, nullptr);
    ASSERT_EQ(vcore_start(receiver, nullptr, 0, 0, 0, 0, 0), 0);
    // Frames arriving prove that the stream was opened and decoded, so the size asked for next is
    // that of the received picture.
    ASSERT_TRUE(WaitFor([&] { return vcore_frame_count(receiver) >= 5; }));
    int w = 0, h = 0;
    ASSERT_EQ(vcore_video_size(receiver, &w, &h), 1);
    EXPECT_EQ(w, sentWidth);
    EXPECT_EQ(h, sentHeight);
    // The received picture is the camera's scene: its brightness within a few levels.
    int cw = 0, ch = 0, rw = 0, rh = 0;
    const std::vector<std::uint8_t> sent = Grab(camera, &cw, &ch);
    const std::vector<std::uint8_t> got = Grab(receiver, &rw, &rh);
    ASSERT_FALSE(sent.empty());
    ASSERT_FALSE(got.empty());
    // An exact match cannot be expected: the two grabs happen at different moments, and the
    // received picture went through lossy compression.
    EXPECT_NEAR(MeanOfPixels(got), MeanOfPixels(sent), 12);

    // Stopping ends the viewers' streams and the listening.
    EXPECT_EQ(vcore_stop_broadcast(camera), 0);
    EXPECT_EQ(vcore_fbroadcasting(camera), 0);
    EXPECT_EQ(vcore_broadcast_port(camera), 0);
    EXPECT_LT(Connect(port), 0);
    // A stop with no broadcast running is reported with -1 and changes nothing the test depends
    // on.
    EXPECT_EQ(vcore_stop_broadcast(camera), -1);
}

TEST_F(LibraryBroadcastTest, AStoppedSessionEndsItsBroadcast) {
    ASSERT_EQ(vcore_start_broadcast_at(camera, kLoopback, 0), 0);
    // The port must be read while the session still runs; afterwards the handle is no longer used.
    const int port = vcore_broadcast_port(camera);
    vcore_stop(camera);
    camera = nullptr;
    EXPECT_LT(Connect(port), 0);
}

// The events of a stream source, kept for the test thread.
struct StreamEvents {
    // Guards `failures` and `opened`, which the callbacks write while the test thread reads them.
    // `frames` is atomic instead, since the frame handlers raise it without taking the lock.
    std::mutex mutex;
    std::vector<std::int32_t> failures;
    Resolution opened;
    std::atomic<int> frames{0};

    // The callbacks hold a pointer to this object, so it must outlive the source's use of them.
    // The looping tests declare it before the source, which is therefore destroyed first.
    NetworkStreamEvents Callbacks() {
        return {[this](Resolution size) {
                    std::lock_guard lock(mutex);
                    opened = size;
                },
                [this](std::int32_t code) {
                    std::lock_guard lock(mutex);
                    failures.push_back(code);
                }};
    }
    // Returns a copy made under the lock, so the caller can look through it while more failures
    // are added.
    std::vector<std::int32_t> Failures() {
        std::lock_guard lock(mutex);
        return failures;
    }
    Resolution Opened() {
        std::lock_guard lock(mutex);
        return opened;
    }
};

TEST(NetworkStream, NothingAnsweringEndsWithAClearCodeAndStopIsPrompt) {
    // A port nobody listens on refuses at once; a listener that never answers runs into the
    // time-out; an address given no time-out at all still ends when the window stops it.
    const int closed = testsupport::FreeLoopbackPort();
    const testsupport::SilentListener listener;
    ASSERT_GT(listener.Port(), 0);
    const int silent = listener.Port();
    // A closed TCP port answers with a refusal, while a listener that accepts but stays quiet can
    // only be told by the clock. UDP has no connection to refuse, so a missing sender looks like
    // silence as well.
    const struct {
        QString url;
        std::int32_t code;
    } cases[] = {
        {QStringLiteral("rtsp://127.0.0.1:%1/camera").arg(closed), VideoFileError::kRefused},
        {QStringLiteral("http://127.0.0.1:%1/live.ts").arg(closed), VideoFileError::kRefused},
        {QStringLiteral("http://127.0.0.1:%1/live.ts").arg(silent), VideoFileError::kNoAnswer},
        {QStringLiteral("rtsp://127.0.0.1:%1/camera").arg(silent), VideoFileError::kNoAnswer},
        {QStringLiteral("udp://127.0.0.1:%1").arg(testsupport::FreeLoopbackPort(SOCK_DGRAM)),
         VideoFileError::kNoAnswer},
    };
    for (const auto& c : cases) {
        StreamEvents events;
        StreamOpenOptions options;
        // One second keeps the silent cases short; the 20 s allowed below is only an upper limit
        // for a slow machine.
        options.timeoutMs = 1000;
        NetworkStreamSource source(c.url.toStdString(), options);
        source.SetEvents(events.Callbacks());
        ASSERT_TRUE(source.Start([&](const FramePtr&) { ++events.frames; }));
        ASSERT_TRUE(WaitFor([&] { return !events.Failures().empty(); }, 20000)) << c.url.toStdString();
        EXPECT_EQ(events.Failures().front(), c.code) << c.url.toStdString();
        // No stream was opened, so the source must still report no size.
        EXPECT_EQ(source.VideoSize().width, 0);
    }
    StreamOpenOptions patient;
    // One hour, far beyond the test's own run, so only Stop can end the wait.
    patient.timeoutMs = 3600 * 1000;
    NetworkStreamSource waiting(QStringLiteral("http://127.0.0.1:%1/live.ts").arg(silent).toStdString(),
                                patient);
    StreamEvents events;
    waiting.SetEvents(events.Callbacks());
    ASSERT_TRUE(waiting.Start({}));
    waiting.Stop(); // returns: the wait on the network was interrupted
    EXPECT_TRUE(events.Failures().empty()) << "a stopped source reports nothing";
}

TEST(NetworkStream, StreamsThatFfmpegSendsOrServesPlay) {
    if (!testsupport::HaveTool("ffmpeg"))
        GTEST_SKIP() << "needs ffmpeg";
    for (const bool served : {false, true}) {
        // TCP and UDP have separate port spaces, so the free port must be sought with the socket
        // type that the stream will use.
        const int port = testsupport::FreeLoopbackPort(served ? SOCK_STREAM : SOCK_DGRAM);
        const QString url = served ? QStringLiteral("http://127.0.0.1:%1/live.ts").arg(port)
                                   : QStringLiteral("udp://127.0.0.1:%1").arg(port);
        StreamEvents events;
        NetworkStreamSource source(url.toStdString(), StreamOpenOptions{});
        source.SetEvents(events.Callbacks());
        std::unique_ptr<testsupport::ChildProgram> ffmpeg;
        if (served) {
            // ffmpeg serves one viewer: it must listen before the source connects.
            ffmpeg = std::make_unique<testsupport::ChildProgram>(
                QStringLiteral("ffmpeg"),
                testsupport::FfmpegTestStream(QStringLiteral("176x144"), {QStringLiteral("-listen"), "1"},
                                              url));
            // Also ends when ffmpeg exits early, so that a failed start shows at once; the next
            // check tells the two apart and prints ffmpeg's output.
            ASSERT_TRUE(WaitFor([&] { return testsupport::PortListens(port) || !ffmpeg->Running(); }, 20000));
            ASSERT_TRUE(ffmpeg->Running()) << ffmpeg->Output().toStdString();
            ASSERT_TRUE(source.Start([&](const FramePtr&) { ++events.frames; }));
        } else {
            // The receiver binds the port; ffmpeg sends to it from then on.
            ASSERT_TRUE(source.Start([&](const FramePtr&) { ++events.frames; }));
            ffmpeg = std::make_unique<testsupport::ChildProgram>(
                QStringLiteral("ffmpeg"),
                testsupport::FfmpegTestStream(QStringLiteral("176x144"), {},
                                              url + QStringLiteral("?pkt_size=1316")));
        }
        // A failure ends the wait as well as five frames do, which saves the full 30 s; the check
        // after it tells which of them it was.
        ASSERT_TRUE(WaitFor([&] { return events.frames >= 5 || !events.Failures().empty(); }, 30000))
            << url.toStdString() << " " << ffmpeg->Output().toStdString();
        EXPECT_TRUE(events.Failures().empty()) << url.toStdString();
        EXPECT_EQ(events.Opened().width, 176) << url.toStdString();
        EXPECT_EQ(events.Opened().height, 144);
        EXPECT_EQ(source.VideoSize().width, 176);
        // ffmpeg is declared after the source and so is destroyed before it; stopping here keeps
        // the source from outliving its sender while still reading.
        source.Stop();
    }
}

// Waits until ffmpeg (run with "-progress pipe:1") reports it encoded at least `frames` frames.
bool WaitUntilEncoded(testsupport::ChildProgram& ffmpeg, int frames) {
    QString seen;
    return WaitFor(
               [&] {
                   // Nothing else runs Qt's event loop on this thread during the wait, so pending
                   // events are handled here.
                   QCoreApplication::processEvents();
                   seen += ffmpeg.Output();
                   // Only the last report counts. For "frame=  61" and a line break, the text
                   // after the six characters of "frame=" up to the line end is trimmed to 61. A
                   // number cut off in the middle reads too low, never too high, so the wait
                   // simply goes on.
                   const qsizetype at = seen.lastIndexOf(QStringLiteral("frame="));
                   // An exit of ffmpeg ends the wait early, and the final Running() check turns
                   // that into a false result, even if enough frames had been reported.
                   return !ffmpeg.Running() ||
                          (at >= 0 && seen.mid(at + 6).section(u'\n', 0, 0).trimmed().toInt() >= frames);
               },
               30000) &&
           ffmpeg.Running();
}

TEST(NetworkStream, AStreamJoinedBetweenKeyFramesPlaysFromTheNextOne) {
    // The receiver joins after the first key frame went by (60 frames in; the encoder's look-ahead
    // holds the first bytes back a while), so nothing decodes until the next one at frame 100:
    // longer than the time-out for silence, which the arriving bytes keep putting off. H.264 and
    // HEVC say nothing of their picture size before a key frame either.
    if (!testsupport::HaveTool("ffmpeg"))
        GTEST_SKIP() << "needs ffmpeg";
    for (const char* name : {"libx264", "libx265"}) {
        const QString encoder = QString::fromLatin1(name);
        if (!testsupport::FfmpegHasEncoder(encoder)) {
            std::printf("skipped %s: ffmpeg has no such encoder\n", qPrintable(encoder));
            // A missing encoder leaves out only its own codec; the other one is still tested.
            continue;
        }
        const int port = testsupport::FreeLoopbackPort(SOCK_DGRAM);
        const QString url = QStringLiteral("udp://127.0.0.1:%1").arg(port);
        testsupport::ChildProgram ffmpeg(QStringLiteral("ffmpeg"),
                                         testsupport::FfmpegKeyFrameStream(encoder, 100, "320x240", url));
        // ffmpeg can send before anything is bound to the port: UDP needs no receiver, and what
        // goes out until then, the first key frame included, is lost.
        ASSERT_TRUE(WaitUntilEncoded(ffmpeg, 60)) << ffmpeg.Output().toStdString();
        StreamEvents events;
        StreamOpenOptions options;
        // Must be shorter than the gap to the next key frame for the test to mean anything. At 25
        // frames a second, as 1000 frames in forty seconds give in the next test, the 40 frames
        // from 60 to 100 take about 1.6 s.
        options.timeoutMs = 1000;
        NetworkStreamSource source(url.toStdString(), options);
        source.SetEvents(events.Callbacks());
        ASSERT_TRUE(source.Start([&](const FramePtr&) { ++events.frames; }));
        ASSERT_TRUE(WaitFor([&] { return events.frames >= 5 || !events.Failures().empty(); }, 60000))
            << encoder.toStdString();
        // The message is evaluated only when the expectation fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(events.Failures().empty())
            << encoder.toStdString() << " " << std::hex << events.Failures().front() << " "
            << source.StartFailureDetail();
        EXPECT_EQ(events.Opened().width, 320) << encoder.toStdString();
        EXPECT_EQ(events.Opened().height, 240) << encoder.toStdString();
        source.Stop();
    }
}

TEST(NetworkStream, AStreamWithNoPictureInTimeSaysWhatCame) {
    // Key frames forty seconds apart and three seconds to find one: the failure names the container
    // and codec that came, and is no "nothing answered".
    if (!testsupport::HaveTool("ffmpeg"))
        GTEST_SKIP() << "needs ffmpeg";
    if (!testsupport::FfmpegHasEncoder(QStringLiteral("libx264")))
        GTEST_SKIP() << "ffmpeg has no libx264 encoder";
    const int port = testsupport::FreeLoopbackPort(SOCK_DGRAM);
    const QString url = QStringLiteral("udp://127.0.0.1:%1").arg(port);
    testsupport::ChildProgram ffmpeg(QStringLiteral("ffmpeg"),
                                     testsupport::FfmpegKeyFrameStream("libx264", 1000, "320x240", url));
    ASSERT_TRUE(WaitUntilEncoded(ffmpeg, 60)) << ffmpeg.Output().toStdString();
    StreamEvents events;
    StreamOpenOptions options;
    options.timeoutMs = 1000;
    // A limit of its own, because arriving bytes keep putting off the one for silence. Joining at
    // about frame 60 leaves some 940 frames, over 37 s, to the next key frame, so this limit is
    // reached first.
    options.firstPictureTimeoutMs = 3000;
    NetworkStreamSource source(url.toStdString(), options);
    source.SetEvents(events.Callbacks());
    ASSERT_TRUE(source.Start([&](const FramePtr&) { ++events.frames; }));
    ASSERT_TRUE(WaitFor([&] { return events.frames > 0 || !events.Failures().empty(); }, 60000));
    // Exactly one report is required, and checking that first also makes front() valid on the next
    // line.
    ASSERT_EQ(events.Failures().size(), 1u);
    EXPECT_EQ(events.Failures().front(), VideoFileError::kNoPicture);
    // The source keeps the code it reported, so it can be asked for without having listened to the
    // events.
    EXPECT_EQ(source.StartFailureCode(), VideoFileError::kNoPicture);
    const std::string detail = source.StartFailureDetail();
    EXPECT_NE(detail.find("MPEG-TS"), std::string::npos) << detail;
    EXPECT_NE(detail.find("H.264"), std::string::npos) << detail;
    EXPECT_EQ(events.frames, 0);
}

} // namespace
