#pragma once
// Opening a saved picture in the user's external program (Settings/External): the program runs on
// its own with the path as its one argument, so blanks and shell signs in the path arrive intact.

#include <QString>

#include <functional>

// False when no program is set or the path is empty, or the program could not start.
bool OpenInExternalProgram(const QString& program, const QString& path);

// The program set in Settings/External; empty disables the command.
QString ExternalProgram();
