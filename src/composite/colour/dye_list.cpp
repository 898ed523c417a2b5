/*
 * Reads, repairs, merges and writes the dye list, and answers lookups in it by colour and by name.
 * Parsing skips and counts the lines it cannot take; loading uses that count, together with
 * whether the file was read to its end, to decide if a per-user file is damaged. Saving replaces
 * the file as a whole, and the merged save does its reading, merging and writing under one lock.
 * An empty path stands for "no such file" throughout.
 */
#include "composite/colour/dye_list.h"

#include "config/display_helpers.h"
#include "config/exml_file.h"
#include "platform/list_merge.h"
#include "platform/shared_file_lock.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>

namespace {

constexpr int kMaxDyeLines = 10000; // a list no laboratory reaches; bounds a damaged file

// One invalid sequence makes the whole text Latin-1, not just the bad byte: an 0xE9 followed by a
// plain letter is not UTF-8 and reads as "é". Latin-1 accepts every byte, so this cannot fail.
QString Decode(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(bytes);
}

// Five whole numbers separated by white space, then the rest of the line as the name.
bool ParseDyeLine(const QString& line, int values[5], QString& name) {
    // "461 358 0 0 255 DAPI" gives 461, 358, 0, 0, 255 and the name "DAPI". Where no digit stands,
    // or a number overflows an int, toInt fails and so does the line.
    qsizetype at = 0;
    for (int k = 0; k < 5; ++k) {
        while (at < line.size() && line[at].isSpace())
            ++at;
        const qsizetype start = at;
        if (at < line.size() && (line[at] == QLatin1Char('-') || line[at] == QLatin1Char('+')))
            ++at;
        while (at < line.size() && line[at].isDigit())
            ++at;
        bool ok = false;
        values[k] = line.mid(start, at - start).toInt(&ok);
        if (!ok)
            return false;
    }
    // A name loses the blanks before it.
    while (at < line.size() && line[at].isSpace())
        ++at;
    name = line.mid(at);
    return true;
}

bool InWavelengthRange(int nm) {
    return nm >= kDyeWavelengthMin && nm <= kDyeWavelengthMax;
}

constexpr qint64 kMaxDyeFileBytes = 4 << 20;

// Copies the damaged file to "<path>.bad" and rewrites it with what did read; the copy's path, or
// empty when it could not be made (then the file is left as it is).
QString KeepDamagedDyeFileAside(const QString& path, const DyeFile& readable) {
    const QString aside = path + QStringLiteral(".bad");
    // QFile::copy does not overwrite, so an earlier copy has to go first.
    QFile::remove(aside);
    if (!QFile::copy(path, aside))
        return {};
    SaveDyeFile(path, readable); // on failure the damaged file stays, its copy beside it
    return aside;
}

} // namespace

DyeFile ParseDyeFile(const QByteArray& bytes) {
    DyeFile file;
    const QStringList lines = Decode(bytes).split(QLatin1Char('\n'));
    if (lines.isEmpty())
        return file;
    file.header = lines.front();
    if (file.header.endsWith(QLatin1Char('\r')))
        file.header.chop(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        int v[5];
        QString name;
        // Tested before the ranges, because -1 is no wavelength and the terminator would count as
        // a dropped line. What follows it is not looked at, and a file without it is read to its
        // end.
        if (ParseDyeLine(line, v, name) && std::all_of(v, v + 5, [](int x) { return x == -1; }))
            break; // the terminator
        // The parse stands first so that v is read only once all five numbers are set. Dyes past
        // the limit count as dropped too, which makes LoadDyeList treat the file as damaged.
        if (!ParseDyeLine(line, v, name) || !InWavelengthRange(v[0]) || !InWavelengthRange(v[1]) ||
            std::find(v + 2, v + 5, -1) != v + 5 || int(file.dyes.size()) >= kMaxDyeLines) {
            ++file.droppedLines;
            continue;
        }
        // The file has emission before excitation; DyeEntry has them the other way round.
        file.dyes.push_back({name, v[1], v[0], RGB(BYTE(v[2]), BYTE(v[3]), BYTE(v[4]))});
    }
    return file;
}

QByteArray SerializeDyeFile(const DyeFile& file) {
    QString text =
        file.header.isEmpty() ? QStringLiteral("Emission\tExcitation\tRed\tGreen\tBlue\tName") : file.header;
    text += QStringLiteral("\r\n");
    for (const DyeEntry& d : file.dyes) {
        QString name = d.name;
        // A line break in a name would split its dye over two lines. Tabs may stay, since the name
        // runs to the end of the line.
        name.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        // The name goes in last: a "%1" inside it would otherwise be replaced by a later arg call.
        text += QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\r\n")
                    .arg(d.emission)
                    .arg(d.excitation)
                    .arg(GetRValue(d.colour))
                    .arg(GetGValue(d.colour))
                    .arg(GetBValue(d.colour))
                    .arg(name);
    }
    text += QStringLiteral("-1\t-1\t-1\t-1\t-1");
    return text.toUtf8();
}

QString UserDyeFilePath() {
    QString path;
    return GetUserDataFilePath(&path, QStringLiteral(".dye")) ? path : QString();
}

QString DefaultDyeFilePath() {
    QString path;
    return FindCompanionFile(path, QStringLiteral(".dye")) ? path : QString();
}

DyeListLoad LoadDyeList(DyeListSource source) {
    const QString user = UserDyeFilePath();
    QStringList paths;
    if (source == DyeListSource::UserElseDefault)
        paths << user;
    paths << DefaultDyeFilePath();
    DyeListLoad load;
    for (const QString& path : paths) {
        QFile f(path);
        if (path.isEmpty() || !f.open(QIODevice::ReadOnly))
            continue;
        load.file = ParseDyeFile(f.read(kMaxDyeFileBytes));
        load.read = true;
        // Not at the end after the read means the file is longer than 4 MiB and was cut. Only the
        // per-user file is repaired; a shipped file with bad lines is used as it reads.
        const bool whole = load.file.droppedLines == 0 && f.atEnd();
        if (!whole && path == user) {
            load.keptAs = KeepDamagedDyeFileAside(path, load.file);
            load.writable = !load.keptAs.isEmpty();
        }
        return load;
    }
    return load;
}

bool SaveDyeFile(const QString& path, const DyeFile& file) {
    QSaveFile out(path);
    if (path.isEmpty() || !out.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = SerializeDyeFile(file);
    // Leaving without commit discards the temporary file, so the old one stays.
    if (out.write(bytes) != bytes.size())
        return false;
    return out.commit();
}

bool SaveDyeFileMerged(const QString& path, const DyeFile& base, DyeFile* file) {
    if (path.isEmpty())
        return false;
    // Held until the save is done, so that no instance taking the same lock can write between the
    // read and the write here.
    const SharedFileLock lock(path);
    // The file as it is now; nothing is known of the others when it is missing or does not read whole.
    DyeFile theirs = base;
    if (QFile now(path); now.open(QIODevice::ReadOnly)) {
        DyeFile read = ParseDyeFile(now.read(kMaxDyeFileBytes));
        if (read.droppedLines == 0 && now.atEnd())
            theirs = std::move(read);
    }
    // With theirs equal to base the others count as having changed nothing. The header stays the
    // caller's own, and *file holds the merged dyes even when the save then fails.
    file->dyes = MergeListChanges(base.dyes, file->dyes, theirs.dyes,
                                  [](const DyeEntry& dye) { return dye.name.toCaseFolded(); });
    return SaveDyeFile(path, *file);
}

int NearestDye(const std::vector<DyeEntry>& dyes, COLORREF colour) {
    int best = -1;
    long bestDistance = 0;
    for (int i = 0; i < int(dyes.size()); ++i) {
        const long dr = long(GetRValue(dyes[i].colour)) - GetRValue(colour);
        const long dg = long(GetGValue(dyes[i].colour)) - GetGValue(colour);
        const long db = long(GetBValue(dyes[i].colour)) - GetBValue(colour);
        // At most 3 * 255 * 255 = 195075, which fits a 32-bit long.
        const long d = dr * dr + dg * dg + db * db;
        if (best < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

// Gives indices into dyes, not names, and leaves dyes as it is. "GFP", "dapi", "DAPI" give 1, 2,
// 0: names equal but for case keep their file order.
std::vector<int> DyesByName(const std::vector<DyeEntry>& dyes) {
    std::vector<int> order(dyes.size());
    for (int i = 0; i < int(order.size()); ++i)
        order[std::size_t(i)] = i;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return dyes[std::size_t(a)].name.compare(dyes[std::size_t(b)].name, Qt::CaseInsensitive) < 0;
    });
    return order;
}
