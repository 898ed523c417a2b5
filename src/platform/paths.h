#pragma once
// Where the program and its per-user files live.

#include <QString>
#include <QStringList>

// Full path of the running executable (argv[0] resolved); tests may substitute one.
QString ExecutablePath();
QString ExecutableDir();
// The name the program was started under, without its extension ("scope"): a link of another name
// to the same program ("scope-astronomy") picks the configuration files of that name.
QString ExecutableBaseName();
// The executable's own file name without its extension, links resolved.
QString ExecutableFileBaseName();
// Tests stand in the executable's path and, optionally, the name it was started under.
void SetExecutablePathForTesting(const QString& path, const QString& startedAs = {});

// Folders that hold the program's shipped data (configuration, translations, templates, dye list), in
// the order they are searched: the executable's parent folder, the executable's folder (both in the
// build folder), then the installed data folder (<prefix>/share/scope beside <prefix>/bin).
QStringList ProgramDataFolders();
// The first of those folders that holds `name` (a file or a folder), as a full path; empty when none.
QString FindProgramData(const QString& name);

// The per-user application-data root ($XDG_DATA_HOME), under which company/product folders go.
QString LocalAppDataRoot();

// Whether a text names a URL ("scheme://..."), as opposed to a file path.
bool IsUrl(const QString& text);
