#pragma once
// The folder browser's model: the items of the browsed folder in display order, the browse lock and
// the one thumbnail worker, which fills in the thumbnails from the visible rows on (then those below,
// then those above), from the cache when it holds a fresh copy (a long list's cache files first, read
// on a few threads); images it must decode are decoded on a thread at idle priority
// (idle_priority_runner.h) while it waits.
//
// Only the UI thread changes the list, always as BeginChange / change / EndChange: the worker is
// asked to release the lock first, so the UI waits at most for the worker's copy of the list; the
// worker decodes outside the lock and publishes each finished thumbnail block atomically.

#include "files/browser/browse_item.h"
#include "files/browser/idle_priority_runner.h"
#include "files/browser/thumbnail_cache.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// Order of the items: sort key (name, type, pixel count, width, height) and direction.
enum class BrowseSortKey : int { Name = 0, Type = 1, Size = 2, Width = 3, Height = 4 };

struct BrowseModelOptions {
    ThumbnailBoxes boxes;
    bool astronomyMode = false;
    // Whether files with an extension (without dot, any case) are shown.
    std::function<bool(const QString& extension)> browsable;
    // Null: thumbnails are never cached.
    std::shared_ptr<const ThumbnailCache> cache;
    // Threads besides the worker that read a long list's cache files; -1 chooses by the machine.
    int cacheReadHelpers = -1;
};

// What a periodic check found.
struct BrowseCheckResult {
    int removed = 0;
    int changed = 0;
    bool added = false;
};

class BrowseModel {
public:
    using ItemList = std::vector<std::shared_ptr<BrowseItem>>;

    explicit BrowseModel(BrowseModelOptions options);
    ~BrowseModel();
    BrowseModel(const BrowseModel&) = delete;
    BrowseModel& operator=(const BrowseModel&) = delete;

    // Starts the worker; false when it could not start (the browser then shows names only).
    bool Start();
    // Ends the worker after the item it is loading.
    void Stop();
    bool WorkerRunning() const { return worker_.joinable(); }

    // Called on the worker thread: an item got its thumbnails; a pass over the whole list ended.
    void SetNotifications(std::function<void()> itemLoaded, std::function<void()> allLoaded);

    // ---- UI thread ---------------------------------------------------------------------------
    const ItemList& Items() const { return items_; }
    // The folder shown, without a trailing separator; empty when none.
    const QString& Folder() const { return folder_; }
    void SetFolder(const QString& folder) { folder_ = folder; }

    // One item per browsable file of the folder (sorted at once by name or type), then the worker.
    void Rebuild(BrowseSortKey key, bool descending);
    void Clear();
    // The periodic check: items gone are removed, changed ones reloaded; new files appended at the
    // end (unless scanning the old ones took too long).
    BrowseCheckResult Check();
    // Removes the items the predicate picks (their files were deleted).
    int RemoveItems(const std::function<bool(const BrowseItem&)>& pick);
    // Sorts the list; true when the order changed.
    bool Sort(BrowseSortKey key, bool descending);

    // 1 (file to show), -1 (a link to an image; its target in *target), 0 (anything else).
    int Classify(const QString& path, QString* target) const;

    // Scrolling: the first item of the top visible row; redirects a running pass.
    void SetFirstVisible(int index);
    bool AllLoaded() const { return allLoaded_.load(std::memory_order_acquire); }
    // Number of images decoded (not taken from the cache) since the start.
    int DecodeCount() const { return decodes_.load(); }
    // The lock the UI takes to change the list; measured by the benchmarks.
    std::mutex& BrowseLock() { return lock_; }

    // Blocks until a pass completed (tests and benchmarks); false on time-out.
    bool WaitAllLoaded(int milliseconds);

    // The changing protocol (see the file comment); EndChange restarts the worker.
    void BeginChange();
    void EndChange();

private:
    enum Control : int { Run = 1, Release = 2, Restart = 3 };
    void WorkerLoop();
    void RunPass();
    // Before the pass proper, a long list's cache files are read on several threads in the pass's
    // order (one thread is bound by the latency of its reads and the first touch of new memory);
    // the pass then decodes what the cache did not hold.
    enum class CacheRead { NotRun, Whole, CutShort, Released };
    CacheRead ReadCachedItems(std::size_t count, const std::function<BrowseItem&(std::size_t)>& inOrder);
    // Run again after a Restart request (a scroll); clears the request.
    bool TakeRestart();
    std::optional<std::int64_t> TakeSourceTime(BrowseItem& item);
    // The item's thumbnails from a fresh cache file; false (nothing published) without one.
    bool TakeFromCache(BrowseItem& item);
    // Loads an item: from the cache when tried and fresh, else by decoding its image.
    void LoadItem(BrowseItem& item, bool tryCache);
    void Publish(BrowseItem& item, LoadedThumbnails&& thumbnails, std::int64_t sourceTime);
    // Whether a file of this name is shown (by its extension).
    bool BrowsableName(const QString& fileName) const;
    // 0 unchanged, 1 gone, 2 changed.
    int CheckItem(BrowseItem& item);
    void AppendFiles(bool onlyNew);
    bool SortItems(BrowseSortKey key, bool descending);

    BrowseModelOptions options_;
    ItemList items_;
    QString folder_;
    std::uint64_t generation_ = 0; // under lock_

    std::mutex lock_;
    std::unique_lock<std::mutex> changeLock_;

    std::mutex signalMutex_;
    std::condition_variable signal_;
    bool signalled_ = false;
    bool running_ = false;

    std::atomic<int> control_{Run};
    std::atomic<int> firstVisible_{0};
    std::atomic<bool> allLoaded_{false};
    std::atomic<int> decodes_{0};
    std::mutex waitMutex_;
    std::condition_variable loadedSignal_;

    std::function<void()> itemLoaded_;
    std::function<void()> passDone_;
    IdlePriorityRunner decoder_;
    std::thread worker_;
};

// The position of an extension in the image-file library's table (-1 unknown).
int ExtensionFormatIndex(const QString& path);
// The comparison of the sort key, ascending: true when a goes before b.
bool BrowseItemLess(const BrowseItem& a, const BrowseItem& b, BrowseSortKey key);
