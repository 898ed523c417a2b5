/*
 * Keeps settings in an INI file through QSettings and adds name matching that ignores case. Reads,
 * writes and key removals first turn the caller's section and key into the spelling already in the
 * file, then hand QSettings one "section/key" path. Typed reads convert the stored text and report
 * a missing or unreadable value as none, for which the Get forms put the caller's default. One
 * process-wide instance sits in a replaceable slot.
 */
#include "platform/profile.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>

namespace {

std::unique_ptr<Profile>& appProfileSlot() {
    static std::unique_ptr<Profile> profile;
    return profile;
}

// The first match in list order wins. Without a match the wanted spelling itself is returned,
// which is how a new key gets its caller's spelling on the first write.
QString findIgnoringCase(const QStringList& names, const QString& wanted) {
    for (const QString& n : names)
        if (n.compare(wanted, Qt::CaseInsensitive) == 0)
            return n;
    return wanted;
}

} // namespace

// The check has to finish before QSettings opens the file, since it may rewrite or move it and
// decides which path is read. This rests on check_ being declared before settings_ in the class.
// path_ keeps the requested path even when readPath differs.
Profile::Profile(const QString& iniPath)
    : path_(iniPath), check_(CheckSettingsFile(iniPath)),
      settings_(std::make_unique<QSettings>(check_.readPath, QSettings::IniFormat)) {}

// Defined here because the header only forward-declares QSettings, and unique_ptr needs the
// complete type to delete it.
Profile::~Profile() = default;

QString Profile::DefaultPath(const QString& company, const QString& product) {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(base).filePath(company + u'/' + product + QStringLiteral(".conf"));
}

// Company "acme", product "scope" and module "layerdll" give "acme/scope.layerdll.conf" under the
// configuration folder.
QString Profile::ModulePath(const QString& company, const QString& product, const QString& module) {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(base).filePath(company + u'/' + product + u'.' + module + QStringLiteral(".conf"));
}

QString Profile::filePath() const {
    return path_;
}

QString Profile::ResolveSection(const QString& section) const {
    return findIgnoringCase(settings_->childGroups(), section);
}

QString Profile::ResolveKey(const QString& section, const QString& key) const {
    // The section is resolved before beginGroup, because childGroups lists names relative to the
    // current group. endGroup must follow on every path: a group left open would prefix all later
    // lookups.
    const QString group = ResolveSection(section);
    settings_->beginGroup(group);
    const QString found = findIgnoringCase(settings_->childKeys(), key);
    settings_->endGroup();
    return found;
}

QString Profile::Path(const QString& section, const QString& key) const {
    return ResolveSection(section) + u'/' + ResolveKey(section, key);
}

bool Profile::HasKey(const QString& section, const QString& key) const {
    return settings_->contains(Path(section, key));
}

int Profile::GetInt(const QString& section, const QString& key, int def) const {
    return FindInt(section, key).value_or(def);
}

std::optional<int> Profile::FindInt(const QString& section, const QString& key) const {
    const QVariant v = settings_->value(Path(section, key));
    if (!v.isValid())
        return std::nullopt;
    bool ok = false;
    // Base 10 only: " 42 " reads as 42, "0x10" as no number. 4294967295 passes here and comes out
    // as -1 below.
    const qlonglong n = v.toString().trimmed().toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    // Registry numbers are 32-bit: larger stored values wrap as a DWORD read would.
    return int(std::uint32_t(n));
}

int Profile::GetIntClamped(const QString& section, const QString& key, int def, int lo, int hi) const {
    if (!HasKey(section, key))
        return def;
    return std::clamp(GetInt(section, key, def), lo, hi);
}

bool Profile::GetBool(const QString& section, const QString& key, bool def) const {
    return FindBool(section, key).value_or(def);
}

std::optional<bool> Profile::FindBool(const QString& section, const QString& key) const {
    // Numbers are tried first, so "2" is true and "0" false; only text that is no number reaches
    // the word comparison. "yes" matches neither and gives none.
    if (const std::optional<int> n = FindInt(section, key))
        return *n != 0;
    const QVariant v = settings_->value(Path(section, key));
    if (!v.isValid())
        return std::nullopt;
    const QString word = v.toString().trimmed();
    if (word.compare(u"true", Qt::CaseInsensitive) == 0)
        return true;
    if (word.compare(u"false", Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

QString Profile::GetString(const QString& section, const QString& key, const QString& def) const {
    const QVariant v = settings_->value(Path(section, key));
    // A stored empty string counts as present and is returned instead of the default.
    return v.isValid() ? v.toString() : def;
}

bool Profile::GetBinary(const QString& section, const QString& key, QByteArray* out) const {
    const QVariant v = settings_->value(Path(section, key));
    if (!v.isValid())
        return false;
    // With a null out the call only tells whether the key exists.
    if (out)
        *out = v.toByteArray();
    return true;
}

void Profile::WriteInt(const QString& section, const QString& key, int value) {
    settings_->setValue(Path(section, key), value);
}

void Profile::WriteString(const QString& section, const QString& key, const QString& value) {
    // Path finds the existing spelling, so writing "path" over a stored "Path" replaces that value
    // and adds no second key.
    settings_->setValue(Path(section, key), value);
}

void Profile::WriteBinary(const QString& section, const QString& key, const QByteArray& value) {
    settings_->setValue(Path(section, key), value);
}

void Profile::RemoveKey(const QString& section, const QString& key) {
    settings_->remove(Path(section, key));
}

void Profile::RemoveSection(const QString& section) {
    settings_->remove(ResolveSection(section));
}

QStringList Profile::Sections() const {
    return settings_->childGroups();
}

QStringList Profile::Keys(const QString& section) const {
    settings_->beginGroup(ResolveSection(section));
    QStringList keys = settings_->childKeys();
    settings_->endGroup();
    return keys;
}

bool Profile::Sync() {
    settings_->sync();
    return settings_->status() == QSettings::NoError;
}

Profile& AppProfile() {
    auto& slot = appProfileSlot();
    if (!slot) // before start-up named company and product, settings go to a neutral file
        slot =
            std::make_unique<Profile>(Profile::DefaultPath(QStringLiteral("scope"), QStringLiteral("scope")));
    return *slot;
}

void SetAppProfile(std::unique_ptr<Profile> profile) {
    // The former profile is destroyed here, so references obtained earlier from AppProfile()
    // dangle. After a null pointer, the next AppProfile() call creates the neutral one again.
    appProfileSlot() = std::move(profile);
}
