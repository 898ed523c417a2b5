// Opening by drops, by the open-path message and by URL, as the running program routes them: the
// main window's drop targets, the document-open entry, the download dialog against a local web
// server, and pictures checked against what OpenCV wrote.

#include "config/app_identity.h"
#include "files/network/download.h"
#include "files/refused_files.h"
#include "files/ui/download_dialog.h"
#include "files/ui/file_command_dialogs.h"
#include "files/ui/file_drops.h"
#include "files/ui/open_video.h"
#include "main/scope_app.h"
#include "main/startup_foundation.h"
#include "mainframe/ui/mainframe.h"
#include "mainframe/ui/status_bar.h"
#include "platform/command_ids.h"
#include "platform/main_messages.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "sdk/capture/vcore.h"
#include "sdk/lngx/lngx.h"
#include "support/main_app_fixture.h"
#include "support/test_images.h"
#include "support/test_support.h"
#include "view/ui/playback_frame.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

#include <QApplication>
#include <QDialog>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <zlib.h>

#include <cstring>
#include <map>

namespace {

using testsupport::MatOf;
using testsupport::Pump;
using testsupport::SameImage;
using testsupport::TestPicture;

// Sends files, pictures and web addresses to the running main window and inspects the windows,
// texts and messages that result. OpenDropsTest supplies temporary files, drag helpers and a
// filter that catches video requests; UrlOpenTest and WebVideoTest add TinyHttpServer, which
// answers from the test's own event loop. Opening is largely posted work, so checks come after
// Pump or WaitFor. The download limit, the patience and the dialog hooks outlive a single test, so
// fixtures set them back.
QByteArray PngBytes(const cv::Mat& picture) {
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(cv::imencode(".png", picture, bytes));
    // Passing pointer and length makes a copy that keeps zero bytes and outlives the local vector.
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

// Compresses in one deflate call, which requires an output buffer large enough for the whole
// result from the start.
QByteArray Gzip(const QByteArray& data) {
    z_stream z{};
    // Window bits of 15 plus 16 tell zlib to write a gzip header and trailer, matching the
    // Content-Encoding the server announces.
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    QByteArray out(int(deflateBound(&z, uLong(data.size()))) + 32, '\0');
    // zlib's input pointer may lack const, but deflate just reads from it.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    // With Z_FINISH and enough room, one call ends the stream; another result would mean the
    // buffer was too small.
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    // The unused tail has to go, or it would be sent and counted in Content-Length.
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

// A web server of a few fixed answers on the loopback interface, served by the test's own event loop
// (which the modal download dialog keeps running).
class TinyHttpServer : public QObject {
public:
    // One prepared reply. If fewer bytes are sent than the head announces, holdOpen decides
    // whether the client meets a closed connection or a silent one.
    struct Answer {
        QByteArray head; // status line and headers, without the blank line
        QByteArray body;
        qsizetype bodyBytesSent = -1; // -1: the whole body
        bool holdOpen = false;        // keep the connection open after sending
    };

    TinyHttpServer() {
        // Port 0 lets the system choose a free port, which Url reads back.
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            // One signal may cover several waiting connections, so the queue is emptied.
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                s->setParent(this);
                connect(s, &QTcpSocket::readyRead, this, [this, s] { Serve(s); });
            }
        });
    }
    // The path is compared byte for byte with the request's target, so a query and percent escapes
    // belong in it. Adding the same path again replaces the answer.
    void Add(const QByteArray& path, Answer answer) { answers_[path] = std::move(answer); }
    QString Url(const QString& path) const {
        // The path is filled in last, so an escape such as %20 inside it is not mistaken for a
        // place marker.
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
    }
    QByteArray lastRequest() const { return lastRequest_; }
    // Runs once the bytes of a held answer are written, letting a test act while the download is
    // still waiting.
    std::function<void()> onHeld;

private:
    // Gathers a request until its headers are complete, then sends the answer registered for its
    // path, or a 404.
    void Serve(QTcpSocket* s) {
        // A request may arrive in pieces, so the part read so far is kept on its own socket, apart
        // from other connections.
        QByteArray request = s->property("request").toByteArray() + s->readAll();
        s->setProperty("request", request);
        // The blank line ends the headers; until it arrives, a later readyRead continues the
        // request.
        if (!request.contains("\r\n\r\n"))
            return;
        lastRequest_ = request;
        // The line "GET /web.png HTTP/1.1" yields "/web.png" at index 1. A line without a space
        // yields an empty path, which ends in the 404.
        const QByteArray path = request.split(' ').value(1);
        Answer a{"HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close", "not found"};
        if (const auto it = answers_.find(path); it != answers_.end())
            a = it->second;
        s->write(a.head + "\r\n\r\n");
        // A limit cuts the body while the head stays as written, so a test can announce more than
        // it sends.
        s->write(a.bodyBytesSent < 0 ? a.body : a.body.left(a.bodyBytesSent));
        s->flush();
        if (a.holdOpen) {
            if (onHeld)
                onHeld();
            // Returning without disconnecting leaves the client waiting for the remaining bytes.
            return;
        }
        // Qt closes the connection after the pending bytes are written, so the answer is not cut
        // off here.
        s->disconnectFromHost();
    }

    QTcpServer server_;
    std::map<QByteArray, Answer> answers_;
    QByteArray lastRequest_;
};

// The length is announced as given and not measured. Extra headers must start with their own line
// break, because they follow the number directly.
QByteArray OkHead(qsizetype length, const QByteArray& extra = {}) {
    return "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\nContent-Length: " +
           QByteArray::number(length) + extra;
}

// Catches the main window's open-video message (its handler belongs to the video windows).
class VideoRequests : public QObject {
public:
    // The tests expect lParam 0 for a video file and 1 for an address.
    struct Request {
        QString text;
        std::intptr_t lParam;
    };
    std::vector<Request> seen;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != ScopeMessageEvent::EventType())
            return false;
        auto* m = static_cast<ScopeMessageEvent*>(e);
        if (m->message() != msg::MSG_OPEN_VIDEO)
            return false;
        // Taking the payload moves the text out of the message into this pointer, which frees it;
        // a message without one is recorded as an empty string.
        const std::unique_ptr<QString> text = m->takePayload<QString>();
        seen.push_back({text ? *text : QString(), m->lParam()});
        // Returning true stops the message here, so the main window does not go on to open a
        // video.
        return true;
    }
};

class OpenDropsTest : public MainAppFixture {
protected:
    OpenDropsTest() : MainAppFixture("ScopeDropTest") {}

    void SetUp() override {
        MainAppFixture::SetUp();
        // A failed ASSERT in the base leaves just that function, so this one must stop by itself
        // before using the main window.
        if (HasFatalFailure())
            return;
        main().installEventFilter(&videos_);
    }
    void TearDown() override {
        // A test may have named an image window as the current video frame; that is cleared before
        // the base takes the application down.
        main().setCurrentVideoFrame(nullptr);
        MainAppFixture::TearDown();
        // Limit and patience are global settings, so they return to their defaults even if a test
        // stopped halfway.
        SetDownloadLimitForTesting(kDefaultDownloadLimit);
        SetDownloadPatienceForTesting({});
    }
    // The filter is removed after the windows have closed, so a video message sent during closing
    // is still caught.
    void CloseWindows() override {
        MainAppFixture::CloseWindows();
        main().removeEventFilter(&videos_);
    }

    // OpenCV picks the file format from the name's extension.
    QString WritePicture(const QString& name, const cv::Mat& picture) {
        const QString path = dir_.filePath(name);
        EXPECT_TRUE(cv::imwrite(path.toStdString(), picture));
        return path;
    }
    // Makes a file that exists and is not empty but holds no valid content, for cases decided by
    // name.
    QString Touch(const QString& name) {
        QFile f(dir_.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        return f.fileName();
    }
    // Builds the address list a file manager would offer. The files need not exist, since paths
    // are merely turned into addresses.
    static std::unique_ptr<QMimeData> FileDrag(const QStringList& files) {
        auto mime = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const QString& f : files)
            urls << QUrl::fromLocalFile(f);
        mime->setUrls(urls);
        return mime;
    }
    // The action the target offers when the drag enters it (IgnoreAction: refused).
    // The action the target offers when the drag enters it (IgnoreAction: refused); the drag then
    // leaves again, as a real one does unless it drops.
    static Qt::DropAction Enter(QWidget* target, const QMimeData& mime) {
        const Qt::DropAction action = EnterOnly(target, mime);
        QDragLeaveEvent leave;
        QApplication::sendEvent(target, &leave);
        return action;
    }
    // A drag that enters and drops; a refused drag cannot drop.
    static bool Drop(QWidget* target, const QMimeData& mime) {
        // The entering event comes first because a real source delivers no drop to a target that
        // refused it.
        if (EnterOnly(target, mime) == Qt::IgnoreAction) {
            QDragLeaveEvent leave;
            QApplication::sendEvent(target, &leave);
            return false;
        }
        QDropEvent drop(QPointF(4, 4), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                        Qt::NoModifier);
        drop.ignore();
        QApplication::sendEvent(target, &drop);
        // The opening that a drop sets off may be posted, so events run before the caller looks
        // for windows.
        Pump();
        return drop.isAccepted();
    }
    static Qt::DropAction EnterOnly(QWidget* target, const QMimeData& mime) {
        QDragEnterEvent enter(QPoint(4, 4), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                              Qt::NoModifier);
        // The event starts out refused, so an accepted state afterwards must come from a handler.
        enter.ignore();
        QApplication::sendEvent(target, &enter);
        // The action counts only together with acceptance, since an event carries some action even
        // when it was refused.
        return enter.isAccepted() ? enter.dropAction() : Qt::IgnoreAction;
    }
    // Opens a path as other windows ask the main window to.
    void OpenPath(const QString& path) {
        PostOpenPath(path);
        Pump();
    }

    QTemporaryDir dir_;
    VideoRequests videos_;
};

class AstronomyDropsTest : public OpenDropsTest {
protected:
    // GoogleTest runs the constructor before SetUp, so the mode is chosen before the application
    // starts.
    AstronomyDropsTest() { astronomy_ = true; }
};

TEST_F(OpenDropsTest, DroppedListOpensOnlyTheImageAndTheStatusBarTakesDropsToo) {
    const cv::Mat picture = TestPicture(31, 19);
    const QString png = WritePicture(QStringLiteral("cells.png"), picture);
    const QString txt = Touch(QStringLiteral("notes.txt"));
    // The text file stands first, so a check of the first entry alone would refuse the list.
    const auto mime = FileDrag({txt, png});

    // A file of no kind this program opens is taken only to say so.
    EXPECT_TRUE(Drop(&main(), *FileDrag({txt})));
    Pump();
    ASSERT_EQ(answers().warnings.size(), 1u);
    EXPECT_EQ(answers().warnings[0], RefusedFilesMessage({txt}, false));
    EXPECT_TRUE(Frames().empty());
    // Clearing here makes the later count of one warning belong to the mixed list alone.
    answers().warnings.clear();
    // Accepted because of the second file; the source is told "copy", never "move".
    EXPECT_EQ(Enter(&main(), *mime), Qt::CopyAction);
    {
        // A source that offers only "move" would delete its file after the drop: refused.
        QDragEnterEvent moveOnly(QPoint(4, 4), Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        moveOnly.ignore();
        QApplication::sendEvent(&main(), &moveOnly);
        EXPECT_FALSE(moveOnly.isAccepted());
        QDragLeaveEvent leave;
        QApplication::sendEvent(&main(), &leave);
    }
    EXPECT_TRUE(Drop(&main(), *mime));
    ASSERT_EQ(Frames().size(), 1u);
    const CScopeView* view = Frames()[0]->View();
    ASSERT_NE(view->Document().Image(), nullptr);
    EXPECT_TRUE(SameImage(MatOf(*view->Document().Image()), picture));
    EXPECT_EQ(view->Document().Path(), png);
    ASSERT_EQ(answers().warnings.size(), 1u); // the text file of the list
    EXPECT_EQ(answers().warnings[0], RefusedFilesMessage({txt}, false));

    // A new name is needed, since dropping the first file again would just activate its window.
    const QString second = WritePicture(QStringLiteral("second.png"), picture);
    EXPECT_EQ(Enter(main().statusBarEx(), *FileDrag({second})), Qt::CopyAction);
    EXPECT_TRUE(Drop(main().statusBarEx(), *FileDrag({second})));
    EXPECT_EQ(Frames().size(), 2u);
}

TEST_F(OpenDropsTest, OwnFormatsFollowTheMode) {
    // None of these files is created, so the answer on entering has to rest on the name.
    EXPECT_EQ(Enter(&main(), *FileDrag({dir_.filePath(QStringLiteral("a.tft"))})), Qt::CopyAction);
    // Taken, to say that they open in the astronomy configuration.
    EXPECT_EQ(Enter(&main(), *FileDrag({dir_.filePath(QStringLiteral("a.fit"))})), Qt::CopyAction);
    EXPECT_EQ(Enter(&main(), *FileDrag({dir_.filePath(QStringLiteral("a.ser"))})), Qt::CopyAction);
}

TEST_F(OpenDropsTest, AstronomyFilesSayTheyOpenInTheAstronomyConfiguration) {
    const QString fits = Touch(QStringLiteral("m31.fits"));
    // The capital suffix checks that letter case does not matter.
    const QString ser = Touch(QStringLiteral("jupiter.SER"));
    EXPECT_TRUE(Drop(&main(), *FileDrag({fits})));
    OpenPath(ser); // the command line's and the open-path message's road
    // The drop spoke first and the posted path second, which fixes which text names which file.
    ASSERT_EQ(answers().informs.size(), 2u);
    EXPECT_TRUE(answers().informs[0].contains(QStringLiteral("astronomy configuration")))
        << answers().informs[0].toStdString();
    EXPECT_TRUE(answers().informs[0].contains(fits));
    EXPECT_TRUE(answers().informs[1].contains(ser));
    // Names from the build setup mean nothing to a user, so they must not appear in the texts.
    for (const QString& said : answers().informs)
        for (const char* developers : {"SCOPE_CONFIG", "scripts/", "build/"})
            EXPECT_FALSE(said.contains(QLatin1String(developers))) << said.toStdString();
    EXPECT_TRUE(answers().warnings.empty());
    EXPECT_TRUE(Frames().empty()) << "no window opens, not even an empty one";
}

TEST_F(OpenDropsTest, NamesThatAreNotUtf8KeepTheirBytesAndShowLossily) {
    const cv::Mat picture = TestPicture(12, 9);
    // The bytes FF and FE cannot occur in UTF-8. The name is built as bytes, because a QString
    // could not carry them unchanged.
    const QByteArray raw = QFile::encodeName(dir_.path()) + "/cells-\xff\xfe.png";
    ASSERT_TRUE(cv::imwrite(raw.toStdString(), picture));
    // As a file manager offers it: the bytes percent-encoded in the address.
    auto mime = std::make_unique<QMimeData>();
    // Leaving the slash out of the encoding keeps the folders intact, while the two odd bytes
    // become %FF%FE.
    mime->setUrls({QUrl::fromEncoded("file://" + raw.toPercentEncoding("/"))});
    EXPECT_TRUE(Drop(&main(), *mime));
    Pump();
    EXPECT_TRUE(answers().warnings.empty());
    EXPECT_TRUE(answers().informs.empty()) << "never 'File not found.'";
    ASSERT_EQ(Frames().size(), 1u);
    const CScopeView* view = Frames()[0]->View();
    ASSERT_NE(view->Document().Image(), nullptr);
    EXPECT_TRUE(SameImage(MatOf(*view->Document().Image()), picture));
    // Each undecodable byte shows as one replacement character, so two appear in the title.
    EXPECT_EQ(view->Frame()->windowTitle(), QStringLiteral("cells-\uFFFD\uFFFD.png"));
}

TEST_F(AstronomyDropsTest, OwnFormatsFollowTheMode) {
    const QString tft = dir_.filePath(QStringLiteral("a.tft"));
    // The drop is accepted in order to report the refusal, not to open the file.
    EXPECT_TRUE(Drop(&main(), *FileDrag({tft})));
    Pump();
    ASSERT_EQ(answers().warnings.size(), 1u);
    EXPECT_EQ(answers().warnings[0], RefusedFilesMessage({tft}, true));
    for (const char* name : {"a.fit", "a.fits", "a.SER"})
        EXPECT_EQ(Enter(&main(), *FileDrag({dir_.filePath(QString::fromLatin1(name))})), Qt::CopyAction)
            << name;
    // Formats the image-file library knows pass in both modes.
    EXPECT_EQ(Enter(&main(), *FileDrag({dir_.filePath(QStringLiteral("a.tif"))})), Qt::CopyAction);
}

TEST_F(OpenDropsTest, AlreadyOpenPathActivatesItsWindowAndOpensNothingNew) {
    const cv::Mat picture = TestPicture(12, 9);
    const QString first = WritePicture(QStringLiteral("first.png"), picture);
    const QString second = WritePicture(QStringLiteral("second.png"), picture);
    OpenPath(first);
    OpenPath(second);
    ASSERT_EQ(Frames().size(), 2u);
    QMdiSubWindow* firstFrame = Frames()[0];
    // With the second window active, the drop has to change the active window for the check below
    // to hold.
    main().mdiArea()->setActiveSubWindow(Frames()[1]);

    // A drop of the same file, in another letter case, only brings its window forward.
    Drop(&main(),
         *FileDrag({first.toUpper().replace(QStringLiteral("FIRST.PNG"), QStringLiteral("FIRST.png"))}));
    EXPECT_EQ(Frames().size(), 2u);
    EXPECT_EQ(main().mdiArea()->activeSubWindow(), firstFrame);
    // On a case-sensitive file system the changed path names no file, so silence here shows that
    // open windows are compared before existence is checked.
    EXPECT_TRUE(answers().informs.empty());
}

TEST_F(OpenDropsTest, MissingFileIsReportedWithItsPathAndOpensNoWindow) {
    // The name is built but no file is written under it.
    const QString missing = dir_.filePath(QStringLiteral("gone.png"));
    OpenPath(missing);
    EXPECT_TRUE(Frames().empty());
    ASSERT_EQ(answers().informs.size(), 1u);
    EXPECT_EQ(answers().informs[0], QStringLiteral("%1\n%2").arg(lngx_string("ids_filenofound"), missing));

    // An empty path is ignored without a word.
    OpenPath(QString());
    EXPECT_EQ(answers().informs.size(), 1u);
}

TEST_F(OpenDropsTest, SymbolicLinkOpensItsTargetAndABrokenLinkOpensAsItself) {
    const cv::Mat picture = TestPicture(20, 14);
    const QString target = WritePicture(QStringLiteral("target.png"), picture);
    const QString link = dir_.filePath(QStringLiteral("alias.png"));
    ASSERT_TRUE(QFile::link(target, link));
    OpenPath(link);
    ASSERT_EQ(Frames().size(), 1u);
    const CScopeView* view = Frames()[0]->View();
    ASSERT_NE(view->Document().Image(), nullptr);
    EXPECT_TRUE(SameImage(MatOf(*view->Document().Image()), picture));
    // The document is filed under the link's target, which lets both names find the same window
    // afterwards.
    EXPECT_EQ(view->Document().Path(), target);
    // The target itself is now open: the link and the target both activate that window.
    OpenPath(target);
    OpenPath(link);
    EXPECT_EQ(Frames().size(), 1u);

    const QString dead = dir_.filePath(QStringLiteral("dead.png"));
    // The link itself is created although nothing exists at its target.
    ASSERT_TRUE(QFile::link(dir_.filePath(QStringLiteral("nowhere.png")), dead));
    OpenPath(dead);
    EXPECT_TRUE(answers().informs.empty()); // the link exists: its reader reports, not the existence check
    ASSERT_EQ(answers().warnings.size(), 1u);
    EXPECT_TRUE(answers().warnings[0].contains(dead));
    // The failed opening leaves no window, so just the first picture's remains.
    EXPECT_EQ(Frames().size(), 1u);
}

TEST_F(OpenDropsTest, DroppedPictureOpensANewWindowWithItsPixels) {
    // Red reaches 22 * 9 = 198 and green 16 * 13 = 208, both within a byte. Blue is wrapped, so 22
    // * 16 = 352 becomes 96.
    QImage picture(23, 17, QImage::Format_RGB888);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixelColor(x, y, QColor(x * 9, y * 13, (x * y) % 256));
    QMimeData mime;
    mime.setImageData(picture);
    EXPECT_EQ(Enter(&main(), mime), Qt::CopyAction);
    EXPECT_TRUE(Drop(&main(), mime));
    ASSERT_EQ(Frames().size(), 1u);
    const PackedDib* image = Frames()[0]->View()->Document().Image();
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->width(), 23);
    // A bitmap's height can be negative when its rows are stored from the top, so just its size is
    // compared.
    ASSERT_EQ(std::abs(image->height()), 17);
    bool same = true;
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 23; ++x) {
            // topRow counts from the upper edge whatever the storage order. A pixel takes three
            // bytes, blue first, so pixel 5 starts at byte 15.
            const std::uint8_t* bgr = image->topRow(y) + x * 3;
            const QColor c = picture.pixelColor(x, y);
            same = same && bgr[2] == c.red() && bgr[1] == c.green() && bgr[0] == c.blue();
        }
    EXPECT_TRUE(same);

    // A bitmap file's bytes, as OpenCV writes them, open as they stand.
    const cv::Mat written = TestPicture(13, 11);
    std::vector<std::uint8_t> bmp;
    ASSERT_TRUE(cv::imencode(".bmp", written, bmp));
    QMimeData bitmap;
    // These bytes arrive under a picture type rather than as a ready QImage, which takes another
    // route through the drop.
    bitmap.setData(QStringLiteral("image/bmp"),
                   QByteArray(reinterpret_cast<const char*>(bmp.data()), qsizetype(bmp.size())));
    EXPECT_TRUE(Drop(main().statusBarEx(), bitmap));
    ASSERT_EQ(Frames().size(), 2u);
    ASSERT_NE(Frames()[1]->View()->Document().Image(), nullptr);
    EXPECT_TRUE(SameImage(MatOf(*Frames()[1]->View()->Document().Image()), written));

    QMimeData empty;
    // The drag claims to carry a picture but the picture is null, so the claim alone must not be
    // enough.
    empty.setImageData(QImage());
    EXPECT_EQ(Enter(&main(), empty), Qt::IgnoreAction);
    // Searching direct children keeps a drop target belonging to a nested widget from being
    // returned instead.
    auto* target = main().findChild<COleDropTargetEx*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(target, nullptr);
    // The helper would stop at the refused entry, so the target is called directly to test the
    // drop itself.
    EXPECT_FALSE(target->OnDrop(&empty));
    EXPECT_EQ(Frames().size(), 2u);
}

TEST_F(OpenDropsTest, VideoFilesArePostedAsVideosAndRefusedWhileAVideoWindowExists) {
    // The clip is never written; the request carries a path, and the filter takes it before it
    // could be read.
    const QString clip = dir_.filePath(QStringLiteral("clip.MP4"));
    EXPECT_EQ(Enter(&main(), *FileDrag({clip})), Qt::CopyAction);
    EXPECT_TRUE(Drop(&main(), *FileDrag({clip})));
    ASSERT_EQ(videos_.seen.size(), 1u);
    EXPECT_EQ(videos_.seen[0].text, clip);
    EXPECT_EQ(videos_.seen[0].lParam, 0);

    const QString png = WritePicture(QStringLiteral("still.png"), TestPicture(8, 8));
    OpenPath(png);
    ASSERT_EQ(Frames().size(), 1u);
    main().setCurrentVideoFrame(Frames()[0]); // stands in for a camera window
    // The same drag was accepted above, so the current video frame alone makes the difference.
    EXPECT_EQ(Enter(&main(), *FileDrag({clip})), Qt::IgnoreAction);
    // A mixed list is accepted for its image; the video is still passed on (and refused there).
    const QString other = WritePicture(QStringLiteral("other.png"), TestPicture(8, 8));
    EXPECT_TRUE(Drop(&main(), *FileDrag({clip, other})));
    // One request came from the first drop and one from the mixed list.
    EXPECT_EQ(videos_.seen.size(), 2u);
    // The windows are those of still.png and other.png.
    EXPECT_EQ(Frames().size(), 2u);
}

TEST_F(OpenDropsTest, ModalDialogRefusesEveryDrop) {
    const QString png = WritePicture(QStringLiteral("later.png"), TestPicture(8, 8));
    QDialog modal(&main());
    modal.setWindowModality(Qt::ApplicationModal);
    // show returns at once, unlike exec, so the test can go on sending drags while the dialog is
    // modal.
    modal.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &modal);
    EXPECT_EQ(Enter(&main(), *FileDrag({png})), Qt::IgnoreAction);
    // Even a drop that arrives anyway does nothing.
    auto* target = main().findChild<COleDropTargetEx*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(target, nullptr);
    EXPECT_FALSE(target->OnDrop(FileDrag({png}).get()));
    modal.hide();
    // An opening that had been posted would run now, so the empty list below means something.
    Pump();
    EXPECT_TRUE(Frames().empty());
}

TEST_F(OpenDropsTest, DraggedImageWindowAsksThatWindowForACapture) {
    OpenPath(WritePicture(QStringLiteral("source.png"), TestPicture(8, 8)));
    ASSERT_EQ(Frames().size(), 1u);
    QMdiSubWindow* source = Frames()[0];
    // Records the command numbers and lets the messages pass, so the window still acts on them.
    struct CommandSpy : QObject {
        std::vector<std::intptr_t> commands;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == ScopeMessageEvent::EventType() &&
                static_cast<ScopeMessageEvent*>(e)->message() == msg::MSG_COMMAND)
                commands.push_back(static_cast<ScopeMessageEvent*>(e)->wParam());
            return false;
        }
    } spy;
    // The command may go to the widget inside the subwindow; the subwindow itself is watched when
    // it has none.
    QObject* receiver = source->widget() ? static_cast<QObject*>(source->widget()) : source;
    receiver->installEventFilter(&spy);
    auto dragOf = [](quint64 id) {
        // The drag data is 16 bytes long: the first eight hold the window's address as a number in
        // native byte order and the others stay zero.
        QByteArray bytes(16, '\0');
        std::memcpy(bytes.data(), &id, sizeof id);
        auto mime = std::make_unique<QMimeData>();
        mime->setData(kDraggedImageMime, bytes);
        return mime;
    };
    EXPECT_EQ(Enter(&main(), *dragOf(reinterpret_cast<quintptr>(source))), Qt::CopyAction);
    // Nothing opens, so the drop reports no effect; the source window gets the capture command.
    EXPECT_FALSE(Drop(&main(), *dragOf(reinterpret_cast<quintptr>(source))));
    // This number matches no open window, so the drop has to be turned away without a command.
    EXPECT_FALSE(Drop(&main(), *dragOf(0x1234)));
    receiver->removeEventFilter(&spy);
    // Exactly one command over all three drags: entering sends none, and neither does the unknown
    // window.
    EXPECT_EQ(spy.commands, std::vector<std::intptr_t>{cmd::ID_CAPTURE_IMAGE});
}

TEST_F(OpenDropsTest, OpenUrlCommandPostsTheTrimmedAddressAsAStream) {
    QAction* action = main().action(cmd::ID_OPEN_URL);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_U));
    auto answer = [](const QString& text) {
        // RunCommand does not return while its dialog is open, so the reply is queued beforehand
        // and runs in the dialog's own event loop.
        QTimer::singleShot(0, [text] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            dialog->findChild<QLineEdit*>(QStringLiteral("1039"))->setText(text);
            dialog->findChild<QPushButton*>(QStringLiteral("1"))->click();
        });
    };
    answer(QStringLiteral("  rtsp://127.0.0.1/live  "));
    main().RunCommand(cmd::ID_OPEN_URL);
    Pump();
    ASSERT_EQ(videos_.seen.size(), 1u);
    EXPECT_EQ(videos_.seen[0].text, QStringLiteral("rtsp://127.0.0.1/live"));
    // The value 1 marks an address, where a dropped video file is posted with 0.
    EXPECT_EQ(videos_.seen[0].lParam, 1);

    answer(QStringLiteral("   "));
    main().RunCommand(cmd::ID_OPEN_URL);
    Pump();
    // Spaces trim down to nothing, and nothing is posted, so the count stays at one.
    EXPECT_EQ(videos_.seen.size(), 1u);
}

// ---- URL downloads ------------------------------------------------------------------------------

class UrlOpenTest : public OpenDropsTest {
protected:
    void SetUp() override {
        OpenDropsTest::SetUp();
        // libcurl reads this variable; without it a proxy set on the machine could receive the
        // requests meant for the local server.
        qputenv("no_proxy", "127.0.0.1");
        picture_ = TestPicture(29, 23);
        png_ = PngBytes(picture_);
    }
    // Gives null unless exactly one image window is open, so a null check in a test also checks
    // the count.
    CScopeView* OnlyView() {
        const auto frames = Frames();
        return frames.size() == 1 ? frames[0]->View() : nullptr;
    }
    TinyHttpServer server_;
    cv::Mat picture_;
    QByteArray png_;
};

TEST_F(UrlOpenTest, DownloadedImageOpensUnderItsUnescapedName) {
    // The server knows the path with its escape and query, as the request line carries them.
    server_.Add("/pics/my%20cells.png?size=full", {OkHead(png_.size()), png_});
    const QString url = server_.Url(QStringLiteral("/pics/my%20cells.png?size=full"));
    OpenPath(url);
    EXPECT_TRUE(answers().warnings.empty());
    CScopeView* view = OnlyView();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->Document().Image(), nullptr);
    EXPECT_TRUE(SameImage(MatOf(*view->Document().Image()), picture_));
    EXPECT_TRUE(view->Document().IsUrl());
    EXPECT_EQ(view->Document().Path(), url);
    // The title takes the last part of the path, with %20 turned into a space and the query
    // dropped.
    EXPECT_EQ(view->Frame()->windowTitle(), QStringLiteral("my cells.png"));
    // Header names may be written in any letter case, so the request is lowered before the search.
    EXPECT_TRUE(server_.lastRequest().toLower().contains("accept-encoding:"));

    // The same address again activates the window.
    OpenPath(url);
    EXPECT_EQ(Frames().size(), 1u);
}

TEST_F(UrlOpenTest, SavingADownloadedImageAsksForAFileInsteadOfWritingToTheAddress) {
    server_.Add("/web.png", {OkHead(png_.size()), png_});
    OpenPath(server_.Url(QStringLiteral("/web.png")));
    CScopeView* view = OnlyView();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->Document().Image(), nullptr);
    QString proposed;
    // The hook notes the name offered on entry; returning false acts as a cancelled dialog, so no
    // file is chosen.
    TheFileCommandDialogs().chooseSaveAs = [&proposed](QWidget*, const PackedDib&, QString* path,
                                                       ImageFileInfo*) {
        proposed = *path;
        return false;
    };
    // Marking the picture as changed gives Save something to do.
    view->SetImageModified();
    main().mdiArea()->setActiveSubWindow(view->Frame());
    main().RunCommand(cmd::ID_FILE_SAVE);
    Pump();
    // The proposal is the bare file name, without the server's address.
    EXPECT_EQ(proposed, QStringLiteral("web.png"));
}

TEST_F(UrlOpenTest, CompressedResponseArrivesDecoded) {
    const QByteArray packed = Gzip(png_);
    // Content-Length counts the compressed bytes on the wire, not the size of the picture inside.
    server_.Add("/z.png", {OkHead(packed.size(), "\r\nContent-Encoding: gzip"), packed});
    OpenPath(server_.Url(QStringLiteral("/z.png")));
    CScopeView* view = OnlyView();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->Document().Image(), nullptr);
    EXPECT_TRUE(SameImage(MatOf(*view->Document().Image()), picture_));
}

TEST_F(UrlOpenTest, CancelStopsTheTransferSilently) {
    // The head announces the full picture, a third of it is sent and the connection stays open, so
    // the transfer cannot finish by itself.
    server_.Add("/slow.png", {OkHead(png_.size()), png_, png_.size() / 3, true});
    bool clicked = false;
    server_.onHeld = [&clicked] {
        // The delay moves the click out of the server's own handler and gives the dialog time to
        // be the active modal window.
        QTimer::singleShot(20, [&clicked] {
            auto* dialog = qobject_cast<CDlGetProgressDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->findChild<QPushButton*>(QStringLiteral("2"))->click();
            clicked = true;
        });
    };
    OpenPath(server_.Url(QStringLiteral("/slow.png")));
    // Without this check the test could pass although the button was never pressed.
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(answers().warnings.empty());
    EXPECT_TRUE(Frames().empty()) << "no window for a download the user cancelled";
}

TEST_F(UrlOpenTest, UndecodableBytesCloseTheWindow) {
    // The data begins with a genuine PNG signature, so it passes as a PNG at first sight and fails
    // when decoded.
    const QByteArray junk = "\x89PNG\r\n\x1a\n this is no picture";
    server_.Add("/junk.png", {OkHead(junk.size()), junk});
    const QString url = server_.Url(QStringLiteral("/junk.png"));
    OpenPath(url);
    ASSERT_EQ(answers().warnings.size(), 1u);
    EXPECT_TRUE(answers().warnings[0].contains(url));
    EXPECT_TRUE(Frames().empty());
}

// The location may be a path on the same server or a full address. The body is empty, so the
// length is 0.
QByteArray RedirectHead(const QByteArray& location, int status = 302) {
    return "HTTP/1.1 " + QByteArray::number(status) + " Moved\r\nLocation: " + location +
           "\r\nContent-Length: 0\r\nConnection: close";
}

TEST_F(UrlOpenTest, RedirectsWithinTheWebAreFollowed) {
    server_.Add("/pics/cells.png", {OkHead(png_.size()), png_});
    // Two hops follow each other: a 301 with a bare path leads to /moved.png, and a 307 with a
    // full address leads on to the picture.
    server_.Add("/old.png", {RedirectHead("/moved.png", 301), {}});
    server_.Add("/moved.png",
                {RedirectHead(server_.Url(QStringLiteral("/pics/cells.png")).toLatin1(), 307), {}});
    OpenPath(server_.Url(QStringLiteral("/old.png")));
    EXPECT_TRUE(answers().warnings.empty());
    CScopeView* view = OnlyView();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->Document().Image(), nullptr);
    EXPECT_TRUE(SameImage(MatOf(*view->Document().Image()), picture_));
}

// Every failed transfer: no window is made, before or after, and the user reads the address and the
// cause in the program's words, never libcurl's.
TEST_F(UrlOpenTest, FailedDownloadsOpenNoWindowAndSayWhyInTheProgramsWords) {
    const QString png = WritePicture(QStringLiteral("local.png"), picture_);
    // With this limit the 5000-byte body is too large, whether its length is announced or not.
    SetDownloadLimitForTesting(1000);
    const QByteArray big(5000, 'x');
    server_.Add("/missing.png",
                {"HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close", "not found"});
    // The whole length is promised, but the connection closes after half of it.
    server_.Add("/short.png", {OkHead(png_.size()), png_, png_.size() / 2});
    server_.Add("/loop.png", {RedirectHead("/loop.png"), {}});
    // The file named here exists and is a good picture, so the failure has to come from leaving
    // the web and not from the file.
    server_.Add("/local.png", {RedirectHead(QUrl::fromLocalFile(png).toEncoded()), {}});
    // This transfer succeeds but brings no bytes, which must still count as a failure.
    server_.Add("/empty.png", {OkHead(0), {}});
    // Ten bytes arrive and then nothing more on an open connection, so waiting is what ends it.
    server_.Add("/stalled.png", {OkHead(png_.size()), png_, 10, true});
    server_.Add("/announced.png", {OkHead(big.size()), big});
    // Without a Content-Length the excess shows only while the bytes come in, a different check
    // from the announced case.
    server_.Add("/unannounced.png", {"HTTP/1.1 200 OK\r\nConnection: close", big});
    QTcpServer probe; // nothing listens here once it is closed
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    // The port must be read before the probe closes, because a closed server reports 0.
    const QString unreachable = QStringLiteral("http://127.0.0.1:%1/x.png").arg(probe.serverPort());
    probe.close();
    // The odd starting value reveals whether the hook ran at all, since a hook that never ran
    // would leave 99.
    std::size_t windowsWhileWaiting = 99;
    server_.onHeld = [&] { windowsWhileWaiting = Frames().size(); };
    // The code selects the library text that must be absent from the warning; 0 means there is
    // none to look for.
    struct Case {
        QString url;
        QString cause;
        int curlCode;
    };
    const auto cause = [](const char* key) { return lngx_string(key); };
    const QString tooLarge = cause("ids_downloadtoolarge").arg(QStringLiteral("1000 bytes"));
    const std::vector<Case> cases = {
        {server_.Url(QStringLiteral("/missing.png")), cause("ids_downloadcause_refused").arg(404), 22},
        {server_.Url(QStringLiteral("/short.png")), cause("ids_downloadcause_broken"), 18},
        {server_.Url(QStringLiteral("/loop.png")), cause("ids_downloadcause_redirects"), 47},
        {server_.Url(QStringLiteral("/local.png")), cause("ids_downloadcause_notweb"), 1},
        {QUrl::fromLocalFile(png).toString(), cause("ids_downloadcause_notweb"), 1},
        {server_.Url(QStringLiteral("/empty.png")), cause("ids_downloadempty"), 0},
        {server_.Url(QStringLiteral("/stalled.png")), cause("ids_downloadcause_timeout"), 28},
        {server_.Url(QStringLiteral("/announced.png")), tooLarge, 0},
        {server_.Url(QStringLiteral("/unannounced.png")), tooLarge, 0},
        {unreachable, cause("ids_downloadcause_unreachable"), 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        // Each address is judged by its own single warning.
        answers().warnings.clear();
        // Only the stalled server is waited out; the others keep the usual patience, so that on a
        // loaded machine a slow round of redirects is not taken for a stall.
        const bool stalls = c.url.endsWith(QStringLiteral("/stalled.png"));
        SetDownloadPatienceForTesting(stalls ? DownloadPatience{2, 1} : DownloadPatience{});
        OpenPath(c.url);
        ASSERT_EQ(answers().warnings.size(), 1u);
        EXPECT_EQ(answers().warnings[0], lngx_string("ids_downloadfailed").arg(c.url, c.cause));
        if (c.curlCode != 0) {
            EXPECT_FALSE(answers().warnings[0].contains(CurlErrorText(c.curlCode)))
                << answers().warnings[0].toStdString();
        }
        EXPECT_TRUE(Frames().empty()) << "no empty window named after the address";
    }
    // Checked after the loop because the hook runs just for the stalled answer.
    EXPECT_EQ(windowsWhileWaiting, 0u) << "no window while the transfer runs";
    SetDownloadPatienceForTesting({});
    SetDownloadLimitForTesting(kDefaultDownloadLimit);
}

} // namespace

// Pictures up to five times the client area (the fit ladder's last step) open whole.
TEST_F(OpenDropsTest, TallAndWidePicturesOpenWhollyInView) {
    // The sizes follow the actual area. With a height of 500, the tall picture gets min(3000, 5 *
    // 500 - 5) = 2495 rows, and a fifth of that is 499, which still fits.
    const QSize area = main().mdiArea()->size();
    struct Case {
        const char* name;
        int w, h;
    };
    // At most five times the area, whatever the docked panes leave of it.
    const int tall = std::min(3000, 5 * area.height() - 5), wide = std::min(2500, 5 * area.width() - 5);
    for (const Case c : {Case{"tall.png", 300, tall}, Case{"wide.png", wide, 300},
                         Case{"both.png", std::min(2600, wide), std::min(2000, tall)}}) {
        OpenPath(WritePicture(QString::fromLatin1(c.name), TestPicture(c.w, c.h)));
        // The newest window is last in the list, so this is the picture just opened.
        const CScopeView* view = Frames().back()->View();
        ASSERT_NE(view->Document().Image(), nullptr) << c.name;
        // The zoom is a fraction, so a shown length is the picture's length times num divided by
        // den.
        const ZoomRatio zoom = view->Zooming().Zoom();
        EXPECT_LE(double(c.h) * zoom.num / zoom.den, area.height()) << c.name << " cut at the bottom";
        EXPECT_LE(double(c.w) * zoom.num / zoom.den, area.width()) << c.name << " cut at the side";
        // Fitting alone could be met by shrinking too far, so the longer side must still cover a
        // fifth of the area's shorter side.
        EXPECT_GE(double(std::max(c.w, c.h)) * zoom.num / zoom.den,
                  0.2 * std::min(area.width(), area.height()))
            << c.name << " shown too small";
    }
}

// ---- Video files at web addresses ---------------------------------------------------------------

namespace {

// Takes web videos through the real handler: unlike OpenDropsTest, it installs no filter that
// catches the request.
class WebVideoTest : public MainAppFixture {
protected:
    WebVideoTest() : MainAppFixture("ScopeWebVideoTest") {}
    void SetUp() override {
        MainAppFixture::SetUp();
        qputenv("no_proxy", "127.0.0.1");
        // Warnings are collected instead of shown, so no message box holds up the test.
        TheOpenVideoDialogs().warn = [this](const QString& text) { warnings_.push_back(text); };
    }
    void TearDown() override {
        // The player is closed and its events are run before the base takes the application down.
        if (QMdiSubWindow* video = main().currentVideoFrame())
            video->close();
        Pump();
        // The hook holds a pointer to this fixture, so it must be gone before the fixture is.
        TheOpenVideoDialogs() = {};
        MainAppFixture::TearDown();
    }
    // An AVI clip as OpenCV writes it.
    QByteArray ClipBytes() {
        const QString path = testsupport::WriteGreyRampClip(dir_.filePath(QStringLiteral("written.avi")));
        QFile f(path);
        // A clip that cannot be read comes back empty, which the size check in the test notices.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Open URL's request for an address, as the dialog posts it.
    void OpenAddress(const QString& address) {
        // The 1 marks the text as an address rather than a file.
        PostScopeMessage(&main(), MSG_OPEN_VIDEO, 0, 1, MakePayload(std::make_unique<QString>(address)));
        Pump();
    }

    QTemporaryDir dir_;
    TinyHttpServer server_;
    std::vector<QString> warnings_;
};

TEST_F(WebVideoTest, AVideoFileOnAWebServerIsDownloadedAndPlays) {
    const QByteArray clip = ClipBytes();
    // A clip that was not written properly would make the later checks meaningless, so the test
    // stops here.
    ASSERT_GT(clip.size(), 1000);
    server_.Add("/videos/clip.avi",
                {"HTTP/1.1 200 OK\r\nContent-Type: video/x-msvideo\r\nConnection: close\r\nContent-Length: " +
                     QByteArray::number(clip.size()),
                 clip});
    OpenAddress(server_.Url(QStringLiteral("/videos/clip.avi")));
    EXPECT_TRUE(server_.lastRequest().startsWith("GET /videos/clip.avi"));
    // Window, capture handle and first picture appear one after another, so each is awaited before
    // the next step uses it.
    ASSERT_TRUE(testsupport::WaitFor([&] { return main().currentVideoFrame() != nullptr; }));
    auto* playback = qobject_cast<CPlaybackFrame*>(main().currentVideoFrame());
    ASSERT_NE(playback, nullptr);
    ASSERT_TRUE(testsupport::WaitFor([&] { return playback->CaptureHandle() != nullptr; }));
    EXPECT_TRUE(testsupport::WaitFor([&] { return vcore_frame_count(playback->CaptureHandle()) >= 1; }));
    // The title shows the name from the address, whatever the local copy is called.
    EXPECT_TRUE(playback->windowTitle().endsWith(QStringLiteral("[clip.avi]")));
    // The copy on disk holds what the server sent.
    QFile copy(playback->VideoFilePath());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), clip);
    EXPECT_TRUE(warnings_.empty());
}

TEST_F(WebVideoTest, AnAddressThatCannotBeFetchedSaysWhyAndLeavesNoWindow) {
    // No answer is registered for this path, so the server replies with its 404.
    const QString missing = server_.Url(QStringLiteral("/videos/gone.avi"));
    OpenAddress(missing);
    ASSERT_TRUE(testsupport::WaitFor([&] { return !warnings_.empty(); }));
    EXPECT_TRUE(warnings_.front().contains(missing)) << warnings_.front().toStdString();
    EXPECT_EQ(main().currentVideoFrame(), nullptr);
    EXPECT_TRUE(main().mdiArea()->subWindowList().isEmpty());
    // A failed attempt must not keep the place of the one current video, or later openings would
    // be refused.
    EXPECT_TRUE(CanOpenVideo(TheMainHost())) << "Open Video and the cameras stay free";
}

} // namespace
