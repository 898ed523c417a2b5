// The updater's two heavy steps against the tools that do the same job: fetching a 200 MB setup from
// a local web server into a file (curl -o /dev/null, which keeps nothing) and verifying it (md5sum plus
// sha256sum, which read the file once each, as our one pass computes both digests).

#include "bench_report.h"
#include "config/md5.h"
#include "files/network/file_download.h"
#include "updater/setup_verification.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr qint64 kSetupBytes = qint64(200) << 20;

bool Run(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(program, arguments);
    return p.waitForFinished(-1) && p.exitCode() == 0;
}

QByteArray MakeSetup(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    QByteArray block(1 << 20, '\0');
    MD5Context context;
    MD5Init(&context);
    for (qint64 done = 0; done < kSetupBytes; done += block.size()) {
        for (qsizetype i = 0; i < block.size(); ++i)
            block[i] = char((done + i) * 2654435761u >> 13);
        f.write(block);
        MD5Update(&context, block.constData(), std::size_t(block.size()));
    }
    MD5Digest digest{};
    MD5Final(digest.data(), &context);
    return QByteArray(reinterpret_cast<const char*>(digest.data()), 16);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString setup = dir.filePath(QStringLiteral("setup.exe"));
    const QByteArray digestBytes = MakeSetup(setup);
    MD5Digest digest{};
    std::copy(digestBytes.begin(), digestBytes.end(), digest.begin());

    // A signature of the file under a key made for this run.
    EVP_PKEY* key = EVP_RSA_gen(2048);
    const QString keyFile = dir.filePath(QStringLiteral("key.pem"));
    FILE* out = std::fopen(keyFile.toLocal8Bit().constData(), "w");
    PEM_write_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(out);
    Run(QStringLiteral("openssl"),
        {QStringLiteral("dgst"), QStringLiteral("-sha256"), QStringLiteral("-sign"), keyFile,
         QStringLiteral("-out"), setup + QStringLiteral(".sig"), setup});
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(bio, key);
    char* pem = nullptr;
    const long pemLength = BIO_get_mem_data(bio, &pem);
    const QByteArray publicKey(pem, int(pemLength));
    BIO_free(bio);
    EVP_PKEY_free(key);

    QProcess server;
    server.start(QStringLiteral("python3"), {QStringLiteral(SCOPE_UPDATE_SERVER), dir.path()});
    if (!server.waitForReadyRead(10000))
        return 1;
    const QString url =
        QStringLiteral("http://127.0.0.1:%1/plain/setup.exe").arg(server.readLine().trimmed().toInt());

    const int repetitions = bench::kMinRepetitions;
    bool ok = true;
    const double ours = bench::median_millis(
        [&] {
            // Ours keeps the file (that is its job); the reference throws the bytes away.
            FileDownloadRequest request;
            request.url = url.toStdString();
            request.path = dir.filePath(QStringLiteral("received.exe"));
            QFile::remove(request.path);
            request.limit = std::uint64_t(1) << 32;
            ok &= DownloadToFile(request).ok();
        },
        1, repetitions);
    const double curl = bench::median_millis(
        [&] {
            ok &= Run(QStringLiteral("curl"),
                      {QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("/dev/null"), url});
        },
        1, repetitions);
    const double curlFile = bench::median_millis(
        [&] {
            const QString path = dir.filePath(QStringLiteral("curl.exe"));
            QFile::remove(path);
            ok &= Run(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-o"), path, url});
        },
        1, repetitions);
    const double ourCheck =
        bench::median_millis([&] { ok &= CheckSetupFile(setup, digest, publicKey).ok(); }, 1, repetitions);
    const double tools = bench::median_millis(
        [&] { ok &= Run(QStringLiteral("md5sum"), {setup}) && Run(QStringLiteral("sha256sum"), {setup}); }, 1,
        repetitions);
    server.kill();
    server.waitForFinished();
    std::printf("200 MB: download %.0f ms (curl to /dev/null %.0f ms, to a file %.0f ms), verify %.0f ms "
                "(md5sum + sha256sum %.0f ms)%s\n",
                ours, curl, curlFile, ourCheck, tools, ok ? "" : "  SOME RUN FAILED");
    std::printf("\nratios ours / reference of the medians over %d repetitions\n", repetitions);
    // Writing the file costs what curl saves by keeping nothing: the verdict compares like with like.
    bench::print_ratio("200 MB download / curl -o /dev/null", ours, curl, 0);
    bench::print_ratio("200 MB download / curl -o file", ours, curlFile, 1.1);
    bench::print_ratio("200 MB verify / md5sum + sha256sum", ourCheck, tools, 1.1);
    return ok ? 0 : 1;
}
