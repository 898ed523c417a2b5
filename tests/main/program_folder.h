#pragma once
// A program folder as the build or an installation lays it out, in a temporary folder: the
// executable's path in bin/, the shipped translation tables beside it and, when asked, the user
// manual in help/. While it lives, the running program takes its path for its own.

#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class ProgramFolder {
public:
    explicit ProgramFolder(bool withManual) {
        EXPECT_TRUE(temp_.isValid());
        const QDir root(temp_.path());
        EXPECT_TRUE(root.mkpath(QStringLiteral("bin")));
        EXPECT_TRUE(QFile::link(QStringLiteral(SCOPE_SOURCE_DIR "/resources/lang"),
                                root.filePath(QStringLiteral("lang"))));
        if (withManual) {
            EXPECT_TRUE(root.mkpath(QStringLiteral("help")));
            QFile manual(manualPath());
            EXPECT_TRUE(manual.open(QIODevice::WriteOnly));
            manual.write("%PDF-1.7\n");
        }
        SetExecutablePathForTesting(root.filePath(QStringLiteral("bin/scope")));
    }
    ~ProgramFolder() { SetExecutablePathForTesting(QString()); }
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    QString manualPath() const { return QDir(temp_.path()).filePath(QStringLiteral("help/en.pdf")); }

private:
    QTemporaryDir temp_;
};
