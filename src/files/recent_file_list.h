#pragma once
// The File menu's list of recently opened files: eight entries, most recent first, stored in the
// profile as the key family settings::kRecentFile ("File1".."File8" of "Recent File List"), with a
// user-chosen kept count below the capacity.

#include "platform/command_ids.h"
#include "platform/settings_keys.h"

#include <QString>
#include <QStringList>

#include <array>

class Profile;

class CRecentFileListEx {
public:
    static constexpr int kCapacity = 8;
    // Command id of the first recent-file menu item; the others follow.
    static constexpr int kFirstCommand = cmd::ID_FILE_MRU_FIRST;
    static constexpr int kMaxDisplayLength = 30;
    // Longest path kept (the system's own path limit): a longer stored entry is damage and is dropped.
    static constexpr int kMaxEntryLength = 4096;

    // The entries are the members 1..8 of the key family; their section holds nothing else.
    explicit CRecentFileListEx(Profile& profile, const settings::StringKey& entries = settings::kRecentFile);

    // Loads and stores the entries in the profile section; reading drops empty and overlong entries.
    void ReadList();
    void WriteList();

    // Puts the path (made absolute) at the front, removing an older copy and dropping the oldest
    // entry; then keeps only the kept count. Nothing is added when the kept count is below 1 or the
    // path is longer than kMaxEntryLength.
    void Add(const QString& path);
    void Remove(int index);
    // Below the capacity, empties the entries from n on (and their stored values); stores n.
    void SetMaxCount(int n);
    int GetMaxCount() const { return maxCount_; }
    int GetSize() const { return kCapacity; }
    const QString& operator[](int index) const { return entries_.at(std::size_t(index)); }
    bool IsEmpty() const { return entries_[0].isEmpty(); }

    // The texts of the menu items, in order, until the first empty entry; none when the current
    // directory is unknown (empty).
    QStringList MenuLabels(const QString& currentDir) const;

private:
    settings::Member<settings::StringKey> Entry(int index) const;
    void ClearFrom(int index);

    Profile& profile_;
    settings::StringKey entryKey_;
    std::array<QString, kCapacity> entries_;
    int maxCount_ = kCapacity;
};

// The shown name of a file: the path relative to the current directory when it lies inside it, then
// shortened to maxLength characters by leaving out leading folders ("/home/.../b/c.tif"), and at least
// the file name. Linear in the path's length.
QString RecentFileDisplayName(const QString& path, const QString& currentDir, int maxLength);
// "&1 name" .. "&9 name", "1&0 name", "11 name" .. by item index (0-based), with every "&" of the name
// doubled so that it shows as itself.
QString RecentFileMenuLabel(int index, const QString& displayName);
