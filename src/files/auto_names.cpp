/*
 * Builds the paths under which captured pictures and recordings are stored. LoadCaptureNaming
 * fills a CaptureNaming from the settings; BuildAutoFileName and MakeRecordFileName then find the
 * save folder, add date or target subfolders, form a stem from a time stamp or a counter, and
 * number the name until no such file exists. Prefixes, targets and extensions taken from text go
 * through SafeFileNamePart, so that they cannot add path levels. Folders are created on the way,
 * but the files themselves are left to the caller.
 */
#include "files/auto_names.h"

#include "config/app_identity.h"
#include "files/image_save.h"
#include "platform/app_settings.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/imagefile/fotrix.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace {

// An empty part returns the folder unchanged, so a missing target adds neither a level nor a
// trailing slash.
QString JoinPath(const QString& folder, const QString& part) {
    if (part.isEmpty())
        return folder;
    return folder.endsWith(QLatin1Char('/')) ? folder + part : folder + QLatin1Char('/') + part;
}

bool Exists(const QString& path) {
    return QFileInfo::exists(path);
}

// The target "NA" counts as no target and gets no folder.
QString TargetPart(const QString& target) {
    const QString safe = SafeFileNamePart(target);
    return safe == QLatin1String("NA") ? QString() : safe;
}

} // namespace

CaptureNaming& TheCaptureNaming() {
    static CaptureNaming naming;
    return naming;
}

void LoadCaptureNaming(CaptureNaming& n, bool astro) {
    using namespace settings;
    const Profile& p = AppProfile();
    const QString defExt = DefaultNamingExtension(astro);
    QString ext = Get(p, kNamingExtension, defExt);
    // Keeps the first word in lower case: "PNG Image" becomes "png". If cleaning leaves nothing,
    // the default extension is used instead.
    ext = ext.trimmed().section(QLatin1Char(' '), 0, 0).toLower();
    n.extension = SafeFileNamePart(ext).isEmpty() ? defExt : SafeFileNamePart(ext);
    n.prefix = SafeFileNamePart(Get(p, kNamingPrefix));
    n.nameStyle = Get(p, kAutoNameStyle, astro ? 0 : kAutoNameStyle.def);
    n.subdirMode = Get(p, kAutoSubfolder);
    n.astroSubdirMode = Get(p, kAutoastroSubfolder);
    n.recordFormat = Get(p, kRecordNameStyle);
    n.recordExt = Get(p, kRecordExtension);
    n.recordTitle = SafeFileNamePart(Get(p, kRecordTitle));
    n.recordLimitTime = Get(p, kRecordLimitSeconds);
    n.recordLimitFrame = Get(p, kRecordLimitFrames);
    n.recordLimitTimeOn = Get(p, kRecordUseLimitSeconds);
    n.recordLimitFrameOn = Get(p, kRecordUseLimitFrames);
    n.recordSubdir = Get(p, kRecordSubfolder);
    n.recordShowRename = Get(p, kRecordShowRename);
}

// Writes back just the prefix, extension and name style; the other settings LoadCaptureNaming
// reads stay as stored.
void SaveCaptureNaming(const CaptureNaming& n) {
    using namespace settings;
    Profile& p = AppProfile();
    Put(p, kNamingPrefix, n.prefix);
    // An empty extension is not written, so the stored one survives.
    if (!n.extension.isEmpty())
        Put(p, kNamingExtension, n.extension);
    Put(p, kAutoNameStyle, n.nameStyle);
}

QString DefaultNamingExtension(bool astro) {
    return astro ? QStringLiteral("png") : QString::fromLatin1(settings::kNamingExtension.def);
}

// Styles 0 to 3 resolve to one second, so two pictures taken within a second get the same stamp
// and depend on the callers' numbering. Style 4 and the default add milliseconds. A null time
// means now.
QString FormatTimeStamp(int style, const QDateTime* time) {
    const QDateTime t = time ? *time : QDateTime::currentDateTime();
    const QDate d = t.date();
    const QTime c = t.time();
    const int yy = d.year() % 100;
    switch (style) {
    case 0:
        return QString::asprintf("%02d%02d%02d%02d%02d%02d", yy, d.month(), d.day(), c.hour(), c.minute(),
                                 c.second());
    case 1:
        return QString::asprintf("%04d%02d%02d%02d%02d%02d", d.year(), d.month(), d.day(), c.hour(),
                                 c.minute(), c.second());
    case 2:
        return QString::asprintf("%02d-%02d-%02d-%02d-%02d-%02d", yy, d.month(), d.day(), c.hour(),
                                 c.minute(), c.second());
    case 3:
        return QString::asprintf("%04d-%02d-%02d-%02d-%02d-%02d", d.year(), d.month(), d.day(), c.hour(),
                                 c.minute(), c.second());
    case 4:
        return QString::asprintf("%04d%02d%02d%02d%02d%02d%03d", d.year(), d.month(), d.day(), c.hour(),
                                 c.minute(), c.second(), c.msec());
    default:
        return QString::asprintf("%04d-%02d-%02d-%02d-%02d-%02d-%03d", d.year(), d.month(), d.day(), c.hour(),
                                 c.minute(), c.second(), c.msec());
    }
}

QString MakeNumberedName(const QString& base, int n) {
    const int dot = base.lastIndexOf(QLatin1Char('.'));
    const int slash = base.lastIndexOf(QLatin1Char('/'));
    // A dot counts as the start of an extension only after the last slash: "a/shot.png" becomes
    // "a/shot(1).png", but "a.b/shot" becomes "a.b/shot(1)".
    if (dot > slash && dot >= 0)
        return base.left(dot) + QStringLiteral("(%1).").arg(n) + base.mid(dot + 1);
    return base + QStringLiteral("(%1)").arg(n);
}

// Works out the path without creating it: the configured folder, else a product folder under
// Documents, else the current directory.
QString SaveDirectoryPath(const settings::StringKey& folderKey) {
    const QString path = settings::Get(AppProfile(), folderKey).trimmed();
    if (!path.isEmpty())
        return path;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        return QDir::currentPath();
    return JoinPath(documents, SafeFileNamePart(Identity().productName));
}

bool ResolveSaveDirectory(const settings::StringKey& folderKey, QString* folder) {
    // The path is handed out before the folder is checked, so the caller has it even when creation
    // fails and false is returned.
    const QString path = SaveDirectoryPath(folderKey);
    *folder = path;
    if (QFileInfo(path).isDir())
        return true;
    return QDir().mkpath(path);
}

bool ResolveSaveDirectory(const QString& section, QString* folder) {
    using namespace settings;
    // The section name picks the key, ignoring case. An unknown section returns false and leaves
    // *folder untouched.
    for (const StringKey* key : {&kAutoFolder, &kAutoastroFolder, &kQuickSaveFolder, &kRecordFolder})
        if (section.compare(QLatin1String(key->section), Qt::CaseInsensitive) == 0)
            return ResolveSaveDirectory(*key, folder);
    return false;
}

QString AppendDateFolder(const QString& folder, int mode, const QDate& date) {
    switch (mode) {
    case 1:
        return JoinPath(folder, date.toString(QStringLiteral("yyyyMMdd")));
    case 2:
        // The slashes make three nested folders: year, month, day.
        return JoinPath(folder, date.toString(QStringLiteral("yyyy/MM/dd")));
    default:
        return folder;
    }
}

QString AppendSubdir(const QString& folder, int mode, const QString& target, const QDate& date) {
    const QString t = TargetPart(target);
    const QString flat = date.toString(QStringLiteral("yyyyMMdd"));
    const QString deep = date.toString(QStringLiteral("yyyy/MM/dd"));
    // For target "M31", mode 4 gives folder/M31/yyyyMMdd and mode 6 gives folder/yyyyMMdd/M31.
    // Without a target both come down to folder/yyyyMMdd.
    switch (mode) {
    case 1:
        return JoinPath(folder, t);
    case 2:
        return JoinPath(folder, flat);
    case 3:
        return JoinPath(folder, deep);
    case 4:
        return JoinPath(JoinPath(folder, t), flat);
    case 5:
        return JoinPath(JoinPath(folder, t), deep);
    case 6:
        return JoinPath(JoinPath(folder, flat), t);
    case 7:
        return JoinPath(JoinPath(folder, deep), t);
    default:
        return folder;
    }
}

bool IsValidFileNamePart(const QString& text) {
    return std::none_of(text.begin(), text.end(), IsInvalidFileNameChar);
}

// The replacement repeats because one pass can leave a new pair: "a....b" becomes "a..b", then
// "a.b". A lone "." is cleared since it would name the folder itself.
QString SafeFileNamePart(const QString& text) {
    QString s = StripInvalidFileNameChars(text);
    // With the separators gone, ".." could still name the parent when it is the whole part.
    while (s.contains(QStringLiteral("..")))
        s.replace(QStringLiteral(".."), QStringLiteral("."));
    if (s == QLatin1String("."))
        s.clear();
    return s;
}

void FormatLabelToExt(QString& text) {
    const int blank = text.indexOf(QLatin1Char(' '));
    // A blank at position 0 does not cut, which would leave nothing; "TIF 16 bit" becomes "TIF".
    if (blank > 0)
        text.truncate(blank);
}

QString BuildAutoFileName(const AutoNameRequest& r, ImageFileInfo* info, bool astro, CaptureNaming& n) {
    QString folder = r.folder;
    if (folder.isEmpty())
        ResolveSaveDirectory(astro ? settings::kAutoastroFolder : settings::kAutoFolder, &folder);
    // Stops at one character so that the root "/" survives.
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    const QString target = n.currentTarget ? n.currentTarget() : QString();
    folder = astro ? AppendSubdir(folder, n.astroSubdirMode, target) : AppendDateFolder(folder, n.subdirMode);
    if (!QFileInfo(folder).isDir())
        QDir().mkpath(folder);

    QString stem;
    // Style 6 numbers pictures instead of stamping them. A nonzero sequence from the caller is
    // used as it is; 0 draws the next value of the shared counter, taken under the lock so that no
    // two callers here get the same one. Four digits are a minimum width: 12345 prints in full.
    if (n.nameStyle == 6) {
        std::uint32_t number = r.sequence;
        if (number == 0) {
            std::lock_guard guard(n.lock);
            number = ++n.counter;
        }
        stem = QString::asprintf("%04u", number);
    } else {
        stem = FormatTimeStamp(n.nameStyle, r.time);
    }
    QString ext = QLatin1Char('.') + SafeFileNamePart(n.extension);
    // A picture with measurements may need another extension that can hold them. BMP stays when
    // the setting asks for it.
    if (r.measurementSize) {
        const bool keepBmp = ext.compare(QLatin1String(".bmp"), Qt::CaseInsensitive) == 0 &&
                             settings::Get(AppProfile(), settings::kAutoKeepBmp);
        if (!keepBmp && !CanFileKeepMeasurements(QStringLiteral("x") + ext, r.measurementSize))
            ext = ChooseMeasurementExt(r.measurementSize, false, astro);
    }
    QString name = SafeFileNamePart(n.prefix) + stem;
    // Raw and high-depth pictures override the extension chosen above. High depth goes to .tif,
    // except that astro keeps a configured .fit or .fits.
    if (r.raw)
        name += astro ? QStringLiteral(".fit") : QStringLiteral(".dng");
    else if (r.highDepth) {
        const bool fits = ext.compare(QLatin1String(".fit"), Qt::CaseInsensitive) == 0 ||
                          ext.compare(QLatin1String(".fits"), Qt::CaseInsensitive) == 0;
        name += (astro && fits) ? ext : QStringLiteral(".tif");
    } else
        name += ext;
    QString path = JoinPath(folder, name);

    if (info) {
        // Taken from the finished path, so the overrides above count. An unknown extension gives
        // format 0 and leaves the encoder options alone.
        const int id = Fotrix_FormatOfExtension(QFileInfo(path).suffix().toStdU16String());
        info->FormatId = id >= 0 ? id : 0;
        if (id >= 0)
            SetInfoEncoderOptions(*info, iopt_get_default(id));
    }

    if (r.collisionMemory) {
        std::lock_guard guard(n.lock);
        // The same base name as last time is numbered at once, even if the earlier file is not on
        // disk yet: after "shot.png" comes "shot(1).png".
        if (path == n.lastBasePath) {
            QString numbered;
            do {
                numbered = MakeNumberedName(n.lastBasePath, n.collisionCounter++);
            } while (Exists(numbered));
            return numbered;
        }
        // A new base restarts the numbering. If "shot.png" and "shot(1).png" exist, "shot(2).png"
        // is returned and the counter stands at 3 for the next call.
        n.lastBasePath = path;
        n.collisionCounter = 1;
        QString candidate = path;
        while (Exists(candidate))
            candidate = MakeNumberedName(path, n.collisionCounter++);
        return candidate;
    }
    // Without the memory the disk alone decides, and numbering starts from 1 on every call.
    QString candidate = path;
    for (int i = 1; Exists(candidate); ++i)
        candidate = MakeNumberedName(path, i);
    return candidate;
}

QString MakeRecordDirectory(CaptureNaming& n) {
    // Resolved once and then kept in n, so a later change of the setting has no effect here while
    // recordFolder is filled.
    if (n.recordFolder.isEmpty())
        ResolveSaveDirectory(settings::kRecordFolder, &n.recordFolder);
    const QString target = n.currentTarget ? n.currentTarget() : QString();
    const QString folder = AppendSubdir(n.recordFolder, n.recordSubdir, target);
    if (!QFileInfo(folder).isDir())
        QDir().mkpath(folder);
    return folder;
}

// Returns false only when the rename callback declines; the outputs are then not written. A limit
// that is switched off comes back as 0.
bool MakeRecordFileName(QString* path, int* timeLimit, int* frameLimit, bool offerRename,
                        const RenameCallback& rename, CaptureNaming& n) {
    // The folder is made before the user is asked, so it remains after a declined rename.
    const QString folder = MakeRecordDirectory(n);
    static const char* const kExt[] = {"ser", "avi", "mp4"};
    // Out-of-range settings go to the nearest end: -1 gives "ser", 7 gives "mp4".
    const QString ext = QString::fromLatin1(kExt[std::clamp(n.recordExt, 0, 2)]);
    const QString prefix = SafeFileNamePart(n.recordTitle);
    const bool askRename = offerRename && n.recordShowRename && rename;
    QString full;
    if (n.recordFormat == 6) {
        QString name;
        // The counter moves before the first test, so from 0 the first name is "0001", and it
        // skips numbers already on disk. A declined rename does not give its number back.
        do {
            ++n.recordCounter;
            name = prefix.isEmpty() ? QString::asprintf("%04u", n.recordCounter)
                                    : prefix + QString::asprintf("-%04u", n.recordCounter);
        } while (Exists(JoinPath(folder, name + QLatin1Char('.') + ext)));
        if (askRename) {
            if (!rename(&name))
                return false;
            // The entered name is cleaned like any other part and may match an existing file, so
            // it needs its own numbering; the counted name below is already known to be free.
            name = SafeFileNamePart(name);
            full = JoinPath(folder, name + QLatin1Char('.') + ext);
            for (unsigned i = 1; Exists(full); ++i)
                full = JoinPath(folder, QStringLiteral("%1(%2).%3").arg(name).arg(i).arg(ext));
        } else {
            full = JoinPath(folder, name + QLatin1Char('.') + ext);
        }
    } else {
        const QString stamp = FormatTimeStamp(n.recordFormat);
        QString name = prefix + stamp;
        bool entered = false;
        if (askRename) {
            if (!rename(&name))
                return false;
            name = SafeFileNamePart(name);
            entered = true;
        }
        full = JoinPath(folder, name + QLatin1Char('.') + ext);
        for (unsigned i = 1; Exists(full); ++i) {
            // Each try starts again from the bare stem, giving "name(2)" after "name(1)" rather
            // than "name(1)(2)".
            const QString stem = (!entered && !prefix.isEmpty()) ? prefix + stamp : name;
            full = JoinPath(folder, QStringLiteral("%1(%2).%3").arg(stem).arg(i).arg(ext));
        }
    }
    *path = full;
    *timeLimit = n.recordLimitTimeOn ? n.recordLimitTime : 0;
    *frameLimit = n.recordLimitFrameOn ? n.recordLimitFrame : 0;
    return true;
}
