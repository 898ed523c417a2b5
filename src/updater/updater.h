#pragma once
// Keeps the installed program current: at start-up a worker fetches the configuration's update
// manifest, downloads the setup (the patch for the running version when there is one) into the
// user's update folder, continuing a partial file, and verifies it (MD5 and signature) before it is
// recorded. A verified setup found at the next start, still newer than the running version and not
// older than what the manifest then offers, is ready: the About box offers it.

#include "files/network/download.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>

struct UpdaterOptions {
    QString product;
    QString currentVersion;  // the running program's dotted version
    QString manifestUrl;     // empty or starting with "0": no updates
    QString updateFolder;    // where setups are downloaded
    QByteArray publicKeyPem; // the deployment's key that signs setups
    std::size_t manifestLimit = std::size_t(1) << 20;
    std::uint64_t setupLimit = std::uint64_t(4) << 30;
    DownloadPatience patience = CurrentDownloadPatience();
    QString logPath; // used only when the file exists
};

// A verified setup waiting to be installed; both empty when there is none.
struct PendingUpdate {
    QString version;
    QString setupPath;
    bool empty() const { return version.isEmpty(); }
};

class Updater {
public:
    explicit Updater(UpdaterOptions options);
    // Stops a running pass (see Stop).
    ~Updater();
    Updater(const Updater&) = delete;
    Updater& operator=(const Updater&) = delete;

    // Checks the setup a previous start downloaded, then starts the worker's one pass. Nothing
    // happens without a manifest address.
    void Start();
    // Asks the pass to end and waits for it at most the given time; true when it ended. A pass that
    // is still running is left to end on its own (it owns everything it uses).
    bool Stop(std::chrono::milliseconds wait);
    bool Running() const;

    // The waiting verified setup when the pass found it current; empty otherwise.
    PendingUpdate Pending() const;
    // Checks the recorded setup again (age, newer than the running version, MD5, signature): the
    // path to offer, or empty (an invalid record is cleared; its file is deleted when damaged).
    PendingUpdate CheckRecordedSetup();

    // The worker's pass, on the caller's thread (tests).
    void RunPassForTesting();

    struct State;

private:
    std::shared_ptr<State> state_;
};

// Where the deployment keeps the public key that signs setups: beside the executable.
QString UpdateKeyPath();
// The update folder of a product in the user's local application data.
QString UpdateFolderOf(const QString& product);
