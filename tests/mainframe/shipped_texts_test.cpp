// The program loads every shipped table into one dictionary, so a key given two different texts in
// two files shows whichever file happened to load last, in every place that uses the key.

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include <gtest/gtest.h>

#include <map>

namespace {

struct KeyText {
    QString text;
    QString file;
};

TEST(ShippedTexts, EveryKeyHasOneEnglishText) {
    const QDir dir(QStringLiteral(SCOPE_SOURCE_DIR "/resources/lang/en"));
    const QRegularExpression entry(QStringLiteral(R"(^\s*([A-Za-z0-9_]+)\s*=\s*(.*)$)"));
    std::map<QString, KeyText> seen;
    int files = 0;
    for (const QString& name : dir.entryList({QStringLiteral("*.lang")}, QDir::Files)) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        ++files;
        QTextStream in(&f);
        while (!in.atEnd()) {
            const auto match = entry.match(in.readLine());
            if (!match.hasMatch())
                continue;
            const auto [it, added] = seen.try_emplace(match.captured(1), KeyText{match.captured(2), name});
            if (!added) {
                EXPECT_EQ(it->second.text, match.captured(2))
                    << match.captured(1).toStdString() << " in " << it->second.file.toStdString() << " and "
                    << name.toStdString();
            }
        }
    }
    EXPECT_GT(files, 10);
}

} // namespace
