#pragma once
// What the user is told when a file does not open: the file and the cause in plain words, in one
// sentence. The readers' causes are phrases of their own; a library's text goes to the log and
// the user reads it only as a cleaned-up cause.

#include "files/fits_file.h"

#include <QString>

// "The file <path> could not be opened: <cause>."
QString OpenFailureText(const QString& path, const QString& cause);
// Why a FITS file gave no picture.
QString FitsOpenCause(FitsReadProblem problem);
// Why a SER file did not open (a SerFile::Open result); the path tells a missing file from one that
// may not be read.
QString SerOpenCause(int status, const QString& path);
// The image-file library's text as a cause: logged whole; a format prefix ("TIFF: ") and a full stop
// are dropped and an unknown format is said in the program's words.
QString LibraryOpenCause(const QString& libraryText, const QString& path);
