// The files named on the command line: every one after the program's name is taken, in order.

#include "mainframe/command_line_files.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLineFiles, EveryNamedFileIsOpenedOrRefusedInOrder) {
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

} // namespace
