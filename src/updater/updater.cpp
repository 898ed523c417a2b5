/*
 * Runs one background pass that fetches the manifest, compares versions, and downloads and
 * verifies a setup. CheckRecord first examines, on the caller's thread, what an earlier start
 * left; RunPass then keeps that setup, replaces it or does nothing. A setup is recorded only after
 * it verified, and one fetched in this pass does not become Pending: that needs a later start. The
 * Updater and its detached thread share State, so the thread can outlive the object.
 */
#include "updater/updater.h"

#include "config/exml_file.h"
#include "files/network/file_download.h"
#include "platform/paths.h"
#include "updater/setup_verification.h"
#include "updater/update_manifest.h"
#include "updater/update_record.h"
#include "updater/updater_log.h"
#include "updater/version_rules.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

struct Updater::State {
    // options is declared before log and must stay so, since log is built from the member after o
    // was moved from.
    explicit State(UpdaterOptions o) : options(std::move(o)), log(options.logPath) {}

    const UpdaterOptions options;
    UpdaterLog log;
    // Filled before the worker starts and read-only afterwards.
    QString existingVersion;
    PendingUpdate pending;
    // Set by the worker once the manifest confirms the recorded setup; Pending shows nothing
    // before that.
    std::atomic<bool> ready{false};
    // Downloads get a pointer to this flag, so State has to outlive them; nothing sets it back to
    // false.
    std::atomic<bool> stop{false};
    std::mutex lock;
    std::condition_variable ended;
    // Guarded by lock; ended signals its change to false.
    bool running = false;
};

namespace {

using State = Updater::State;

qint64 NowSeconds() {
    return QDateTime::currentSecsSinceEpoch();
}

void DeleteSetup(const QString& path) {
    QFile::remove(path);
    QFile::remove(SignaturePathOf(path));
}

bool SetupVerifies(State& s, const QString& path, const QString& md5Text) {
    MD5Digest digest{};
    if (!HexDigestParse(md5Text, &digest))
        return false;
    const SetupCheck check = CheckSetupFile(path, digest, s.options.publicKeyPem);
    if (!check.md5Matches)
        s.log.Line(QStringLiteral("setup check: bad md5, %1").arg(path));
    else if (!check.signatureVerifies)
        s.log.Line(QStringLiteral("setup check: bad signature, %1").arg(path));
    return check.ok();
}

PendingUpdate CheckRecord(State& s) {
    const QString& product = s.options.product;
    const std::optional<UpdateRecord> record = ReadUpdateRecord(product);
    // The lifetime is 56 * 3600 = 201600 seconds: a record 201599 seconds old still counts, one of
    // 201600 does not.
    bool valid = record && NowSeconds() - qint64(record->time) < kUpdateRecordLifetimeSeconds;
    QString path;
    if (valid) {
        s.log.Line(QStringLiteral("check_exist: record ok, version = %1, md5 = %2, setup = %3")
                       .arg(record->version, record->md5, record->setup));
        path = QDir(s.options.updateFolder).filePath(record->setup);
        if (!SetupVerifies(s, path, record->md5)) {
            // The files go only when this check fails; an expired record reaches the clearing
            // below with its setup left in place.
            DeleteSetup(path);
            valid = false;
        }
    }
    if (!valid) {
        if (HasUpdateRecord(product))
            ClearUpdateRecord(product);
        s.log.Line(QStringLiteral("check_exist: clear all"));
        return {};
    }
    // A record that is not newer than the running program, as after its setup was installed, gives
    // an empty result but is not cleared here.
    if (!VersionLess(s.options.currentVersion, record->version))
        return {};
    s.log.Line(QStringLiteral("check_exist: ok, %1").arg(path));
    return {record->version, path};
}

bool FetchManifest(State& s, std::vector<std::uint8_t>* bytes) {
    auto transfer = std::make_shared<DownloadTransfer>();
    transfer->url = s.options.manifestUrl.toStdString();
    transfer->limit = s.options.manifestLimit;
    transfer->buffer.SetLimit(s.options.manifestLimit);
    transfer->patience = s.options.patience;
    transfer->stop = &s.stop;
    DownloadWorker(transfer);
    // A transfer without error is not enough: an error page comes with a status other than 200,
    // and an empty body is no manifest.
    if (transfer->result != kDownloadOk || transfer->httpStatus != 200 || transfer->buffer.empty()) {
        s.log.Line(QStringLiteral("get_http_file: failed, url = %1 (%2, HTTP %3%4)")
                       .arg(s.options.manifestUrl, CurlErrorText(transfer->result),
                            QString::number(transfer->httpStatus),
                            transfer->tooLarge ? QStringLiteral(", larger than the limit") : QString()));
        return false;
    }
    *bytes = transfer->buffer.Take();
    s.log.Line(QStringLiteral("get_http_file: ok, url = %1").arg(s.options.manifestUrl));
    return true;
}

bool FetchInto(State& s, const QString& url, const QString& path, std::uint64_t limit) {
    FileDownloadRequest request;
    request.url = url.toStdString();
    request.path = path;
    request.patience = s.options.patience;
    request.limit = limit;
    request.stop = &s.stop;
    const FileDownloadResult result = DownloadToFile(request);
    s.log.Line(QStringLiteral("http_download_file: %1, file = %2, url = %3")
                   .arg(result.ok() ? QStringLiteral("ok") : QStringLiteral("failed"), path, url));
    return result.ok();
}

void DownloadSetup(State& s, const QString& setup, const QString& version, const QString& md5Text) {
    MD5Digest digest{};
    // The parsed digest is not used further; this stops a malformed one before anything is
    // downloaded.
    if (!HexDigestParse(md5Text, &digest))
        return;
    if (!QDir().mkpath(s.options.updateFolder))
        return;
    const QString path = QDir(s.options.updateFolder).filePath(setup);
    const QString url = AddressBesideManifest(s.options.manifestUrl, setup);
    // A signature left from an earlier attempt would be continued, not replaced.
    QFile::remove(SignaturePathOf(path));
    // The signature is asked for only once the setup has arrived. SignaturePathOf forms both its
    // address and its path, and it may take at most 4096 bytes.
    if (!FetchInto(s, url, path, s.options.setupLimit) ||
        !FetchInto(s, SignaturePathOf(url), SignaturePathOf(path), 4096)) {
        DeleteSetup(path);
        return;
    }
    if (!SetupVerifies(s, path, md5Text)) {
        DeleteSetup(path);
        return;
    }
    // Written only now, so that a failed or stopped download leaves no record naming it.
    WriteUpdateRecord(s.options.product, {version, md5Text.toLower(), setup, std::uint32_t(NowSeconds())});
    s.log.Line(QStringLiteral("download_file: finished"));
}

void RunPass(State& s) {
    const UpdaterOptions& o = s.options;
    s.log.Line(QStringLiteral("update_url: url = %1, curversion = %2").arg(o.manifestUrl, o.currentVersion));
    // AddressBesideManifest needs a slash to find the folder the setups lie in.
    if (!o.manifestUrl.contains(u'/'))
        return;
    std::vector<std::uint8_t> bytes;
    if (!FetchManifest(s, &bytes))
        return;
    QString why;
    const std::optional<UpdateManifest> manifest = ParseUpdateManifest(bytes, o.currentVersion, &why);
    if (!manifest) {
        s.log.Line(QStringLiteral("update_url: %1").arg(why));
        return;
    }
    if (!VersionLess(o.currentVersion, manifest->newVersion)) {
        s.log.Line(QStringLiteral("update_url: need not, curversion = %1, newVer = %2")
                       .arg(o.currentVersion, manifest->newVersion));
        return;
    }
    // With 1.2 running and 1.3 recorded, a manifest offering 1.3 makes the recorded setup ready;
    // one offering 1.4 drops the record and goes on to download.
    if (!s.existingVersion.isEmpty()) {
        if (!VersionLess(s.existingVersion, manifest->newVersion)) {
            s.ready = true;
            s.log.Line(QStringLiteral("update_url: need not, existversion = %1, newver = %2")
                           .arg(s.existingVersion, manifest->newVersion));
            return;
        }
        ClearUpdateRecord(o.product); // the older download is forgotten
    }
    // Stop may have been called while the manifest was being fetched; from here on the transfers
    // watch the flag themselves.
    if (s.stop)
        return;
    const bool patch = !manifest->patchSetup.isEmpty();
    const QString& setup = patch ? manifest->patchSetup : manifest->wholeSetup;
    s.log.Line(QStringLiteral("update_url: %1, setup = %2, newver = %3")
                   .arg(patch ? QStringLiteral("update setup") : QStringLiteral("whole setup"), setup,
                        manifest->newVersion));
    DownloadSetup(s, setup, manifest->newVersion, patch ? manifest->patchMd5 : manifest->wholeMd5);
}

} // namespace

Updater::Updater(UpdaterOptions options) : state_(std::make_shared<State>(std::move(options))) {}

Updater::~Updater() {
    Stop(std::chrono::seconds(3));
}

PendingUpdate Updater::CheckRecordedSetup() {
    return CheckRecord(*state_);
}

void Updater::Start() {
    State& s = *state_;
    s.log.Line(QStringLiteral("kvrenew_update: %1").arg(s.options.manifestUrl));
    // Returning here leaves running false, so a later Stop does not wait.
    if (s.options.manifestUrl.isEmpty() || s.options.manifestUrl.startsWith(u'0'))
        return;
    const PendingUpdate found = CheckRecord(s);
    s.existingVersion = found.version;
    s.pending = found;
    {
        // Set before the thread exists; otherwise a Stop in between would see no pass and return
        // true too early.
        const std::lock_guard guard(s.lock);
        s.running = true;
    }
    // The captured copy of state_ keeps State alive after the Updater is gone; capturing this
    // would not.
    std::thread([state = state_] {
        RunPass(*state);
        const std::lock_guard guard(state->lock);
        state->running = false;
        state->ended.notify_all();
    }).detach();
}

bool Updater::Stop(std::chrono::milliseconds wait) {
    State& s = *state_;
    s.stop = true;
    std::unique_lock guard(s.lock);
    // The predicate is tested before waiting, so a pass that ended earlier, or never started,
    // gives true without delay.
    return s.ended.wait_for(guard, wait, [&s] { return !s.running; });
}

bool Updater::Running() const {
    const std::lock_guard guard(state_->lock);
    return state_->running;
}

PendingUpdate Updater::Pending() const {
    return state_->ready ? state_->pending : PendingUpdate{};
}

// Does the work of Start without the thread, the running flag and the test for an empty or "0"
// address.
void Updater::RunPassForTesting() {
    State& s = *state_;
    const PendingUpdate found = CheckRecord(s);
    s.existingVersion = found.version;
    s.pending = found;
    RunPass(s);
}

QString UpdateKeyPath() {
    QString path;
    FindCompanionFile(path, QStringLiteral(".update.pem"));
    return path;
}

QString UpdateFolderOf(const QString& product) {
    return QDir(LocalAppDataRoot()).filePath(QStringLiteral("kvrenew/") + product);
}
