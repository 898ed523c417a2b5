// The files named on the command line: every one after the program's name is taken, in order.

#include "mainframe/command_line_files.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// The first argument is the program's name and is skipped; empty arguments land in neither list.
// In the fourth case b.ser and a.fits are opened, notes.txt and c.doc refused, both lists in the
// order typed.
TEST(CommandLineFiles, EveryNamedFileIsOpenedOrRefusedInOrder) {
    // The caller decides what can be opened. This rule looks at the ending alone, so the test
    // needs no such files on disk.
    const auto opens = [](const QString& a) { return a.endsWith(u".fits") || a.endsWith(u".ser"); };
    struct Case {
        QStringList arguments;
        QStringList opened, refused;
    };
    const Case cases[] = {
        {{"scope"}, {}, {}},
        {{"scope", "a.fits"}, {"a.fits"}, {}},
        {{"scope", "a.fits", "b.ser"}, {"a.fits", "b.ser"}, {}},
        {{"scope", "b.ser", "notes.txt", "a.fits", "c.doc"}, {"b.ser", "a.fits"}, {"notes.txt", "c.doc"}},
        {{"scope", "", "a.fits", ""}, {"a.fits"}, {}},
    };
    for (const Case& c : cases) {
        const CommandLineFiles files = SortCommandLineFiles(c.arguments, opens);
        EXPECT_EQ(files.opened, c.opened) << c.arguments.join(u' ').toStdString();
        EXPECT_EQ(files.refused, c.refused) << c.arguments.join(u' ').toStdString();
    }
}

// What a second start sends the running instance: a name that means this start's current folder.
TEST(CommandLineFiles, LocalNamesBecomeAbsoluteAndUrlsStay) {
    // Relative names are resolved against the folder of the process that was given them, which the
    // running instance need not share.
    const QDir here = QDir::current();
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("relonly.png"), here.filePath(QStringLiteral("relonly.png"))},
        {QStringLiteral("sub/dir/b.tif"), here.filePath(QStringLiteral("sub/dir/b.tif"))},
        {QStringLiteral("/data/c d.png"), QStringLiteral("/data/c d.png")},
        {QStringLiteral("https://example.org/x.png"), QStringLiteral("https://example.org/x.png")},
        {QStringLiteral("rtsp://127.0.0.1:8554/live"), QStringLiteral("rtsp://127.0.0.1:8554/live")},
        {QString(), QString()},
    };
    // The empty name must stay empty: resolved like the others, it would turn into the current
    // folder.
    for (const auto& [name, absolute] : cases)
        EXPECT_EQ(AbsoluteLocalNames({name}), QStringList{absolute}) << name.toStdString();
}

} // namespace
