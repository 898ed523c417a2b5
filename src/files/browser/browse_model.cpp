/*
 * Keeps the list of a folder's images and fills in their thumbnails on a worker thread. Changes to
 * the set of items run between BeginChange and EndChange, which hold lock_, send the running pass
 * away and signal a new one. A pass copies the list, reads cached thumbnails in parallel where
 * that pays, then decodes what is left, starting at the first visible row. Between items it looks
 * at control_: Restart begins again from a new scroll position, Release ends the pass. generation_
 * tells a pass whether its copy of the list is still current.
 */
#include "files/browser/browse_model.h"

#include "files/browser/parallel_index_run.h"
#include "sdk/imagefile/fotrix.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <system_error>

BrowseModel::BrowseModel(BrowseModelOptions options) : options_(std::move(options)) {}

BrowseModel::~BrowseModel() {
    Stop();
}

// Does nothing when the worker already exists. A decoder that fails to start is turned into the
// same exception a failed thread throws, so both share one clean-up.
bool BrowseModel::Start() {
    if (worker_.joinable())
        return true;
    {
        std::lock_guard guard(signalMutex_);
        running_ = true;
    }
    try {
        if (!decoder_.Start())
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        worker_ = std::thread([this] { WorkerLoop(); });
    } catch (const std::system_error&) {
        running_ = false;
        decoder_.Stop();
        return false; // the lock still works: the browser lists names without thumbnails
    }
    return true;
}

void BrowseModel::Stop() {
    // Stored before the join, so a running pass leaves after the work in hand instead of finishing
    // the list. The decoder stops last because the worker may still be using it until then.
    control_.store(Release);
    {
        std::lock_guard guard(signalMutex_);
        running_ = false;
    }
    signal_.notify_all();
    if (worker_.joinable())
        worker_.join();
    decoder_.Stop();
}

void BrowseModel::SetNotifications(std::function<void()> itemLoaded, std::function<void()> allLoaded) {
    std::lock_guard guard(lock_);
    itemLoaded_ = std::move(itemLoaded);
    passDone_ = std::move(allLoaded);
}

// The lock stays in changeLock_ when this returns, so each call needs its EndChange on the same
// thread. Release only asks the pass to leave; the pass may still be busy with an item from its
// own copy of the list.
void BrowseModel::BeginChange() {
    control_.store(Release);
    changeLock_ = std::unique_lock(lock_);
}

// The new generation is set while lock_ is still held. Run may be stored before an old pass has
// noticed Release; that pass then goes on with its old list, and the generation check at its end
// stops it from reporting success. signalled_ stays set until the worker is free to start the next
// pass.
void BrowseModel::EndChange() {
    ++generation_;
    allLoaded_.store(false, std::memory_order_release);
    changeLock_.unlock();
    control_.store(Run);
    {
        std::lock_guard guard(signalMutex_);
        signalled_ = true;
    }
    signal_.notify_all();
}

// The index steers only the loading order, so once everything is loaded it is not even stored.
void BrowseModel::SetFirstVisible(int index) {
    index = std::max(0, index);
    if (AllLoaded() || firstVisible_.load() == index)
        return;
    firstVisible_.store(index);
    control_.store(Restart);
}

// Returns false when the time runs out first.
bool BrowseModel::WaitAllLoaded(int milliseconds) {
    std::unique_lock guard(waitMutex_);
    return loadedSignal_.wait_for(guard, std::chrono::milliseconds(milliseconds),
                                  [this] { return AllLoaded(); });
}

void BrowseModel::WorkerLoop() {
    std::unique_lock guard(signalMutex_);
    while (true) {
        // The flag catches a change made during a pass, when nobody is waiting on the condition.
        // Several such changes lead to one further pass.
        signal_.wait(guard, [this] { return signalled_ || !running_; });
        if (!running_)
            return;
        signalled_ = false;
        // Released for the length of the pass, so that EndChange and Stop can take the mutex
        // meanwhile.
        guard.unlock();
        RunPass();
        guard.lock();
    }
}

void BrowseModel::RunPass() {
    while (true) {
        ItemList items;
        std::uint64_t generation = 0;
        {
            std::lock_guard guard(lock_);
            // Copying the shared pointers keeps the items alive for this pass even if a change
            // removes them from the list.
            items = items_;
            generation = generation_;
        }
        const std::size_t n = items.size();
        // An index past the end, as after the list shrank, becomes n. The first stretch is then
        // empty and the modulo below wraps round to item 0. An empty list calls neither loader and
        // counts as all loaded.
        const std::size_t first = std::min(std::size_t(std::max(0, firstVisible_.load())), n);
        // Each item once: the visible rows and those below first, then those above.
        auto inOrder = [&](std::size_t step) -> BrowseItem& { return *items[(first + step) % n]; };
        const CacheRead cacheRead = ReadCachedItems(n, inOrder);
        if (cacheRead == CacheRead::Released)
            return;
        if (cacheRead == CacheRead::CutShort) {
            TakeRestart();
            continue;
        }
        bool restart = false;
        // The visible rows and those below first, then the whole list from the top.
        for (std::size_t step = 0; step < (n - first) + n && !restart; ++step) {
            const std::size_t index = step < n - first ? first + step : step - (n - first);
            LoadItem(*items[index], cacheRead == CacheRead::NotRun);
            if (control_.load() == Release)
                return;
            restart = TakeRestart();
        }
        if (restart)
            continue;
        std::function<void()> done;
        {
            std::lock_guard guard(lock_);
            if (generation != generation_)
                return; // the list changed: the change's own signal starts the next pass
            done = passDone_;
        }
        {
            // The flag changes under waitMutex_, so a waiter cannot test it, miss the notification
            // and then sleep.
            std::lock_guard guard(waitMutex_);
            allLoaded_.store(true, std::memory_order_release);
        }
        // From here on no lock is held, so the callback may call back into the model. It runs on
        // the worker thread.
        loadedSignal_.notify_all();
        if (done)
            done();
        return;
    }
}

// A setting of 0 or more fixes the number of helpers, except that a list of one item or none gets
// 0; a negative setting leaves the number to HelperThreadsFor. NotRun tells the pass to try the
// cache itself for each item.
BrowseModel::CacheRead BrowseModel::ReadCachedItems(std::size_t count,
                                                    const std::function<BrowseItem&(std::size_t)>& inOrder) {
    const int helpers = options_.cacheReadHelpers >= 0 ? (count > 1 ? options_.cacheReadHelpers : 0)
                                                       : HelperThreadsFor(count);
    if (!options_.cache || helpers == 0)
        return CacheRead::NotRun; // a few items: the pass reads their cache files one by one
    const bool whole = RunIndicesInParallel(
        count, {helpers, 16}, [&](std::size_t step) { TakeFromCache(inOrder(step)); },
        [this] { return control_.load(std::memory_order_relaxed) != Run; });
    if (whole)
        return CacheRead::Whole;
    // A Release may already have been replaced by Run through EndChange. That reads as CutShort,
    // and the pass starts over with a copy of the new list.
    return control_.load() == Release ? CacheRead::Released : CacheRead::CutShort;
}

// Swaps Restart for Run in one atomic step. A plain store could overwrite a Release that arrived
// in between, and the pass would carry on.
bool BrowseModel::TakeRestart() {
    int expected = Restart;
    return control_.compare_exchange_strong(expected, Run);
}

// The image's write time as the folder's listing or check saw it, else from the disk.
std::optional<std::int64_t> BrowseModel::TakeSourceTime(BrowseItem& item) {
    // The seen time is used once: the exchange leaves 0, so a later load asks the disk. The result
    // is empty only when the disk gives no time either.
    const std::int64_t seen = item.seenTime.exchange(0);
    return seen != 0 ? std::optional(seen) : FileWriteTime(item.ImagePath());
}

// Returns true when the item needs no decode. Helpers run this at the same time for different
// items.
bool BrowseModel::TakeFromCache(BrowseItem& item) {
    if (item.IsReady())
        return true;
    const std::optional<std::int64_t> time = TakeSourceTime(item);
    if (!time)
        return false;
    std::optional<LoadedThumbnails> loaded = options_.cache->Read(item.ImagePath(), *time, options_.boxes);
    if (!loaded) {
        // Left for the decode, which then needs no second look at the disk.
        std::int64_t none = 0;
        // Put back only if the field is still 0, so a newer time that Check stored meanwhile is
        // not overwritten.
        item.seenTime.compare_exchange_strong(none, *time);
        return false;
    }
    Publish(item, std::move(*loaded), *time);
    return true;
}

// A failed decode is published too. The item then counts as ready with an empty picture, and later
// passes do not try it again until Reset clears the bit.
void BrowseModel::LoadItem(BrowseItem& item, bool tryCache) {
    if (item.IsReady() || (tryCache && options_.cache && TakeFromCache(item)))
        return;
    const QString& imagePath = item.ImagePath();
    const std::optional<std::int64_t> time = TakeSourceTime(item);
    LoadedThumbnails loaded;
    // Idle priority for the decode: thumbnails made from images never compete with the user's
    // work, while those read from the cache come at once on a busy machine too.
    decoder_.Run([&] {
        loaded = LoadThumbnail(imagePath, options_.astronomyMode, options_.boxes);
        // Only a complete pair of thumbnails is cached, and only when the image's time could be
        // read.
        if (options_.cache && time && loaded.large && loaded.small)
            options_.cache->Write(imagePath, loaded);
    });
    decodes_.fetch_add(1);
    // The lambda fills loaded by reference and it is moved away here, so Run must not return
    // before the work is done. A time of 0 marks an item that CheckItem leaves alone.
    Publish(item, std::move(loaded), time.value_or(0));
}

// The picture is stored before the ready bit, so a reader that sees the bit also finds the
// picture. The callback is copied under the lock and called after it, and during a parallel cache
// read it can come from several threads.
void BrowseModel::Publish(BrowseItem& item, LoadedThumbnails&& thumbnails, std::int64_t sourceTime) {
    auto picture = std::make_shared<ItemPicture>();
    picture->thumbnails = std::move(thumbnails);
    picture->sourceTime = sourceTime;
    std::function<void()> notify;
    {
        // The lock only to store the finished block; the decode ran outside it.
        std::lock_guard guard(lock_);
        item.sourceTime = sourceTime;
        item.Publish(std::move(picture));
        item.flags.fetch_or(BrowseItem::Ready, std::memory_order_acq_rel);
        notify = itemLoaded_;
    }
    if (notify)
        notify();
}

bool BrowseModel::BrowsableName(const QString& fileName) const {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // Refuses names without a dot and names ending in one. Only the last dot counts, so "a.b.png"
    // is judged by "png".
    if (dot < 0 || dot + 1 == fileName.size())
        return false;
    const QString ext = fileName.mid(dot + 1);
    if (options_.browsable)
        return options_.browsable(ext);
    // Without a filter from the options, the image library decides: a negative format means it
    // does not know the extension.
    return Fotrix_FormatOfExtension(ext.toStdU16String()) >= 0;
}

// Gives 1 for an image file, -1 for a link to one and 0 for anything else. The target is written
// only with -1. A dangling link has an empty canonical path, fails the existence test and gives 0.
int BrowseModel::Classify(const QString& path, QString* target) const {
    const QFileInfo info(path);
    auto browsable = [this](const QFileInfo& file) { return BrowsableName(file.fileName()); };
    if (info.isSymLink()) {
        const QFileInfo resolved(info.canonicalFilePath());
        if (resolved.exists() && resolved.isFile() && browsable(resolved)) {
            if (target)
                *target = resolved.absoluteFilePath();
            return -1;
        }
        return 0;
    }
    if (!info.isFile())
        return 0;
    return browsable(info) ? 1 : 0;
}

// Works on items_ directly, so the caller must be between BeginChange and EndChange. A folder that
// cannot be opened adds nothing. New items go to the end in the order the system lists them.
void BrowseModel::AppendFiles(bool onlyNew) {
    if (folder_.isEmpty())
        return;
    std::set<QString> known;
    if (onlyNew)
        for (const auto& item : items_)
            known.insert(item->FileName().toCaseFolded());
    QString prefix = QDir(folder_).path();
    if (!prefix.endsWith(QLatin1Char('/')))
        prefix += QLatin1Char('/');
    // The folder read directly and each entry looked up beside it (fstatat on the folder): one
    // lstat of one name a file, no walk of the whole path.
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(QFile::encodeName(folder_).constData()),
                                                  ::closedir);
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir.get())) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        const QString name = QFile::decodeName(entry->d_name);
        if (onlyNew && known.count(name.toCaseFolded()))
            continue;
        struct stat info {};
        // Without AT_SYMLINK_NOFOLLOW a link would be reported as the file it points to and its
        // target would never be resolved. Folders, pipes and devices are passed over.
        if (::fstatat(::dirfd(dir.get()), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !(S_ISREG(info.st_mode) || S_ISLNK(info.st_mode)))
            continue;
        const QString path = prefix + name;
        if (S_ISREG(info.st_mode)) {
            // Its time saves the worker a stat; links go the long way.
            if (!BrowsableName(name))
                continue;
            auto item = std::make_shared<BrowseItem>(path, QString());
            // Seconds and nanoseconds become one count: 2 s and 5 ns give 2000000005. The value
            // may end up as the item's source time, which CheckItem compares with FileWriteTime,
            // so both must use the same unit.
            item->seenTime.store(std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec);
            items_.push_back(std::move(item));
            continue;
        }
        QString target;
        if (Classify(path, &target) != 0)
            items_.push_back(std::make_shared<BrowseItem>(path, target));
    }
}

void BrowseModel::Rebuild(BrowseSortKey key, bool descending) {
    BeginChange();
    items_.clear();
    AppendFiles(false);
    // The other keys need image sizes, which are unknown before the thumbnails load. For those the
    // folder's own order stands until Sort is called.
    if (key == BrowseSortKey::Name || key == BrowseSortKey::Type)
        SortItems(key, descending);
    EndChange();
}

void BrowseModel::Clear() {
    BeginChange();
    items_.clear();
    EndChange();
}

// Gives 0 to keep the item, 1 to drop it and 2 when its image changed and must load again. An item
// without a source time has not been loaded, or its time could not be read, and is kept without a
// look at the disk.
int BrowseModel::CheckItem(BrowseItem& item) {
    if (item.sourceTime == 0)
        return 0;
    if (!item.target.isEmpty()) {
        const QFileInfo link(item.path);
        if (!link.isSymLink())
            return 1;
        if (QFileInfo(link.canonicalFilePath())
                .absoluteFilePath()
                .compare(item.target, Qt::CaseInsensitive) != 0)
            return 1; // a link now pointing elsewhere becomes a new item at the next scan
    }
    const std::optional<std::int64_t> time = FileWriteTime(item.ImagePath());
    // A file whose time cannot be read but which still exists is kept; only a missing one is
    // dropped.
    if (!time)
        return QFileInfo::exists(item.ImagePath()) ? 0 : 1;
    if (*time != item.sourceTime) {
        item.Reset();
        // Stored after the reset so that the next load takes this time and spares a disk access.
        // The cache entry goes as well, since it belongs to the old contents.
        item.seenTime.store(*time);
        if (options_.cache)
            options_.cache->Remove(item.ImagePath());
        return 2;
    }
    return 0;
}

// Removal comes before the scan for new files: a link that now points elsewhere has left the list
// by then, so its name is no longer known and it can return as a new item. lock_ is held
// throughout, so no thumbnail is published while items are being compared.
BrowseCheckResult BrowseModel::Check() {
    BrowseCheckResult result;
    QElapsedTimer clock;
    clock.start();
    BeginChange();
    const auto gone =
        std::remove_if(items_.begin(), items_.end(), [&](const std::shared_ptr<BrowseItem>& item) {
            // CheckItem resets changed items as a side effect. That works here because remove_if
            // applies its test exactly once to each item.
            const int state = CheckItem(*item);
            result.changed += state == 2;
            return state == 1;
        });
    result.removed = int(items_.end() - gone);
    items_.erase(gone, items_.end());
    // A slow disk skips the scan for new files this time.
    if (clock.elapsed() < 2000) {
        const std::size_t before = items_.size();
        AppendFiles(true);
        result.added = items_.size() != before;
    }
    EndChange();
    return result;
}

// The picking function runs with lock_ held, so it should be quick and leave the model's own
// methods alone. The items that stay keep their order.
int BrowseModel::RemoveItems(const std::function<bool(const BrowseItem&)>& pick) {
    BeginChange();
    const auto gone = std::remove_if(items_.begin(), items_.end(),
                                     [&](const std::shared_ptr<BrowseItem>& i) { return pick(*i); });
    const int removed = int(items_.end() - gone);
    items_.erase(gone, items_.end());
    EndChange();
    return removed;
}

// The position of the extension in the library's table, which ends at a row without one. Missing
// and unknown extensions both give -1 and so sort ahead of the known types.
int ExtensionFormatIndex(const QString& path) {
    const QString ext = QFileInfo(path).suffix();
    if (ext.isEmpty())
        return -1;
    int index = 0;
    for (const ExtFmtRow* row = Fotrix_ExtFmt(); row && row->ext; ++row, ++index)
        if (ext.compare(QString::fromStdU16String(row->ext), Qt::CaseInsensitive) == 0)
            return index;
    return -1;
}

namespace {

// -1, 0, 1 for a below, equal to, above b.
template <class T> int Order(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

int CompareItems(const BrowseItem& a, const BrowseItem& b, BrowseSortKey key) {
    // Code unit by code unit, so upper case sorts before lower case.
    const int byPath = Order(a.path.compare(b.path, Qt::CaseSensitive), 0);
    if (key == BrowseSortKey::Name)
        return byPath;
    if (key == BrowseSortKey::Type) {
        const int first = Order(ExtensionFormatIndex(a.ImagePath()), ExtensionFormatIndex(b.ImagePath()));
        return first ? first : byPath;
    }
    // The sizes only for the keys that need them: each is a load of the published picture.
    const std::int64_t aw = a.ImageWidth(), ah = a.ImageHeight(), bw = b.ImageWidth(), bh = b.ImageHeight();
    int first = 0;
    int second = 0;
    switch (key) {
    case BrowseSortKey::Name:
    case BrowseSortKey::Type:
        break;
    case BrowseSortKey::Size:
        // Equal areas are settled by width: 400 x 300 and 300 x 400 both have 120000, and the
        // narrower one comes first.
        first = Order(aw * ah, bw * bh);
        second = Order(aw, bw);
        break;
    case BrowseSortKey::Width:
        first = Order(aw, bw);
        second = Order(ah, bh);
        break;
    case BrowseSortKey::Height:
        first = Order(ah, bh);
        second = Order(aw, bw);
        break;
    }
    // The path decides last, so items with different paths never compare equal and the order does
    // not depend on how the list stood before.
    return first ? first : (second ? second : byPath);
}

} // namespace

bool BrowseItemLess(const BrowseItem& a, const BrowseItem& b, BrowseSortKey key) {
    return CompareItems(a, b, key) < 0;
}

bool BrowseModel::Sort(BrowseSortKey key, bool descending) {
    // The set of items stays: the worker's copy remains good, so no new pass is needed.
    std::lock_guard guard(lock_);
    return SortItems(key, descending);
}

// The caller holds lock_. Publish needs the same lock, so no image size can change halfway through
// and upset the comparison.
bool BrowseModel::SortItems(BrowseSortKey key, bool descending) {
    const ItemList before = items_;
    std::sort(items_.begin(), items_.end(), [&](const auto& a, const auto& b) {
        const int c = CompareItems(*a, *b, key);
        // Descending reverses the tie-breaks as well. Both tests are strict, as std::sort
        // requires: equal items must give false.
        return descending ? c > 0 : c < 0;
    });
    // Compares the pointers one by one, so the result is true only if some item moved.
    return before != items_;
}
