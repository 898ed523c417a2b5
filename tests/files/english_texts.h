#pragma once
// The English table beside the test program, loaded for one test: the sentences' placeholders are
// filled as the user reads them. The empty table comes back afterwards.

#include "sdk/lngx/lngx.h"

#include <QFileInfo>

struct EnglishTexts {
    EnglishTexts() {
        lngx_init(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + QStringLiteral("/lang"),
                  QStringLiteral("en"));
    }
    ~EnglishTexts() { lngx_init(QString(), QString()); }
    EnglishTexts(const EnglishTexts&) = delete;
    EnglishTexts& operator=(const EnglishTexts&) = delete;
};
