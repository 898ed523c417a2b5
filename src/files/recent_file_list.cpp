/*
 * Keeps the recently opened files, newest first, in a fixed array and stores them in the profile.
 * ReadList and WriteList move the whole list between the two; Add and Remove work on the array,
 * and their changes are stored by WriteList, apart from the slots that ClearFrom blanks in both
 * places at once. Used entries stand at the front without gaps, which MenuLabels relies on when it
 * stops at the first empty one. The two free functions build the menu text.
 */
#include "files/recent_file_list.h"

#include "platform/profile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

CRecentFileListEx::CRecentFileListEx(Profile& profile, const settings::StringKey& entries)
    : profile_(profile), entryKey_(entries) {}

settings::Member<settings::StringKey> CRecentFileListEx::Entry(int index) const {
    // Array positions count from 0, stored entries from 1.
    return settings::Of(entryKey_, index + 1);
}

void CRecentFileListEx::ReadList() {
    entries_ = {};
    std::size_t kept = 0;
    for (int i = 0; i < kCapacity; ++i) {
        QString entry = settings::Get(profile_, Entry(i));
        // Blank and overlong entries are skipped and the rest move up: stored "a", "", "b" is read
        // as "a", "b".
        if (!entry.isEmpty() && entry.size() <= kMaxEntryLength)
            entries_[kept++] = std::move(entry);
    }
}

void CRecentFileListEx::WriteList() {
    // Dropping the section first keeps entries of an earlier, longer list from surviving behind
    // the new ones.
    settings::RemoveSection(profile_, entryKey_.section);
    for (int i = 0; i < kCapacity; ++i) {
        if (!entries_[std::size_t(i)].isEmpty())
            settings::Put(profile_, Entry(i), entries_[std::size_t(i)]);
    }
}

void CRecentFileListEx::ClearFrom(int index) {
    // A negative index is raised to 0, which clears the whole list.
    for (int i = std::max(index, 0); i < kCapacity; ++i) {
        entries_[std::size_t(i)].clear();
        settings::Put(profile_, Entry(i), QString());
    }
}

void CRecentFileListEx::Add(const QString& path) {
    if (maxCount_ < 1 || path.isEmpty() || path.size() > kMaxEntryLength)
        return;
    // Made absolute and clean so that two spellings of one location match as the same entry. This
    // can lengthen the text, hence the second length test.
    const QString full = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (full.size() > kMaxEntryLength)
        return;
    auto found = std::find(entries_.begin(), entries_.end(), full);
    if (found == entries_.end())
        found = entries_.end() - 1;
    // Moves the found slot to the front and the ones before it back by one: adding c to a, b, c
    // gives c, a, b. For a new path the last slot is rotated and overwritten, which drops the
    // oldest entry of a full list.
    std::rotate(entries_.begin(), found, found + 1);
    entries_[0] = full;
    if (maxCount_ < kCapacity)
        ClearFrom(maxCount_);
}

void CRecentFileListEx::Remove(int index) {
    if (index < 0 || index >= kCapacity)
        return;
    // Closes the gap; the removed entry ends up in the last slot, which is then cleared.
    std::rotate(entries_.begin() + index, entries_.begin() + index + 1, entries_.end());
    entries_.back().clear();
}

void CRecentFileListEx::SetMaxCount(int n) {
    // Entries beyond the new count go at once, from the profile too; a larger count later does not
    // bring them back.
    if (n < kCapacity)
        ClearFrom(n);
    maxCount_ = n;
}

QStringList CRecentFileListEx::MenuLabels(const QString& currentDir) const {
    QStringList labels;
    if (currentDir.isEmpty())
        return labels;
    for (int i = 0; i < kCapacity && !entries_[std::size_t(i)].isEmpty(); ++i)
        labels << RecentFileMenuLabel(
            i, RecentFileDisplayName(entries_[std::size_t(i)], currentDir, kMaxDisplayLength));
    return labels;
}

QString RecentFileDisplayName(const QString& path, const QString& currentDir, int maxLength) {
    // Split by hand: QFileInfo gives the whole text as the name of a path this long.
    const QString fileName = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    QString name = path;
    if (!currentDir.isEmpty()) {
        QString dir = QDir::cleanPath(currentDir);
        // The closing slash limits the match to whole folder names: "/a/b" must not match
        // "/a/bc/x.tif".
        if (!dir.endsWith(QLatin1Char('/')))
            dir += QLatin1Char('/');
        if (path.startsWith(dir))
            name = path.mid(dir.size());
    }
    if (name.size() <= maxLength)
        return name;
    // Keep the first folder, leave out as few of the following ones as needed: "/a/.../c/d.tif".
    const int firstEnd = name.indexOf(QLatin1Char('/'), name.startsWith(QLatin1Char('/')) ? 1 : 0);
    const int nameStart = name.size() - fileName.size();
    // With at most one folder before the name there is nothing in between to leave out. The bare
    // file name is returned as it is, even if it is longer than maxLength.
    if (firstEnd < 0 || firstEnd >= nameStart - 1)
        return fileName;
    const QString head = name.left(firstEnd) + QStringLiteral("/...");
    // The first cut at a folder boundary whose remainder fits; only the result is built.
    for (qsizetype cut = name.indexOf(QLatin1Char('/'), firstEnd + 1); cut >= 0 && cut < nameStart;
         cut = name.indexOf(QLatin1Char('/'), cut + 1)) {
        // Cuts are tried from the left, so the first that fits leaves out the fewest folders. For
        // "/aa/bb/cc/d.tif" and a maximum of 14, the head "/aa/..." has 7 characters: the rest
        // "/cc/d.tif" makes 16, too long, and "/d.tif" makes 13, giving "/aa/.../d.tif".
        if (head.size() + (name.size() - cut) <= maxLength)
            return head + name.mid(cut);
    }
    return fileName;
}

QString RecentFileMenuLabel(int index, const QString& displayName) {
    // Numbers start again after 16. The ampersand marks the access key: 1 to 9 use their digit, 10
    // uses its 0, and 11 to 16 have none.
    const int number = (index % 16) + 1;
    QString prefix;
    if (number < 10)
        prefix = QStringLiteral("&%1 ").arg(number);
    else if (number == 10)
        prefix = QStringLiteral("1&0 ");
    else
        prefix = QStringLiteral("%1 ").arg(number);
    QString name = displayName;
    // Doubled so that the menu shows an ampersand in a file name instead of taking it as an access
    // key mark.
    name.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return prefix + name;
}
