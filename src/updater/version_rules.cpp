/*
 * Compares versions number by number and matches them against globs with fnmatch. Each TakeNumber
 * call removes one part from its argument, which is what ends the loop in VersionLess.
 */
#include "updater/version_rules.h"

#include <fnmatch.h>

namespace {

// Cuts the text up to the first dot (the dot goes too) and reads its leading digits; none gives 0.
unsigned long long TakeNumber(QString& rest) {
    const qsizetype dot = rest.indexOf(u'.');
    const QString part = dot < 0 ? rest : rest.left(dot);
    rest = dot < 0 ? QString() : rest.mid(dot + 1);
    unsigned long long value = 0;
    for (const QChar c : part) {
        if (c < u'0' || c > u'9')
            break;
        value = value * 10 + unsigned(c.unicode() - u'0');
    }
    return value;
}

} // namespace

bool VersionLess(const QString& a, const QString& b) {
    QString left = a;
    QString right = b;
    while (!left.isEmpty() && !right.isEmpty()) {
        const unsigned long long x = TakeNumber(left);
        const unsigned long long y = TakeNumber(right);
        if (x != y)
            return x < y;
    }
    // "1.2" against "1.2.0" arrives here as empty text against "0" and counts as older; equal
    // versions leave two empty texts and give false.
    return left < right;
}

bool VersionPatternMatch(const QString& pattern, const QString& version) {
    if (pattern.isEmpty())
        return false;
    // FNM_NOESCAPE makes a backslash in the pattern an ordinary character.
    return fnmatch(pattern.toUtf8().constData(), version.toUtf8().constData(), FNM_NOESCAPE) == 0;
}
