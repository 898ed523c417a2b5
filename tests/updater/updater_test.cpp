// The updater's start-up pass against a local web server: downloads, verification, the record, resume
// and the end at exit.

#include "config/md5.h"
#include "setup_signing.h"
#include "updater/setup_verification.h"
#include "updater/update_record.h"
#include "updater/updater.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <memory>

namespace {

// Runs a local web server over root_, where the tests publish files, and lets the updater download
// into updates_. Each test has its own key, folders and product name, so no file or record of one
// test is seen by another.
class UpdaterTest : public ::testing::Test {
protected:
    void SetUp() override {
        key_ = NewKey();
        ASSERT_TRUE(key_);
        server_.start(QStringLiteral("python3"), {QStringLiteral(SCOPE_UPDATE_SERVER), root_.path()});
        // Ready once it prints its port, however long a busy machine takes to start it.
        while (!server_.canReadLine() && server_.waitForReadyRead(-1)) {
        }
        // The wait above also ends when the server exits without printing anything; its error
        // output then explains the failure.
        ASSERT_TRUE(server_.canReadLine()) << server_.readAllStandardError().toStdString();
        port_ = server_.readLine().trimmed().toInt();
        ASSERT_GT(port_, 0);
        // The update record is kept per product, so a running number separates the tests of one
        // run. Clearing it as well removes a record that an earlier run may have left under the
        // same name.
        product_ = QStringLiteral("Product%1").arg(++count_);
        ClearUpdateRecord(product_);
    }
    void TearDown() override {
        server_.kill();
        // Waits until the process has ended before its QProcess object and the folder it serves
        // are destroyed.
        server_.waitForFinished();
    }

    // A setup on the server, signed with the deployment's key (or another one).
    void Publish(const QString& name, const QByteArray& bytes, EVP_PKEY* signer = nullptr) {
        WriteFile(root_.filePath(name), bytes);
        WriteFile(root_.filePath(name + QStringLiteral(".sig")), Sign(signer ? signer : key_.get(), bytes));
    }
    // Replaces the manifest on the server. `children` goes into the root element as raw XML, which
    // lets a test add patch entries or mere bulk.
    void Manifest(const QString& version, const QString& md5, const QString& setup,
                  const QString& children = {}) {
        WriteFile(
            root_.filePath(QStringLiteral("manifest.xml")),
            QStringLiteral("<?xml version=\"1.0\"?><version ver=\"%1\" md5=\"%2\" setup=\"%3\">%4</version>")
                .arg(version, md5, setup, children)
                .toUtf8());
    }
    // `manner` becomes the first part of the address path and selects how the server behaves, as
    // in /throttle/manifest.xml. Setups are addressed beside the manifest, so their requests carry
    // the same manner.
    UpdaterOptions Options(const char* manner = "plain") const {
        UpdaterOptions o;
        o.product = product_;
        o.currentVersion = QStringLiteral("1.2.3.4");
        o.manifestUrl =
            QStringLiteral("http://127.0.0.1:%1/%2/manifest.xml").arg(port_).arg(QLatin1String(manner));
        o.updateFolder = updates_.path();
        o.publicKeyPem = PublicPem(key_.get());
        // A busy machine may keep the server from answering for seconds; no case here waits for
        // these to run out.
        o.patience = {120, 120};
        return o;
    }
    // The names come sorted, so they can be compared with a fixed list.
    QStringList UpdateFiles() const { return QDir(updates_.path()).entryList(QDir::Files); }
    QString UpdatePath(const QString& name) const { return QDir(updates_.path()).filePath(name); }

    Key key_;
    QTemporaryDir root_;
    QTemporaryDir updates_;
    QProcess server_;
    int port_ = 0;
    QString product_;
    static inline int count_ = 0;
};

// Follows an update over three program starts, each played by an Updater of its own that shares
// the folder and the record with the others.
TEST_F(UpdaterTest, DownloadsVerifiesAndRecordsAndOffersItAtTheNextStart) {
    const QByteArray whole = Pattern(300000, 1);
    const QByteArray patch = Pattern(70000, 2);
    Publish(QStringLiteral("whole.exe"), whole);
    Publish(QStringLiteral("patch.exe"), patch);
    // The new version also checks that version parts are compared as numbers: 1.10 is newer than
    // 1.2, though as text it would sort before it.
    Manifest(QStringLiteral("1.10.0.0"), Md5Text(whole), QStringLiteral("whole.exe"),
             QStringLiteral("<p ver=\"1.2.*\" md5=\"%1\" setup=\"patch.exe\"/>").arg(Md5Text(patch)));
    {
        Updater first(Options());
        first.RunPassForTesting();
        EXPECT_TRUE(first.Pending().empty()) << "a download is offered only at the next start";
    }
    // The patch for the running version, not the whole setup.
    EXPECT_EQ(UpdateFiles(), QStringList({QStringLiteral("patch.exe"), QStringLiteral("patch.exe.sig")}));
    const auto record = ReadUpdateRecord(product_);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->version, QStringLiteral("1.10.0.0"));
    EXPECT_EQ(record->setup, QStringLiteral("patch.exe"));
    EXPECT_EQ(record->md5, Md5Text(patch));

    // The second start finds the record and the file left by the first and offers them.
    Updater next(Options());
    next.RunPassForTesting();
    const PendingUpdate pending = next.Pending();
    EXPECT_EQ(pending.version, QStringLiteral("1.10.0.0"));
    EXPECT_EQ(pending.setupPath, UpdatePath(QStringLiteral("patch.exe")));

    // A running version as new as the manifest needs nothing: nothing is offered.
    UpdaterOptions current = Options();
    // The record and the patch are still in place here, so only the raised running version can be
    // why nothing is offered.
    current.currentVersion = QStringLiteral("1.10.0.0");
    Updater upToDate(current);
    upToDate.RunPassForTesting();
    EXPECT_TRUE(upToDate.Pending().empty());
}

// Each case spoils one thing in an otherwise good update and expects the same end: an empty update
// folder and no record.
TEST_F(UpdaterTest, AFailedOrUnverifiedDownloadLeavesNothingBehind) {
    const QByteArray setup = Pattern(50000, 3);
    const Key stranger = NewKey();
    // One way for an update to fail: `arrange` sets up the server, `manner` selects its behaviour,
    // and `manifestLimit` is 1 MiB unless a case lowers it.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        const char* manner = "plain";
        std::size_t manifestLimit = std::size_t(1) << 20;
    };
    const QString name = QStringLiteral("s.exe");
    const Case cases[] = {
        {"setup missing (404)", [&] { Manifest(QStringLiteral("2.0"), Md5Text(setup), name); }},
        {"empty answers",
         [&] {
             Publish(name, setup);
             Manifest(QStringLiteral("2.0"), Md5Text(setup), name);
         },
         "empty"},
        {"empty setup",
         [&] {
             // The digest and the signature both match the empty file, so the setup can only be
             // refused for being empty.
             Publish(name, QByteArray());
             Manifest(QStringLiteral("2.0"), Md5Text(QByteArray()), name);
         }},
        {"bad md5",
         [&] {
             // The signature is good here; the manifest carries the digest of the setup with one
             // byte added.
             Publish(name, setup);
             Manifest(QStringLiteral("2.0"), Md5Text(setup + "x"), name);
         }},
        {"foreign signature",
         [&] {
             // The digest matches, so only the signature made with the other key can stop this
             // setup.
             Publish(name, setup, stranger.get());
             Manifest(QStringLiteral("2.0"), Md5Text(setup), name);
         }},
        {"no signature",
         [&] {
             Publish(name, setup);
             QFile::remove(root_.filePath(name + ".sig"));
             Manifest(QStringLiteral("2.0"), Md5Text(setup), name);
         }},
        {"traversal name",
         [&] {
             Publish(name, setup);
             Manifest(QStringLiteral("2.0"), Md5Text(setup), QStringLiteral("../s.exe"));
         }},
        {"oversized manifest",
         [&] {
             // The comment of 4096 characters takes a well-formed manifest past this case's limit
             // of 2048 bytes.
             Publish(name, setup);
             Manifest(QStringLiteral("2.0"), Md5Text(setup), name,
                      QStringLiteral("<!--%1-->").arg(QString(4096, u'x')));
         },
         "plain", 2048},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        UpdaterOptions o = Options(c.manner);
        o.manifestLimit = c.manifestLimit;
        Updater updater(o);
        updater.RunPassForTesting();
        EXPECT_TRUE(UpdateFiles().isEmpty()) << UpdateFiles().join(u' ').toStdString();
        EXPECT_FALSE(HasUpdateRecord(product_));
        // Takes the published files away again, so that a case does not find the setup or
        // signature of the one before it.
        QFile::remove(root_.filePath(name));
        QFile::remove(root_.filePath(name + ".sig"));
    }
}

// Puts part of a setup into the update folder before the pass and tells from the result whether
// the updater appended to it or started afresh.
TEST_F(UpdaterTest, APartialSetupIsContinuedOrFetchedAgainWhenTheServerCannotContinue) {
    const QByteArray setup = Pattern(400000, 4);
    const QString name = QStringLiteral("s.exe");
    Publish(name, setup);
    Manifest(QStringLiteral("2.0"), Md5Text(setup), name);
    // The wrong start of 150000 bytes 'z' is what tells the two ways apart. When the server
    // continues, the remaining 250000 bytes follow it, the digest fails and the file is deleted.
    // When the server cannot continue, the whole file replaces it and verifies.
    struct Case {
        const char* manner;
        QByteArray partial;
        bool verified; // a continued wrong start cannot verify: it shows the rest was appended
    };
    const Case cases[] = {
        {"throttle", setup.left(150000), true},
        {"throttle", QByteArray(150000, 'z'), false},
        {"norange", QByteArray(150000, 'z'), true},
        {"plain", setup, true}, // already complete: the server refuses the range, the file comes again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.manner) + " " + std::to_string(c.verified));
        // A record left by the previous case would make the check below pass for the wrong reason.
        ClearUpdateRecord(product_);
        WriteFile(UpdatePath(name), c.partial);
        Updater updater(Options(c.manner));
        updater.RunPassForTesting();
        EXPECT_EQ(HasUpdateRecord(product_), c.verified);
        // The file and the record go together: a setup that verifies leaves both, and one that
        // does not leaves neither.
        EXPECT_EQ(QFile::exists(UpdatePath(name)), c.verified);
        QFile::remove(UpdatePath(name));
    }
}

// Calls CheckRecordedSetup directly on files placed by hand, so nothing is downloaded. An outdated
// record costs only the record, while a file that no longer matches its digest is deleted as well.
TEST_F(UpdaterTest, AStaleRecordIsClearedAndItsFileKeptADamagedFileIsDeleted) {
    const QByteArray setup = Pattern(20000, 5);
    const QString name = QStringLiteral("s.exe");
    WriteFile(UpdatePath(name), setup);
    WriteFile(UpdatePath(name + ".sig"), Sign(key_.get(), setup));
    const auto now = std::uint32_t(QDateTime::currentSecsSinceEpoch());
    // The record is 201601 seconds old, one second more than 56 hours.
    WriteUpdateRecord(product_, {QStringLiteral("2.0"), Md5Text(setup), name, now - 56 * 3600 - 1});
    Updater updater(Options());
    EXPECT_TRUE(updater.CheckRecordedSetup().empty());
    EXPECT_FALSE(HasUpdateRecord(product_));
    EXPECT_TRUE(QFile::exists(UpdatePath(name)));

    // The check above cleared the record, so it is written again, now one hour old. The same file
    // is then offered, which shows that age alone ruled it out before.
    WriteUpdateRecord(product_, {QStringLiteral("2.0"), Md5Text(setup), name, now - 3600});
    EXPECT_EQ(updater.CheckRecordedSetup().setupPath, UpdatePath(name));
    // The appended bytes change the digest, while the record and the signature file stay as they
    // were.
    WriteFile(UpdatePath(name), setup + "tail");
    EXPECT_TRUE(updater.CheckRecordedSetup().empty());
    EXPECT_FALSE(HasUpdateRecord(product_));
    EXPECT_FALSE(QFile::exists(UpdatePath(name)));
}

TEST_F(UpdaterTest, TheEndOfTheProgramStopsARunningDownload) {
    // 8 << 20 is 8388608 bytes, or 8 MiB.
    const QByteArray setup = Pattern(8 << 20, 6); // minutes at the trickling rate
    const QString name = QStringLiteral("big.exe");
    Publish(name, setup);
    Manifest(QStringLiteral("2.0"), Md5Text(setup), name);
    Updater updater(Options("trickle"));
    updater.Start();
    // Waits until the setup file appears, so that the stop meets a download in progress and not
    // the reading of the manifest. The loop also ends if the updater finishes early, and the
    // assertion below catches that.
    while (!QFile::exists(UpdatePath(name)) && updater.Running())
        QThread::msleep(20);
    ASSERT_TRUE(updater.Running());
    // The download would take many minutes more; the stop must not wait for it.
    EXPECT_TRUE(updater.Stop(std::chrono::seconds(60)));
    EXPECT_FALSE(updater.Running());
    EXPECT_FALSE(QFile::exists(UpdatePath(name))) << "a broken-off download leaves nothing";
}

} // namespace
