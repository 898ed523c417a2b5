#pragma once
// Per-user settings store: sections and keys in an INI file, as the registry profile held them.
// Section and key names compare without regard to case, as registry names do; the spelling first
// written is kept in the file. A damaged file is mended on opening (profile_repair.h), one that cannot
// serve is noted (settings_file_check.h).

#include "platform/settings_file_check.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QSettings;

class Profile {
public:
    explicit Profile(const QString& iniPath);
    ~Profile();
    Profile(const Profile&) = delete;
    Profile& operator=(const Profile&) = delete;

    // $XDG_CONFIG_HOME/<company>/<product>.conf
    static QString DefaultPath(const QString& company, const QString& product);
    // A module key beside the profile (settings::kMeasureModule, ...): <company>/<product>.<module>.conf
    static QString ModulePath(const QString& company, const QString& product, const QString& module);

    QString filePath() const;
    // Where the damaged file was kept when opening had to mend it; empty when it was sound.
    const QString& DamagedCopyPath() const {
        return check_.problem == SettingsFileProblem::None ? check_.keptAs : kNone;
    }
    // What opening found that mending could not help with (the user is to be told).
    const SettingsFileCheck& FileCheck() const { return check_; }

    bool HasKey(const QString& section, const QString& key) const;
    int GetInt(const QString& section, const QString& key, int def) const;
    // The stored number; none when the value is missing or no number.
    std::optional<int> FindInt(const QString& section, const QString& key) const;
    // The value clamped to lo..hi (a missing or unreadable value gives def, unclamped).
    int GetIntClamped(const QString& section, const QString& key, int def, int lo, int hi) const;
    bool GetBool(const QString& section, const QString& key, bool def) const;
    // A flag stored as a number (any non-zero is on) or as true/false, as hand-edited files have it;
    // none when the value is missing or neither.
    std::optional<bool> FindBool(const QString& section, const QString& key) const;
    QString GetString(const QString& section, const QString& key, const QString& def = {}) const;
    // True with the stored bytes; false (and out untouched) when the key is absent.
    bool GetBinary(const QString& section, const QString& key, QByteArray* out) const;

    void WriteInt(const QString& section, const QString& key, int value);
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteBinary(const QString& section, const QString& key, const QByteArray& value);
    void RemoveKey(const QString& section, const QString& key);
    void RemoveSection(const QString& section);

    QStringList Sections() const;
    QStringList Keys(const QString& section) const;
    // Writes pending changes to disk; false when the file could not be written.
    bool Sync();

private:
    QString ResolveSection(const QString& section) const;
    QString ResolveKey(const QString& section, const QString& key) const;
    QString Path(const QString& section, const QString& key) const;

    static inline const QString kNone;
    QString path_;
    SettingsFileCheck check_;
    std::unique_ptr<QSettings> settings_;
};

// The process-wide profile, set once the configuration file has named company and product.
Profile& AppProfile();
void SetAppProfile(std::unique_ptr<Profile> profile);
