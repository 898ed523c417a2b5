/*
 * Keeps the target names in memory and in step with a file that several running instances may
 * share. Loading replaces the list only after a complete read, while Apply treats the list in
 * memory as the common base for merging its own edit with the file's present content.
 */
#include "camera/target_list.h"

#include "camera/target_file.h"
#include "measure/model/user_files.h"
#include "platform/list_merge.h"
#include "platform/shared_file_lock.h"

#include <QFileInfo>

const std::vector<QString>& DefaultTargetNames() {
    static const std::vector<QString> names = {QStringLiteral("Sun"),     QStringLiteral("Moon"),
                                               QStringLiteral("Mercury"), QStringLiteral("Venus"),
                                               QStringLiteral("Mars"),    QStringLiteral("Jupiter"),
                                               QStringLiteral("Saturn"),  QStringLiteral("Uranus"),
                                               QStringLiteral("Neptune"), QStringLiteral("Pluto")};
    return names;
}

bool TargetList::LoadFile(const QString& path) {
    // Read into a local list because a failed read can leave some names behind, which must not
    // reach names_.
    std::vector<QString> read;
    if (path.isEmpty() || !ReadTargetFile(path, &read))
        return false;
    names_ = std::move(read);
    return true;
}

void TargetList::LoadOrDefault(const QString& path) {
    if (LoadFile(path))
        return;
    names_ = DefaultTargetNames();
    // The user's own list is set aside before the next edit could write the defaults over it.
    if (!path.isEmpty() && QFileInfo::exists(path))
        KeepDamagedFileAside(path);
}

TargetListChange TargetList::Apply(const std::vector<QString>& names, const QString& path, QString* error) {
    if (names == names_)
        return TargetListChange::Unchanged;
    if (path.isEmpty()) {
        names_ = names;
        return TargetListChange::NotSaved;
    }
    // Other running instances may have written the file since this one read it: their changes stay.
    const SharedFileLock lock(path);
    std::vector<QString> theirs;
    // With no readable file, the base itself stands in for the other side, so the merge sees no
    // foreign changes.
    if (!ReadTargetFile(path, &theirs))
        theirs = names_;
    names_ = MergeListChanges(names_, names, theirs, [](const QString& name) { return name; });
    return WriteTargetFile(path, names_, error) ? TargetListChange::Saved : TargetListChange::NotSaved;
}

QString StrippedTargetName(const QString& name) {
    QString kept;
    kept.reserve(name.size());
    // The line and paragraph separators have categories of their own, so the control test alone
    // would miss them. "a\tb" becomes "ab", and a name made only of control characters becomes
    // empty.
    for (const QChar c : name)
        if (c.category() != QChar::Other_Control && c != QChar::LineSeparator &&
            c != QChar::ParagraphSeparator)
            kept += c;
    return kept.trimmed();
}
