#pragma once
// Where the program and its per-user files live.

#include <QString>

// Full path of the running executable (argv[0] resolved); tests may substitute one.
QString ExecutablePath();
QString ExecutableDir();
// The executable's file name without its extension ("scope").
QString ExecutableBaseName();
void SetExecutablePathForTesting(const QString& path);

// The per-user application-data root ($XDG_DATA_HOME), under which company/product folders go.
QString LocalAppDataRoot();

// Whether a text names a URL ("scheme://..."), as opposed to a file path.
bool IsUrl(const QString& text);
