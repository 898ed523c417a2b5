/*
 * Keeps one process-wide table of texts for the chosen language, guarded by a mutex that the
 * lookups and loaders take. Loading clears the table, settles on a language folder and parses its
 * files into it; lookups then return copies, and a key that is not found is recorded and returned
 * as the text. The mutex is not recursive, so code that holds it must not call the public lookups;
 * lngx_format takes it only through lngx_string.
 */
#include "sdk/lngx/lngx.h"
#include "sdk/lngx/lngx_missing.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QSet>

#include <mutex>

namespace {

struct Table {
    QHash<QString, QString> texts;
    // Keys looked up that the table lacks, shown to the user as they are.
    QSet<QString> missing;
    LngxLanguage current{1, QStringLiteral("en"), QStringLiteral("English"), {}};
    QString folder;
};

Table& table() {
    static Table t;
    return t;
}

std::mutex& tableMutex() {
    static std::mutex m;
    return m;
}

QString unescape(QStringView s) {
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        // The character after a backslash is consumed with it, so an escaped backslash followed by
        // n stays a backslash and an n. An unknown escape yields its character, and a lone
        // backslash at the end is kept.
        if (s[i] == u'\\' && i + 1 < s.size()) {
            const QChar c = s[++i];
            out += c == u'n' ? QChar(u'\n') : c == u't' ? QChar(u'\t') : c;
        } else {
            out += s[i];
        }
    }
    return out;
}

// One "key = text" entry a line; '#' starts a comment line; \n, \t and \\ are escapes.
void parseInto(QHash<QString, QString>& texts, const QString& content) {
    const auto lines = QStringView(content).split(u'\n');
    for (QStringView line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const qsizetype eq = line.indexOf(u'=');
        // Skips lines without '=' and lines with an empty key. Only the first '=' separates, so
        // the text may contain more of them.
        if (eq <= 0)
            continue;
        // Trimming comes before unescaping, so a \n or \t written at the end of a text survives. A
        // repeated key replaces the earlier text.
        texts.insert(line.left(eq).trimmed().toString(), unescape(line.mid(eq + 1).trimmed()));
    }
}

QString displayNameOf(const QString& code) {
    const QLocale locale(code);
    const QString native = locale.nativeLanguageName();
    return native.isEmpty() ? code : native;
}

} // namespace

void lngx_init(const QString& folder, const QString& languageName) {
    std::lock_guard lock(tableMutex());
    Table& t = table();
    t.folder = folder;
    t.texts.clear();
    t.missing.clear();
    QString code = languageName;
    const QDir root(folder);
    if (code.isEmpty() || code.compare(u"auto", Qt::CaseInsensitive) == 0) {
        // Only the language part is used: "de_DE" looks for the folder "de".
        code = QLocale::system().name().section(u'_', 0, 0);
        if (!root.exists(code))
            code = QStringLiteral("en");
    } else if (!root.exists(code)) {
        code = QStringLiteral("en");
    }
    const QDir dir(root.filePath(code));
    // Files are read in name order, so when two define the same key the later name wins.
    for (const QString& name : dir.entryList({QStringLiteral("*.lang")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            parseInto(t.texts, QString::fromUtf8(f.readAll()));
    }
    t.current = LngxLanguage{1, code, displayNameOf(code), {}};
}

const LngxLanguage& lngx_current() {
    return table().current;
}

QString lngx_string(const QString& key) {
    std::lock_guard lock(tableMutex());
    Table& t = table();
    const auto it = t.texts.constFind(key);
    if (it != t.texts.constEnd())
        return *it;
    // Recorded under the same lock as the lookup, so a reload cannot come between the two.
    t.missing.insert(key);
    return key;
}

QString lngx_string_if_any(const QString& key) {
    std::lock_guard lock(tableMutex());
    return table().texts.value(key);
}

QStringList lngx_missing_keys() {
    std::lock_guard lock(tableMutex());
    QStringList keys(table().missing.cbegin(), table().missing.cend());
    keys.sort();
    return keys;
}

QString lngx_string(const char* key) {
    return lngx_string(QString::fromUtf8(key));
}

QString lngx_format(const char* key, const QStringList& arguments) {
    const QString text = lngx_string(key);
    if (!text.contains(u"%1"))
        return arguments.isEmpty() ? text : text + u'\n' + arguments.join(u'\n');
    // One pass, so that an argument holding "%2" (a file name may) stays as it is.
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Placeholders have one digit: "%10" is argument 1 followed by "0". A number without a
        // matching argument stays in the text as written.
        const qsizetype n = i + 1 < text.size() ? text.at(i + 1).digitValue() : -1;
        if (text.at(i) == u'%' && n >= 1 && n <= arguments.size()) {
            out += arguments.at(n - 1);
            ++i;
        } else {
            out += text.at(i);
        }
    }
    return out;
}

std::vector<LngxLanguage> lngx_list() {
    std::vector<LngxLanguage> list;
    QString folder;
    {
        // Only the folder is copied under the lock, so lookups need not wait while the disk is
        // listed.
        std::lock_guard lock(tableMutex());
        folder = table().folder;
    }
    const QDir root(folder);
    for (const QString& code : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        list.push_back(LngxLanguage{1, code, displayNameOf(code), {}});
    if (list.empty())
        list.push_back(table().current);
    return list;
}

// Folder and current language stay as they were; only the texts and the missing keys are replaced.
void lngx_load_text_for_testing(const QString& text) {
    std::lock_guard lock(tableMutex());
    table().texts.clear();
    table().missing.clear();
    parseInto(table().texts, text);
}
