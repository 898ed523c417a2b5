#include "camera/target_list.h"

#include "camera/target_file.h"

const std::vector<QString>& DefaultTargetNames() {
    static const std::vector<QString> names = {QStringLiteral("Sun"),     QStringLiteral("Moon"),
                                               QStringLiteral("Mercury"), QStringLiteral("Venus"),
                                               QStringLiteral("Mars"),    QStringLiteral("Jupiter"),
                                               QStringLiteral("Saturn"),  QStringLiteral("Uranus"),
                                               QStringLiteral("Neptune"), QStringLiteral("Pluto")};
    return names;
}

bool TargetList::LoadFile(const QString& path) {
    std::vector<QString> read;
    if (path.isEmpty() || !ReadTargetFile(path, &read))
        return false;
    names_ = std::move(read);
    return true;
}

void TargetList::LoadOrDefault(const QString& path) {
    if (!LoadFile(path))
        names_ = DefaultTargetNames();
}

TargetListChange TargetList::Apply(const std::vector<QString>& names, const QString& path, QString* error) {
    if (names == names_)
        return TargetListChange::Unchanged;
    names_ = names;
    if (path.isEmpty())
        return TargetListChange::NotSaved;
    return WriteTargetFile(path, names_, error) ? TargetListChange::Saved : TargetListChange::NotSaved;
}

QString StrippedTargetName(const QString& name) {
    QString kept;
    kept.reserve(name.size());
    for (const QChar c : name)
        if (c.category() != QChar::Other_Control && c != QChar::LineSeparator &&
            c != QChar::ParagraphSeparator)
            kept += c;
    return kept.trimmed();
}
